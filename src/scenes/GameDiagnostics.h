#pragma once
// The game scene's diagnostics as the authors set them up: the log file and the exception
// listener in every build, and the on-screen overlay (frame rate, memory, device facts and
// the exception log) in the builds that carry it.
//
// Players' builds keep the log file too: fifteen short lines on the device, never sent
// anywhere, are what a player can hand to support when something went wrong. They name
// no paths: the data folder, the asset folder and the home folder are written as
// "<data>", "<assets>" and "~", so the log carries no user name or folder layout.

class SceneObject;

// Adds the log file (and, with `overlay`, the overlay's controller, its canvas and both
// panels) to `debug`, then the exception listener, which finds the file and the on-screen
// log on that same object. `shown` says whether the overlay is on screen at start;
// `hidePaths` (players' builds) keeps paths out of the log file.
void BuildGameDiagnostics(SceneObject* debug, bool overlay, bool shown, bool hidePaths);
