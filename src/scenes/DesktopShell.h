#pragma once
// What the desktop shell adds to the game beyond the phone's rules.

// Losing the window's focus during a run opens the pause screen, as desktop games do (a
// phone app going to the background leaves the run as it is). Outside a run: nothing.
void OpenPauseOnFocusLoss();
