#include "platform/device/WorkerThreads.h"
#include "platform/storage/StorageWriter.h"
#include "support/Harness.h"

#include <filesystem>
#include <thread>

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

// Without worker threads (the browser build) the writer works on the main thread: a
// request waits for the next delivery, which writes it with the same temporary file,
// rename and copies, and reports the same way; the after-write hook runs once per
// delivery that wrote something.
class StorageWriterWithoutThreadsTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        StorageWriter::Shared().Stop(); // an earlier test's thread must not take these writes
        WorkerThreads::SetAvailableForTests(false);
    }
    void TearDown() override {
        WorkerThreads::SetAvailableForTests(true);
        Harness::TearDown();
    }
};

TEST_F(StorageWriterWithoutThreadsTest, WritesAtTheNextDeliveryWithTheSameRules) {
    StorageWriter writer;
    int hooks = 0;
    writer.SetAfterWriteHook([&] { ++hooks; });
    const std::string target = DataDir() + "/save.txt";
    std::vector<StorageWriter::Result> results;
    for (int i = 0; i < 5; ++i) {
        writer.Write(target, {target + ".bak"}, "text " + std::to_string(i),
                     [&](const StorageWriter::Result& r) { results.push_back(r); });
    }
    EXPECT_FALSE(fs::exists(target)); // nothing is written inside Write
    writer.DeliverCompletions();
    // The burst cost one write: the waiting text was replaced, and only the last request reports.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Ok);
    EXPECT_EQ(Storage::ReadAllText(target), "text 4");
    EXPECT_EQ(Storage::ReadAllText(target + ".bak"), "text 4");
    EXPECT_FALSE(fs::exists(StorageWriter::TemporaryPath(target)));
    EXPECT_EQ(hooks, 1);
    writer.DeliverCompletions();
    EXPECT_EQ(hooks, 1); // nothing new was written

    // WaitUntilIdle writes but leaves the telling to the next delivery.
    const std::string nowhere = DataDir() + "/missing-folder/b.txt";
    writer.Write(nowhere, {}, "two", [&](const StorageWriter::Result& r) { results.push_back(r); });
    writer.WaitUntilIdle();
    EXPECT_EQ(results.size(), 1u);
    writer.Flush();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].Ok);
    EXPECT_EQ(results[1].FailedPath, nowhere);
    EXPECT_NE(results[1].Error.find("open"), std::string::npos);

    // A copy that fails is reported while the target keeps the new text.
    writer.Write(target, {DataDir() + "/missing-folder/c.bak"}, "three",
                 [&](const StorageWriter::Result& r) { results.push_back(r); });
    writer.Stop(); // writes and delivers, like Flush
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[2].Ok);
    ASSERT_EQ(results[2].FailedCopies.size(), 1u);
    EXPECT_EQ(Storage::ReadAllText(target), "three");

    // What waits when a writer goes is written all the same.
    {
        StorageWriter last;
        last.Write(target, {}, "four");
        EXPECT_EQ(Storage::ReadAllText(target), "three");
    }
    EXPECT_EQ(Storage::ReadAllText(target), "four");
}

TEST_F(StorageWriterWithoutThreadsTest, TheEngineWritesAtTheStartOfTheNextFrameAndRunsTheHook) {
    int hooks = 0;
    StorageWriter::Shared().SetAfterWriteHook([&] { ++hooks; });
    const std::string target = DataDir() + "/c.txt";
    bool done = false;
    StorageWriter::Shared().Write(target, {}, "three", [&](const auto& r) { done = r.Ok; });
    EXPECT_FALSE(fs::exists(target));
    Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(Storage::ReadAllText(target), "three");
    EXPECT_EQ(hooks, 1);
    // A direct atomic write outside the writer runs the hook too; a failed one does not.
    EXPECT_TRUE(Storage::WriteAllTextAtomic(DataDir() + "/d.txt", "four"));
    EXPECT_EQ(hooks, 2);
    EXPECT_FALSE(Storage::WriteAllTextAtomic(DataDir() + "/missing-folder/d.txt", "four"));
    EXPECT_EQ(hooks, 2);
    StorageWriter::Shared().SetAfterWriteHook({});
}

TEST_F(StorageWriterTest, TheHookRunsOnTheMainThreadAfterTheWorkersWrites) {
    StorageWriter writer;
    std::thread::id hookThread;
    int hooks = 0;
    writer.SetAfterWriteHook([&] {
        hookThread = std::this_thread::get_id();
        ++hooks;
    });
    writer.Write(DataDir() + "/e.txt", {}, "five");
    writer.WaitUntilIdle();
    EXPECT_EQ(hooks, 0);
    writer.DeliverCompletions();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(hookThread, std::this_thread::get_id());
}
} // namespace
