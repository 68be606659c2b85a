#pragma once
// Under AddressSanitizer, the leak checker cannot name the graphics driver modules that
// the GL stack unloads before exit, so their allocations show up as anonymous leaks. Keeping
// those modules loaded for the life of the process lets the checker see them as reachable
// (or suppress them by name). Does nothing in ordinary builds.
void KeepGraphicsDriversLoaded();
