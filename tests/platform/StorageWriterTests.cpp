#include "platform/StorageWriter.h"
#include "support/Harness.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;
using StorageWriterTest = Harness;

TEST_F(StorageWriterTest, WritesTheTargetThenItsCopiesAndReportsOnTheMainThread) {
    StorageWriter writer;
    const std::string target = DataDir() + "/a.txt";
    const std::string copy = DataDir() + "/a.txt.bak";
    std::vector<StorageWriter::Result> results;
    writer.Write(target, {copy}, "one", [&](const StorageWriter::Result& r) { results.push_back(r); });
    writer.Flush();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Ok);
    EXPECT_EQ(Storage::ReadAllText(target), "one");
    EXPECT_EQ(Storage::ReadAllText(copy), "one");
    EXPECT_FALSE(fs::exists(StorageWriter::TemporaryPath(target)));

    // A failure comes back through the completions, never on the writer's thread.
    const std::string nowhere = DataDir() + "/missing-folder/b.txt";
    writer.Write(nowhere, {}, "two", [&](const StorageWriter::Result& r) { results.push_back(r); });
    writer.Stop(); // waits and delivers, like Flush
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].Ok);
    EXPECT_EQ(results[1].FailedPath, nowhere);
    EXPECT_NE(results[1].Error.find("open"), std::string::npos);
}

TEST_F(StorageWriterTest, AWaitingTextIsReplacedByANewerOne) {
    StorageWriter writer;
    const std::string slow = DataDir() + "/slow.txt";
    const std::string target = DataDir() + "/save.txt";
    int reports = 0;
    // Many texts for one file in a burst behind a slow write: whatever was written in
    // between, the last one is what stays and no more writes happen than were asked.
    writer.Write(slow, {}, std::string(1 << 20, 'x'));
    for (int i = 0; i < 100; ++i) {
        writer.Write(target, {target + ".bak"}, "text " + std::to_string(i), [&](const auto&) { ++reports; });
    }
    writer.Flush();
    EXPECT_EQ(Storage::ReadAllText(target), "text 99");
    EXPECT_EQ(Storage::ReadAllText(target + ".bak"), "text 99");
    EXPECT_GE(reports, 1);
    EXPECT_LE(reports, 100);
}

TEST_F(StorageWriterTest, TheEngineDeliversFinishedWritesAtTheStartOfAFrame) {
    const std::string target = DataDir() + "/c.txt";
    bool done = false;
    StorageWriter::Shared().Write(target, {}, "three", [&](const auto& r) { done = r.Ok; });
    StorageWriter::Shared().WaitUntilIdle();
    EXPECT_FALSE(done); // written, but not yet told: only the main thread tells
    EXPECT_EQ(Storage::ReadAllText(target), "three");
    Step();
    EXPECT_TRUE(done);
}

} // namespace
