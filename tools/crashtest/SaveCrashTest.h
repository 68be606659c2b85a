#pragma once
// Crash-during-save test: a driver process loads the save folder as the game does,
// changes the coins and saves in a loop, and is killed with SIGKILL at random moments
// (while it saves, and while it loads and recovers); before some starts the save file is
// cut at a random byte. After every kill a checker loads the folder as the game does and
// verifies that
//   - no completed save is lost (the coins are at least those of the last save the
//     driver saw reach the disk),
//   - nothing newer than the last attempted save appears,
//   - a valid save file or backup is there,
//   - the file is never taken for a hand edit, and no new game replaces progress.
// Some drivers may run on a "full disk" (a file-size limit below a save's size, so every
// write fails as on a disk without space): their saves are counted as not written, which
// is not lost: what was on the disk before must still load.
//
// The driver tells the checker what it does through a pipe, one line per step:
//   "L"        loading starts          "R <coins>"  loaded
//   "A <coins>" a save is handed on    "D <coins>"  that save is on the disk
//   "B"        the backup was restored "F <coins>"  the writer reported a failure
#include <cstdint>
#include <string>
#include <vector>

namespace savecrash {

struct Options {
    int Kills = 200;
    std::uint32_t Seed = 1;
    // The folder to save in; emptied at the start.
    std::string Folder;
    // Chance that the save file is cut at a random byte before a start.
    double TruncateChance = 0.5;
    // Chance that the kill lands while the driver loads (and so recovers).
    double KillDuringLoadChance = 0.3;
    // A kill while saving comes after a random number of the driver's steps (lines), at
    // most this many.
    int MaxStepsBeforeKill = 40;
    // Longest random wait after the chosen step before the kill, in microseconds.
    int MaxDelayMicros = 3000;
    // Chance that a driver's disk is full: no file of it can grow past FullDiskBytes.
    double FullDiskChance = 0.0;
    int FullDiskBytes = 1024;
};

struct Report {
    int Kills = 0;
    int KillsDuringLoad = 0;
    int Truncations = 0;
    int Recoveries = 0; // loads that restored the backup (driver or checker)
    int CompletedSaves = 0;
    int FullDiskStarts = 0;            // drivers that ran on a full disk
    int UnwrittenSaves = 0;            // saves the writer reported as not written
    int ProgressLost = 0;              // loads below the last completed save
    int ResetsOverValidBackup = 0;     // of those, a new game although a backup was valid
    int NewerThanAttempted = 0;        // loads above the last attempted save
    int NoValidFile = 0;               // moments after a kill with neither file valid
    int TakenForEdits = 0;             // loads that found a digest mismatch
    std::vector<std::string> Failures; // one line per problem, the first few

    bool Ok() const {
        return ProgressLost == 0 && NewerThanAttempted == 0 && NoValidFile == 0 && TakenForEdits == 0 &&
               ResetsOverValidBackup == 0;
    }
    std::string Summary() const;
};

// Runs the whole test in this process (it forks the drivers). The caller must have no
// other threads that hold locks at a fork.
Report Run(const Options& options);

} // namespace savecrash
