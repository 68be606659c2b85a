#pragma once
// The game's sound effects, one function per sound.
#include "Dsp.h"

#include <string>
#include <vector>

struct Effect {
    std::string Name; // the file's name under sfx/, without its extension
    Signal Sound;
};

std::vector<Effect> MakeEffects();
