#pragma once
// The WAV writer of the short effects (16-bit PCM, mono at SampleRate) and the file writer
// of both formats.
#include "Dsp.h"

#include <string>
#include <vector>

bool WritePcm16(const std::string& path, const Signal& signal);

// Writes `bytes` to `path`; false, with a line on standard error, when it cannot.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
