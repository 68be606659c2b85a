#include "support/Harness.h"

#include <fstream>
#include <sys/stat.h>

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
} // namespace
