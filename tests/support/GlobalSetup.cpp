// Process-wide set-up of the test binary, before any test runs.
#include "platform/SanitizerSupport.h"

namespace {
const bool driversKept = [] {
    KeepGraphicsDriversLoaded();
    return true;
}();
} // namespace
