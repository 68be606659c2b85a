#pragma once
// WAV writers: 16-bit PCM for the short effects, 4-bit IMA ADPCM (a quarter of the size,
// decoded by SDL_LoadWAV) for the long music tracks. Both mono at SampleRate.
#include "Dsp.h"

#include <string>

bool WritePcm16(const std::string& path, const Signal& signal);
bool WriteImaAdpcm(const std::string& path, const Signal& signal);
