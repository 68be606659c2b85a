#include "diagnostics/Debug.h"
#include "diagnostics/DebugFile.h"
#include "platform/device/LocalTime.h"

#include "support/Harness.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {
// "M/d/yyyy h:mm:ss AM" with one or two digits where the form allows them. (std::regex
// would do, but it trips GCC's uninitialised-use warning under the sanitizers.)
bool IsShortDateLongTime(std::string_view text) {
    auto digits = [&text](std::size_t min, std::size_t max, char end) {
        std::size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
            ++n;
        }
        if (n < min || n > max || n >= text.size() || text[n] != end) {
            return false;
        }
        text.remove_prefix(n + 1);
        return true;
    };
    return digits(1, 2, '/') && digits(1, 2, '/') && digits(4, 4, ' ') && digits(1, 2, ':') &&
           digits(2, 2, ':') && digits(2, 2, ' ') && (text == "AM" || text == "PM");
}

class DebugFileTest : public Harness {
protected:
    // The lines are checked in the game's default culture, whatever the machine's is.
    DebugFileTest() {
        Debug::ResetForTests();
        LocalTime::SetCultureForTests("en-US");
    }
    ~DebugFileTest() override {
        Debug::ResetForTests();
        LocalTime::SetCultureForTests(std::nullopt);
    }

    DebugFile* MakeFile(int maxMessages = 15) {
        auto* obj = SceneObject::Create("Debug");
        return obj->AddComponent<DebugFile>(maxMessages);
    }
    std::string Path() const { return DataDir() + "/Debug.dat"; }
    std::vector<std::string> Lines() const {
        return Storage::ReadAllLines(Path()).value_or(std::vector<std::string>{});
    }
    // The message part of every line (after the level's prefix).
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& line : Lines()) {
            auto at = line.find(": ");
            out.push_back(at == std::string::npos ? "<no prefix> " + line : line.substr(at + 2));
        }
        return out;
    }
    void LogNumbered(DebugFile& file, int from, int to) {
        for (int i = from; i <= to; ++i) {
            file.Log(std::string("m").append(std::to_string(i)), DebugFile::LogType::Log);
        }
    }
    static std::vector<std::string> Numbered(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) {
            out.push_back(std::string("m").append(std::to_string(i)));
        }
        return out;
    }
};
} // namespace

TEST_F(DebugFileTest, LineIsLocalTimeThenPrefixThenMessage) {
    DebugFile* file = MakeFile();
    file->Log("hello", DebugFile::LogType::Log);
    file->Log("careful", DebugFile::LogType::LogWarning);
    file->Log("bad", DebugFile::LogType::LogError);
    file->Log("thrown", DebugFile::LogType::LogException);
    file->Log(static_cast<const char*>(nullptr), DebugFile::LogType::Log);
    file->Log("", DebugFile::LogType::LogError);
    file->Log("lost", static_cast<DebugFile::LogType>(7));

    auto text = Storage::ReadAllText(Path());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(text->find('\r'), std::string::npos);

    struct Expected {
        bool Stamped;
        const char* Rest;
    };
    const Expected expected[] = {
        {true, " - Log: hello"},
        {true, " - LogWarning: careful"},
        {true, " - LogError: bad"},
        {true, " - LogException: thrown"},
        {true, " - Log: "},      // a null message ends right after the prefix
        {true, " - LogError: "}, // so does an empty one
        {false, ""},             // a level outside the table gives an empty line
    };
    auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string rest = expected[i].Rest;
        if (!expected[i].Stamped) {
            EXPECT_EQ(line, rest) << "line " << i;
            continue;
        }
        ASSERT_GT(line.size(), rest.size()) << "line " << i << ": " << line;
        EXPECT_TRUE(line.ends_with(rest)) << "line " << i << ": " << line;
        EXPECT_TRUE(IsShortDateLongTime(std::string_view(line).substr(0, line.size() - rest.size())))
            << "line " << i << ": " << line;
    }
}

TEST_F(DebugFileTest, LocalTimeIsShortDateAndLongTime) {
    const char* oldTz = std::getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        std::time_t Time;
        const char* Text;
    };
    const Case cases[] = {
        {1798014613, "12/23/2026 8:30:13 AM"},
        {1798027509, "12/23/2026 12:05:09 PM"},
        {1772668799, "3/4/2026 11:59:59 PM"},
        {1772582400, "3/4/2026 12:00:00 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugFile::FormatLocalTime(c.Time), c.Text);
        EXPECT_TRUE(IsShortDateLongTime(c.Text)) << c.Text;
    }
    EXPECT_FALSE(IsShortDateLongTime("12/23/2026 8:30:13"));
    EXPECT_FALSE(IsShortDateLongTime("12/23/26 8:30:13 AM"));
    if (oldTz) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST_F(DebugFileTest, SixteenthMessageDropsTheOldest) {
    DebugFile* file = MakeFile();
    EXPECT_EQ(file->MaxMessages(), 15);
    LogNumbered(*file, 1, 15);
    EXPECT_EQ(Messages(), Numbered(1, 15));
    LogNumbered(*file, 16, 16);
    EXPECT_EQ(Messages(), Numbered(2, 16));
    LogNumbered(*file, 17, 40);
    EXPECT_EQ(Messages(), Numbered(26, 40));
    EXPECT_FALSE(Storage::Exists(Path() + ".tmp")) << "the rewrite leaves no temporary file behind";
}

TEST_F(DebugFileTest, LoweredLimitKeepsOneLineMoreThanTheLimit) {
    // Trimming keeps lines 2 up to limit + 1 and then appends, so a file that was longer
    // than a newly lowered limit settles at limit + 1 lines.
    DebugFile* file = MakeFile();
    LogNumbered(*file, 1, 15);
    file->SetMaxMessages(10);
    LogNumbered(*file, 16, 16);
    EXPECT_EQ(Messages().size(), 11u);
    std::vector<std::string> expected = Numbered(2, 11);
    expected.push_back("m16");
    EXPECT_EQ(Messages(), expected);

    LogNumbered(*file, 17, 17);
    expected = Numbered(3, 11);
    expected.push_back("m16");
    expected.push_back("m17");
    EXPECT_EQ(Messages(), expected);
    LogNumbered(*file, 18, 30);
    EXPECT_EQ(Messages().size(), 11u);
}

TEST_F(DebugFileTest, TinyLimitsKeepOnlyTheNewestLine) {
    for (int limit : {1, 0, -3}) {
        SCOPED_TRACE(limit);
        Storage::Remove(Path());
        DebugFile* file = MakeFile(limit);
        LogNumbered(*file, 1, 1);
        EXPECT_EQ(Messages(), Numbered(1, 1));
        LogNumbered(*file, 2, 4);
        EXPECT_EQ(Messages(), Numbered(4, 4));
    }
}

TEST_F(DebugFileTest, FileFromAnEarlierLaunchIsTrimmedTheSameWay) {
    // The file outlives the run; a long one (say from a build with a higher limit) is cut
    // to limit + 1 lines by the first write, with Windows line ends read as line ends.
    std::string old;
    for (int i = 1; i <= 20; ++i) {
        old += "old" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    ASSERT_TRUE(Storage::WriteAllTextAtomic(Path(), old));
    DebugFile* file = MakeFile();
    file->Log("new", DebugFile::LogType::Log);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.front(), "old2");
    EXPECT_EQ(lines[14], "old16");
    EXPECT_EQ(Messages().back(), "new");
}

TEST_F(DebugFileTest, DisabledComponentWritesNothing) {
    DebugFile* file = MakeFile();
    Debug::Log("first"); // the facade finds the file
    ASSERT_EQ(Messages(), std::vector<std::string>{"first"});
    file->SetEnabled(false);
    Debug::Log("dropped");
    file->Log("dropped too", DebugFile::LogType::LogError);
    EXPECT_EQ(Messages(), std::vector<std::string>{"first"});

    Storage::Remove(Path());
    Debug::LogError("not even created");
    EXPECT_FALSE(Storage::Exists(Path()));
}

TEST_F(DebugFileTest, FileThatCannotBeCreatedLosesTheLineWithOneConsoleMessage) {
    // A data folder under a regular file can never hold the log.
    const std::string blocker = DataDir() + "/blocker";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(blocker, "x"));
    testing::internal::CaptureStderr();
    Storage::SetPersistentDataPath(blocker + "/data");
    DebugFile* file = MakeFile();
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    file->Log("lost", DebugFile::LogType::Log);
    file->Log("lost again", DebugFile::LogType::LogError);
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "DebugFile - File does not exist!\nDebugFile - File does not exist!\n");
    EXPECT_FALSE(Storage::Exists(blocker + "/data/Debug.dat"));
    Storage::SetPersistentDataPath(DataDir());
}

TEST_F(DebugFileTest, FacadeLooksUpTheFileOnceAndDropsWithoutOne) {
    Debug::Log("nobody listens");
    DebugFile* late = MakeFile();
    Debug::Log("still nobody");
    late->Log("direct", DebugFile::LogType::Log);
    EXPECT_EQ(Messages(), std::vector<std::string>{"direct"});
}

TEST_F(DebugFileTest, FacadeWritesEveryLevelAndIgnoresTheContext) {
    auto* inactive = SceneObject::Create("Debug");
    inactive->SetActive(false); // the facade also finds a file on an inactive object
    inactive->AddComponent<DebugFile>();
    const int context = 42;
    Debug::Log("a");
    Debug::LogWarning("b", context);
    Debug::LogError(std::string("c"));
    Debug::Log(static_cast<const char*>(nullptr));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(" - Log: a"), std::string::npos);
    EXPECT_NE(lines[1].find(" - LogWarning: b"), std::string::npos);
    EXPECT_NE(lines[2].find(" - LogError: c"), std::string::npos);
    EXPECT_TRUE(lines[3].ends_with(" - Log: "));
}

TEST_F(DebugFileTest, FacadeDropsMessagesOnceItsFileIsDestroyed) {
    DebugFile* file = MakeFile();
    Debug::Log("kept");
    SceneObject::Destroy(&file->GetSceneObject());
    Debug::Log("dropped while the destroy is pending");
    Step();
    Debug::Log("dropped after");
    MakeFile();
    Debug::Log("a new file is not looked up");
    EXPECT_EQ(Messages(), std::vector<std::string>{"kept"});
}

TEST_F(DebugFileTest, LastLineWithoutItsLineFeedIsEndedBeforeTheNextOne) {
    // An append cut short by a crash, or a file edited by hand, must not glue two messages.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(Path(), "older\ncut sho"));
    DebugFile* file = MakeFile();
    file->Log("next", DebugFile::LogType::Log);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "cut sho");
    EXPECT_EQ(Messages().back(), "next");
    // The same when the file is full and gets rewritten.
    file->SetMaxMessages(3);
    ASSERT_TRUE(Storage::WriteAllTextAtomic(Path(), "a\nb\nc"));
    file->Log("d", DebugFile::LogType::Log);
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "b");
    EXPECT_EQ(lines[1], "c");
    EXPECT_EQ(Messages().back(), "d");
}

TEST_F(DebugFileTest, DateAndTimeFollowTheUsersCulture) {
    const char* oldTz = std::getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::time_t morning = 1772608213; // 2026-03-04 07:10:13 UTC
    struct Case {
        const char* Culture;
        const char* Text;
    };
    const Case cases[] = {
        {"en-US", "3/4/2026 7:10:13 AM"},   {"en-GB", "04/03/2026 07:10:13"},
        {"de-DE", "04.03.2026 07:10:13"},   {"de-AT", "04.03.2026 07:10:13"},
        {"fr-FR", "04/03/2026 07:10:13"},   {"ja-JP", "2026/03/04 7:10:13"},
        {"sv-SE", "2026-03-04 07:10:13"},   {"xx-YY", "3/4/2026 7:10:13 AM"},
        {"en-CA", "2026-03-04 7:10:13 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalTime::ShortDateLongTime(morning, c.Culture), c.Text) << c.Culture;
    }
    // The culture comes from the environment as the C library names it.
    LocalTime::SetCultureForTests(std::nullopt);
    const char* oldAll = std::getenv("LC_ALL");
    std::string savedAll = oldAll ? oldAll : "";
    for (const auto& [env, culture] : {std::pair{"de_DE.UTF-8", "de-DE"}, std::pair{"C", "en-US"},
                                       std::pair{"POSIX", "en-US"}, std::pair{"pt_BR@latin", "pt-BR"}}) {
        ::setenv("LC_ALL", env, 1);
        EXPECT_EQ(LocalTime::CultureName(), culture) << env;
    }
    LocalTime::SetCultureForTests("de-DE");
    EXPECT_EQ(DebugFile::FormatLocalTime(morning), "04.03.2026 07:10:13");
    LocalTime::SetCultureForTests(std::nullopt);
    if (oldAll) {
        ::setenv("LC_ALL", savedAll.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    if (oldTz) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
