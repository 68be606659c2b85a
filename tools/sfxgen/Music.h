#pragma once
// The two background-music tracks, written as short scores and rendered by a small
// sequencer: melody, chords, bass and drums, with a touch of reverb.
#include "Dsp.h"

#include <string>
#include <vector>

struct Track {
    std::string FileName; // under music/
    Signal Sound;
};

std::vector<Track> MakeMusic();
