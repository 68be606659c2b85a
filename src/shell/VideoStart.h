#pragma once
// Starting SDL's video for the shell. A window needs a display: without one SDL falls back
// to its offscreen driver, and the game would run unseen, at full speed, until killed. So a
// run with a window tries only the drivers that show one (X11, Wayland where a compositor
// can be reached, the console's KMS/DRM) and, when none opens, says in one line what is
// missing and that --headless runs without a window. A driver named in SDL_VIDEODRIVER is
// the user's choice and is used as it is (the tests run windows on the offscreen driver).

// SDL_Init of video and events; false after one line on stderr.
bool StartVideo(bool headless);
