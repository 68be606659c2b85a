// Saving processes killed at random points (while saving, while loading and recovering,
// after the file was cut at a random byte, on a full disk): no completed save is ever lost.
#include "SaveCrashTest.h"
#include "support/Harness.h"

#include <filesystem>
#include <unistd.h>

namespace {
using SaveCrashTest = Harness;

TEST_F(SaveCrashTest, NoCompletedSaveIsLostIn200Kills) {
    savecrash::Options options;
    options.Seed = 20261224;
    // A kill loses what the process had not handed to the kernel, not the kernel's cache:
    // the same code runs on a memory file system, without waiting for a disk's flushes.
    const std::string memory = "/dev/shm";
    options.Folder = (std::filesystem::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0
                          ? memory + "/clawmeadow-crash-" + std::to_string(::getpid())
                          : DataDir()) +
                     "/crash";
    options.MaxDelayMicros = 1500;
    options.MaxStepsBeforeKill = 14; // a few saves per start keep the test short
    options.Kills = 200;
    options.FullDiskChance = 0.2; // and some start on a full disk, where no save can be written
    savecrash::Report report = savecrash::Run(options);
    EXPECT_TRUE(report.Ok()) << report.Summary();
    EXPECT_EQ(report.Kills, 200);
    EXPECT_EQ(report.ProgressLost, 0);
    EXPECT_EQ(report.ResetsOverValidBackup, 0);
    // The runs did what they are for: saves completed, kills hit loading, files were cut
    // and restored from the backup.
    EXPECT_GT(report.CompletedSaves, 100) << report.Summary();
    EXPECT_GT(report.KillsDuringLoad, 10) << report.Summary();
    EXPECT_GT(report.Recoveries, 10) << report.Summary();
    // A save that could not be written is told apart from one that was lost.
    EXPECT_GT(report.FullDiskStarts, 10) << report.Summary();
    EXPECT_GT(report.UnwrittenSaves, 10) << report.Summary();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(options.Folder).parent_path(), ec);
}

} // namespace
