// Process-wide set-up of the test binary, before any test runs.
#include "platform/device/SanitizerSupport.h"

#include <cstdlib>

namespace {
const bool driversKept = [] {
    KeepGraphicsDriversLoaded();
    return true;
}();
// The game takes its digit grouping from the locale at start; the tests expect the
// English form whatever machine they run on (tests of the locale set it themselves).
const bool localeFixed = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}();
} // namespace
