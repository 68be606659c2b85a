#pragma once
// The game's sound effects, one function per sound.
#include "Dsp.h"

#include <string>
#include <vector>

struct Effect {
    std::string FileName; // under sfx/
    Signal Sound;
};

std::vector<Effect> MakeEffects();
