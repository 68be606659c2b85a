#pragma once
// One line of figures about the running game, for long headless runs (--stats-every):
// the game time, live scene objects, components and routines, the pools' sizes, the
// process's resident memory, and what the player has done (runs started in this launch,
// best score, coins).
// A soak compares these lines after warm-up and at the end: in a healthy game they stay
// flat however long it runs.
#include <cstdio>

void PrintSoakStats(std::FILE* out, long frame);
