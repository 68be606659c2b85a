#pragma once
// The two background-music tracks, written as short scores and rendered by a small
// sequencer: melody, chords, bass and drums, with a touch of reverb.
#include "Dsp.h"

#include <string>
#include <vector>

struct Track {
    std::string Name;  // the file's name under music/, without its extension
    std::string Title; // what players would call it
    Signal Sound;
};

std::vector<Track> MakeMusic();
