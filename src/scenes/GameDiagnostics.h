#pragma once
// The game scene's diagnostics as the authors set them up: the log file and the exception
// listener in every build, and the on-screen overlay (frame rate, memory, device facts and
// the exception log) in the builds that carry it.

class SceneObject;

// Adds the log file (and, with `overlay`, the overlay's controller, its canvas and both
// panels) to `debug`, then the exception listener, which finds the file and the on-screen
// log on that same object. `shown` says whether the overlay is on screen at start.
void BuildGameDiagnostics(SceneObject* debug, bool overlay, bool shown);
