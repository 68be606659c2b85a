#include "support/Harness.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using StorageTest = Harness;

TEST_F(StorageTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    std::string path = Storage::PersistentDataPath() + "/file.txt";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "first version, long text"));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(Storage::ReadAllText(path).value_or(""), "second");
    EXPECT_FALSE(Storage::Exists(path + ".tmp"));
    auto lines = Storage::ReadAllLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 1u);
}

TEST_F(StorageTest, LinesSplitOnLineFeedsAndCrLf) {
    std::string path = Storage::PersistentDataPath() + "/lines.txt";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "a\r\nb\n\nc"));
    auto lines = Storage::ReadAllLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(StorageTest, UnwritableFolderFailsCleanly) {
    // A data folder below a regular file can never be created.
    std::string blocker = DataDir() + "/blocker";
    std::ofstream(blocker) << "x";
    Storage::SetPersistentDataPath(blocker + "/sub");
    std::string path = Storage::PersistentDataPath() + "/GameData.dat";
    EXPECT_FALSE(Storage::WriteAllTextAtomic(path, "data"));
    EXPECT_FALSE(Storage::CreateIfMissing(path));
    EXPECT_FALSE(Storage::ReadAllText(path).has_value());
    EXPECT_FALSE(Storage::AppendText(path, "x"));
}

// What may stand where the game keeps a file of its own: it is read, appended to and
// replaced only as a regular file, never through a link, and never opened in a way that
// blocks.
TEST_F(StorageTest, OwnFilesAreNeverReachedThroughALinkOrOpenedAsAFifo) {
    namespace fs = std::filesystem;
    const std::string outside = DataDir() + "-outside.txt";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(outside, "outside\n"));
    const std::string link = DataDir() + "/link.dat";
    fs::create_symlink(outside, link);
    const std::string fifo = DataDir() + "/fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = DataDir() + "/folder.dat";
    fs::create_directory(folder);

    Storage::ReadFailure failure = Storage::ReadFailure::None;
    EXPECT_EQ(Storage::KindOf(link), Storage::PathKind::Other);
    EXPECT_EQ(Storage::KindOf(fifo), Storage::PathKind::Other);
    EXPECT_EQ(Storage::KindOf(DataDir() + "/none.dat"), Storage::PathKind::Missing);
    for (const std::string& path : {link, fifo, folder}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Storage::ReadOwnFile(path, 4096, &failure)); // a FIFO without a writer: at once
        EXPECT_EQ(failure, Storage::ReadFailure::NotRegular);
        EXPECT_FALSE(Storage::ReadOwnFileTail(path, 4096, nullptr, &failure));
        EXPECT_FALSE(Storage::AppendText(path, "appended\n"));
        EXPECT_FALSE(Storage::CreateIfMissing(path));
    }
    EXPECT_EQ(Storage::ReadAllText(outside), "outside\n");
    // A data file of the game may be a link (an installation's), but only to a regular file.
    EXPECT_EQ(Storage::ReadBounded(link, 4096), "outside\n");
    EXPECT_FALSE(Storage::ReadBounded(fifo, 4096, &failure));
    EXPECT_EQ(failure, Storage::ReadFailure::NotRegular);

    // A link or a FIFO at the temporary name of a replacing write is removed, not written
    // through or waited on; a link at the target is replaced, its target untouched.
    const std::string target = DataDir() + "/target.dat";
    fs::create_symlink(outside, target + ".tmp");
    EXPECT_TRUE(Storage::WriteAllTextAtomic(target, "one"));
    ASSERT_EQ(::mkfifo((target + ".tmp").c_str(), 0644), 0);
    EXPECT_TRUE(Storage::ReplaceText(target, "two"));
    EXPECT_TRUE(Storage::WriteAllTextAtomic(link, "replaced"));
    EXPECT_EQ(Storage::KindOf(link), Storage::PathKind::RegularFile);
    EXPECT_EQ(Storage::ReadOwnFile(target, 4096), "two");
    EXPECT_EQ(Storage::ReadAllText(outside), "outside\n");
    std::filesystem::remove(outside);
}

TEST_F(StorageTest, ReadsAreBoundedAndTailsReadOnlyTheirEnd) {
    const std::string path = DataDir() + "/big.dat";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, std::string(5000, 'a') + "the end"));
    Storage::ReadFailure failure = Storage::ReadFailure::None;
    EXPECT_FALSE(Storage::ReadOwnFile(path, 5006, &failure));
    EXPECT_EQ(failure, Storage::ReadFailure::TooLarge);
    EXPECT_EQ(Storage::Describe(failure, 5006), "larger than 5006 bytes");
    EXPECT_EQ(Storage::ReadOwnFile(path, 5007).value_or("").size(), 5007u);
    std::uintmax_t size = 0;
    EXPECT_EQ(Storage::ReadOwnFileTail(path, 7, &size), "the end");
    EXPECT_EQ(size, 5007u);
    EXPECT_EQ(Storage::ReadOwnFileTail(path, 1u << 20).value_or("").size(), 5007u);
    EXPECT_FALSE(Storage::ReadOwnFile(DataDir() + "/none.dat", 10, &failure));
    EXPECT_EQ(failure, Storage::ReadFailure::Missing);
}

TEST_F(StorageTest, AnAppendThatDoesNotFitIsAFailure) {
    // A file-size limit fails the write as a full disk does; the bytes must be checked on
    // their way to the file, not only when the file was opened.
    const std::string path = DataDir() + "/append.dat";
    ASSERT_TRUE(Storage::AppendText(path, "first\n"));
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool appended = Storage::AppendText(path, std::string(100, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(appended);
    EXPECT_NE(error.find("write"), std::string::npos) << error;
}
} // namespace
