// Saving processes killed at random points (while saving, while loading and recovering,
// after the file was cut at a random byte): no completed save is ever lost.
#include "SaveCrashTest.h"
#include "support/Harness.h"

namespace {
using SaveCrashTest = Harness;

TEST_F(SaveCrashTest, NoCompletedSaveIsLostIn200Kills) {
    savecrash::Options options;
    options.Kills = 200;
    options.Seed = 20261224;
    options.Folder = DataDir() + "/crash";
    options.MaxDelayMicros = 1500;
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
}

} // namespace
