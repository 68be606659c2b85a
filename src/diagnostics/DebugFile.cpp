#include "diagnostics/DebugFile.h"

// Placeholder until the log file lands; see the diagnostics work in progress.
void DebugFile::Log(std::string_view, LogType) {}
