#pragma once
// What the desktop shell adds to the game beyond the phone's rules.

// Losing the window's focus during a run opens the pause screen, as desktop games do (a
// phone app going to the background leaves the run as it is). Outside a run: nothing.
void OpenPauseOnFocusLoss();

// True once the main menu is the active screen (it takes taps from then on).
bool MainMenuInteractive();

// True while a run is in play (the game screen up, the creature steered): the frames a
// player spends most of their time in, which the benchmarks measure.
bool RunInPlay();
