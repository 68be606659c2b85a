/*
 * Writes messages to a DebugFile component and reads Debug.dat back from the harness's data
 * folder, so nearly every check is made on what reached the disk. Messages go in directly through
 * DebugFile::Log or through the static Debug facade, which holds them until a component exists to
 * take them. The fixture clears the facade and pins the culture to en-US around each test. Tests
 * that change the time zone, LC_ALL or HOME alter the whole process and put the old value back at
 * their end.
 */
#include "diagnostics/Debug.h"
#include "diagnostics/DebugFile.h"
#include "platform/device/LocalTime.h"
#include "platform/render/Render.h"

#include "support/Harness.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// "M/d/yyyy h:mm:ss AM" with one or two digits where the form allows them. (std::regex
// would do, but it trips GCC's uninitialised-use warning under the sanitizers.)
bool IsShortDateLongTime(std::string_view text) {
    // Matches one run of digits and the character that ends it, then cuts both off the front of
    // text, so each call goes on where the last one stopped. On "12/23/2026 8:30:13 AM" the first
    // call takes "12/" and leaves "23/2026 8:30:13 AM".
    auto digits = [&text](std::size_t min, std::size_t max, char end) {
        std::size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
            ++n;
        }
        // The run is counted to its end before it is judged, so "123/" fails with n = 3 instead of
        // matching its first two digits. The size test has to come before text[n], because the
        // digits may reach the end of the text.
        if (n < min || n > max || n >= text.size() || text[n] != end) {
            return false;
        }
        text.remove_prefix(n + 1);
        return true;
    };
    // The calls change text, so their order is the format itself, and && stops at the first
    // mismatch. What is left must be exactly AM or PM; anything after it fails the match.
    return digits(1, 2, '/') && digits(1, 2, '/') && digits(4, 4, ' ') && digits(1, 2, ':') &&
           digits(2, 2, ':') && digits(2, 2, ' ') && (text == "AM" || text == "PM");
}

class DebugFileTest : public Harness {
protected:
    // The lines are checked in the game's default culture, whatever the machine's is.
    DebugFileTest() {
        // The facade's kept messages are static and outlive a test. Left over, they would be
        // written into the first file the next test makes.
        Debug::ResetForTests();
        LocalTime::SetCultureForTests("en-US");
    }
    ~DebugFileTest() override {
        Debug::ResetForTests();
        // An empty optional drops the pinned culture, so the name is taken from the environment
        // again.
        LocalTime::SetCultureForTests(std::nullopt);
    }

    // Each call makes a new object with its own component, but all of them write to the same path.
    // The component is ready on return without a Step, and messages the facade has kept are
    // already in the file by then.
    DebugFile* MakeFile(int maxMessages = 15) {
        auto* obj = SceneObject::Create("Debug");
        return obj->AddComponent<DebugFile>(maxMessages);
    }
    std::string Path() const { return DataDir() + "/Debug.dat"; }
    // A file that can't be read gives an empty list, just as an empty file does. Tests that care
    // about the difference ask Storage::Exists.
    std::vector<std::string> Lines() const {
        return Storage::ReadAllLines(Path()).value_or(std::vector<std::string>{});
    }
    // The message part of every line (after the level's prefix).
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& line : Lines()) {
            // The colons in the time are followed by digits, so the first ": " is the one after
            // the level: "8:30:13 AM - Log: hello" gives "hello". A line without it gets a marker,
            // so it can't pass for a plain message.
            auto at = line.find(": ");
            out.push_back(at == std::string::npos ? "<no prefix> " + line : line.substr(at + 2));
        }
        return out;
    }
    // Both ends are included. The numbers keep the texts different, which matters because a
    // repeated message is not written each time.
    void LogNumbered(DebugFile& file, int from, int to) {
        for (int i = from; i <= to; ++i) {
            file.Log(std::string("m").append(std::to_string(i)), DebugFile::LogType::Log);
        }
    }
    // The expected counterpart of LogNumbered; the two must build the same text.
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
    // Seven calls give seven lines: the empty last line is counted too, as only the line feed that
    // ends it is taken off.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string rest = expected[i].Rest;
        if (!expected[i].Stamped) {
            EXPECT_EQ(line, rest) << "line " << i;
            continue;
        }
        // This has to stop the test, because the subtraction below would wrap around if the line
        // were shorter than rest. It is strict because a stamped line needs some text before the
        // prefix.
        ASSERT_GT(line.size(), rest.size()) << "line " << i << ": " << line;
        EXPECT_TRUE(line.ends_with(rest)) << "line " << i << ": " << line;
        // The stamp is the current time, so only its form can be checked here; exact values are
        // checked with fixed times in LocalTimeIsShortDateAndLongTime.
        EXPECT_TRUE(IsShortDateLongTime(std::string_view(line).substr(0, line.size() - rest.size())))
            << "line " << i << ": " << line;
    }
}

TEST_F(DebugFileTest, LocalTimeIsShortDateAndLongTime) {
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards oldTz is only
    // tested for null, which tells an unset variable from an empty one.
    std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        std::time_t Time;
        const char* Text;
    };
    // The rows cover the turns of the 12-hour clock: the hour after noon is 12 PM and the hour
    // after midnight is 12 AM. The last two are the ends of one UTC day: 1772582400 is 20516 *
    // 86400, and 86399 seconds later it is 11:59:59 PM. In another time zone all four would shift.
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
    // The matcher itself must be able to fail: the first text ends where the space after the
    // seconds is due, the second has a two-digit year.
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
    // The 15 comes from MakeFile's default argument, which is passed on explicitly.
    EXPECT_EQ(file->MaxMessages(), 15);
    LogNumbered(*file, 1, 15);
    EXPECT_EQ(Messages(), Numbered(1, 15));
    LogNumbered(*file, 16, 16);
    // The full file gives up m1, keeps m2 to m15, and m16 brings it back to fifteen lines.
    EXPECT_EQ(Messages(), Numbered(2, 16));
    LogNumbered(*file, 17, 40);
    // After 40 messages the oldest one kept is 40 - 15 + 1 = 26.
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
    // Of the fifteen lines, 2 to 11 stay, so m12 to m15 are lost along with m1; m16 then makes
    // eleven.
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
        // Clears the lines of the previous limit. The new component below also has no memory of
        // m1, which would otherwise count as a repeat and not be written.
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
    // Both ways in are tried, since a disabled component must refuse a direct call as well as one
    // from the facade.
    Debug::Log("dropped");
    file->Log("dropped too", DebugFile::LogType::LogError);
    EXPECT_EQ(Messages(), std::vector<std::string>{"first"});

    // With the file removed, the check on Exists shows that a disabled component doesn't create it
    // either; Messages() would be empty in both cases.
    Storage::Remove(Path());
    Debug::LogError("not even created");
    EXPECT_FALSE(Storage::Exists(Path()));
}

TEST_F(DebugFileTest, FileThatCannotBeCreatedIsReportedOnceUntilWritingWorksAgain) {
    // A data folder under a regular file can never hold the log. A fault that logs every
    // frame must not turn into a console line every frame.
    const std::string blocker = DataDir() + "/blocker";
    // A path below a regular file fails for every user, while a folder without write permission
    // would still let root in.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(blocker, "x"));
    // Anything printed while the path is changed and the component is made is set aside here, so
    // the next capture holds only what the Log calls print.
    testing::internal::CaptureStderr();
    Storage::SetPersistentDataPath(blocker + "/data");
    DebugFile* file = MakeFile();
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    file->Log("lost", DebugFile::LogType::Log);
    file->Log("lost again", DebugFile::LogType::LogError);
    file->Log("and again", DebugFile::LogType::LogError);
    // Comparing the whole output proves that three failed writes gave one line between them.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DebugFile - File does not exist!\n");
    EXPECT_FALSE(Storage::Exists(blocker + "/data/Debug.dat"));

    Storage::SetPersistentDataPath(DataDir());
    file->Log("works", DebugFile::LogType::Log);
    // The lost messages were not queued: only the new one is in the file. This success is also
    // what allows the next failure to be reported.
    EXPECT_EQ(Messages(), std::vector<std::string>{"works"});
    Storage::SetPersistentDataPath(blocker + "/data");
    testing::internal::CaptureStderr();
    file->Log("lost once more", DebugFile::LogType::Log);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DebugFile - File does not exist!\n")
        << "a new failure after a success is reported again";
    Storage::SetPersistentDataPath(DataDir());
}

TEST_F(DebugFileTest, FacadeKeepsMessagesUntilAFileExists) {
    // Before the scene's log file exists (the shell's settings, the loader, the game scene's
    // first settings) messages wait, and the file's creation writes them, oldest first.
    Debug::LogError("before the file");
    Debug::LogWarning("still before");
    EXPECT_EQ(Debug::KeptMessageCount(), 2u);
    EXPECT_FALSE(Storage::Exists(Path()));
    MakeFile();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"before the file", "still before"}));
    // The kept messages are handed over, not copied, so a later file would not get them a second
    // time.
    EXPECT_EQ(Debug::KeptMessageCount(), 0u);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_NE(Lines()[0].find(" - LogError: "), std::string::npos) << "kept with its level";
    Debug::Log("after");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"before the file", "still before", "after"}));
}

TEST_F(DebugFileTest, FacadeKeepsOnlyTheNewestMessagesAndSaysHowManyWentBeforeThem) {
    // The expected notice below spells this number out, so the two must change together.
    const int extra = 6;
    for (int i = 1; i <= static_cast<int>(Debug::MaxKeptMessages) + extra; ++i) {
        Debug::Log("early " + std::to_string(i));
    }
    EXPECT_EQ(Debug::KeptMessageCount(), Debug::MaxKeptMessages);
    // The limit must leave room for MaxKeptMessages + 1 lines, or trimming would cut off the
    // notice at the front.
    MakeFile(200);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), Debug::MaxKeptMessages + 1);
    EXPECT_EQ(messages.front(), "Debug - 6 earlier messages were dropped before the log file existed");
    // The six oldest are gone, so the first survivor is number 7, right after the notice.
    EXPECT_EQ(messages[1], "early " + std::to_string(extra + 1));
    EXPECT_EQ(messages.back(), "early " + std::to_string(Debug::MaxKeptMessages + extra));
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

TEST_F(DebugFileTest, AFileMadeAfterTheFirstOneDiedTakesItsPlace) {
    DebugFile* file = MakeFile();
    Debug::Log("first file");
    SceneObject::Destroy(&file->GetSceneObject());
    // Destroy takes effect in the next Step, but the facade already passes over a file that is
    // waiting to go and keeps the message instead.
    Debug::Log("while the destroy is pending");
    Step();
    Debug::Log("between the files");
    EXPECT_EQ(Debug::KeptMessageCount(), 2u);
    MakeFile();
    Debug::Log("second file");
    // Debug.dat outlives its component, so the second one appends the two kept messages after the
    // line the first one wrote.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"first file", "while the destroy is pending",
                                                    "between the files", "second file"}));
}

TEST_F(DebugFileTest, LastLineWithoutItsLineFeedIsEndedBeforeTheNextOne) {
    // An append cut short by a crash, or a file edited by hand, must not glue two messages.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(Path(), "older\ncut sho"));
    DebugFile* file = MakeFile();
    file->Log("next", DebugFile::LogType::Log);
    auto lines = Lines();
    // Without the added line feed, "cut sho" and the new entry would share a line and there would
    // be two.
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
    // The hour 7 shows which cultures pad it with a zero. en-CA differs from en-US in its date, so
    // the region counts and not just the language, and the unknown xx-YY gets the en-US form.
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
    // LC_ALL overrides the other locale variables, so setting it decides the result whatever the
    // machine has in LANG.
    const char* oldAll = std::getenv("LC_ALL");
    std::string savedAll = oldAll ? oldAll : "";
    // The encoding after the dot or the modifier after the @ is dropped and the underscore becomes
    // a hyphen. C and POSIX name no country and give en-US.
    for (const auto& [env, culture] : {std::pair{"de_DE.UTF-8", "de-DE"}, std::pair{"C", "en-US"},
                                       std::pair{"POSIX", "en-US"}, std::pair{"pt_BR@latin", "pt-BR"}}) {
        ::setenv("LC_ALL", env, 1);
        // The name follows each setenv, so it must be read anew and not remembered from the first
        // call.
        EXPECT_EQ(LocalTime::CultureName(), culture) << env;
    }
    // LC_ALL still holds the loop's last value, so this also shows that a pinned culture wins over
    // the environment.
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

// --- what stands at the path, and how much the file may cost --------------------------

TEST_F(DebugFileTest, WhatIsNotARegularFileIsMovedAsideAndNeverOpened) {
    namespace fs = std::filesystem;
    // A file outside the data folder that a link points at, like /etc/passwd.
    const std::string outside = DataDir() + "-outside.txt";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(outside, "root:x:0:0:root:/root:/bin/bash\n"));
    struct Case {
        const char* What;
        std::function<void(const std::string&)> Make;
        fs::file_type Kind;
    };
    const Case cases[] = {
        {"a link to a file outside", [&](const std::string& p) { fs::create_symlink(outside, p); },
         fs::file_type::symlink},
        {"a dangling link", [&](const std::string& p) { fs::create_symlink(DataDir() + "/nowhere", p); },
         fs::file_type::symlink},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, fs::file_type::directory},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Empties the folder so that the name ending in .aside-1 is free again for each case.
        // remove_all deletes a link and not its target, so the outside file survives.
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            fs::remove_all(entry.path());
        }
        c.Make(Path());
        // A reader on the FIFO, so that opening it to write would not block this test
        // (a launch has none, and hangs).
        const int reader = c.Kind == fs::file_type::fifo ? ::open(Path().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        DebugFile* file = MakeFile();
        file->Log("after the move", DebugFile::LogType::Log);
        if (reader >= 0) {
            char buffer[64];
            // An empty FIFO gives 0 when it has no writer and -1 when it has one, so a positive
            // count would mean that log text went into it.
            EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing was written into the FIFO";
            ::close(reader);
        }
        // symlink_status looks at the link itself; status would follow it and report a regular
        // file for a link to one.
        EXPECT_EQ(fs::symlink_status(Path()).type(), fs::file_type::regular);
        EXPECT_EQ(fs::symlink_status(Path() + ".aside-1").type(), c.Kind) << "kept aside as it was";
        const std::vector<std::string> messages = Messages();
        // The report of the move is the new file's first line, ahead of the message that set it
        // off or followed it.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0],
                  "DebugFile - " + Path() + " was not a regular file; moved to " + Path() + ".aside-1");
        EXPECT_EQ(messages[1], "after the move");
        SceneObject::Destroy(&file->GetSceneObject());
        Step();
    }
    EXPECT_EQ(Storage::ReadAllText(outside), "root:x:0:0:root:/root:/bin/bash\n")
        << "the link's target is untouched";
}

TEST_F(DebugFileTest, ALinkAtTheTemporaryFileIsNotWrittenThrough) {
    const std::string outside = DataDir() + "-outside.txt";
    ASSERT_TRUE(Storage::WriteAllTextAtomic(outside, "precious\n"));
    DebugFile* file = MakeFile(2);
    // Two lines fill the file at this limit, which is needed because only a rewrite uses the
    // temporary file.
    LogNumbered(*file, 1, 2);
    std::filesystem::create_symlink(outside, Path() + ".tmp");
    LogNumbered(*file, 3, 3); // the file is full: it is rewritten through its temporary file
    EXPECT_EQ(Messages(), Numbered(2, 3));
    EXPECT_EQ(Storage::ReadAllText(outside), "precious\n");
    // The link itself is gone as well, so the rewrite leaves nothing at the temporary path.
    EXPECT_EQ(Storage::KindOf(Path() + ".tmp"), Storage::PathKind::Missing);
}

TEST_F(DebugFileTest, TheFileIsBoundedInBytesAsWellAsLines) {
    struct Case {
        const char* What;
        std::string Old;
    };
    // The line rule alone would let both through: the first counts as one line, the second as ten
    // lines of 102,401 bytes, 1,024,010 in all, under a limit of 15.
    const Case cases[] = {
        // No line break at all: never cut by the line rule.
        {"one line of 4 MB", std::string(4u << 20, 'x')},
        // Few lines, each large: under the line limit, far over the bytes.
        {"ten lines of 100 KB",
         [] {
             std::string text;
             for (int i = 0; i < 10; ++i) {
                 text += std::string(100u << 10, static_cast<char>('a' + i)) + "\n";
             }
             return text;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(Storage::WriteAllTextAtomic(Path(), c.Old));
        DebugFile* file = MakeFile();
        file->Log("new", DebugFile::LogType::Log);
        const std::string text = Storage::ReadAllText(Path()).value_or("");
        EXPECT_LE(text.size(), DebugFile::MaxFileBytes);
        EXPECT_TRUE(text.ends_with(" - Log: new\n"));
        EXPECT_EQ(Lines().size(), 1u) << "the cut-off piece of the old line goes";
    }
    // Long messages over a high line limit: the bytes decide.
    Storage::Remove(Path());
    DebugFile* file = MakeFile(1000);
    for (int i = 0; i < 200; ++i) {
        // The number at the front keeps the messages different, so none is dropped as a repeat,
        // and it survives the cut, which takes the end. At most 200 lines are written, so the
        // limit of 1000 never trims.
        file->Log(std::to_string(i) + std::string(5000, '.'), DebugFile::LogType::Log);
    }
    const std::string text = Storage::ReadAllText(Path()).value_or("");
    EXPECT_LE(text.size(), DebugFile::MaxFileBytes);
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // The bound covers the whole line: time, prefix, message and the three bytes of the
        // ellipsis.
        EXPECT_LE(line.size(), DebugFile::MaxLineBytes) << "without its line feed";
        EXPECT_TRUE(line.ends_with("\xE2\x80\xA6")) << "a cut message ends with an ellipsis";
    }
    EXPECT_EQ(Messages().back().substr(0, 4), "199.");
}

TEST_F(DebugFileTest, LineBreaksInAMessageStayOnItsLine) {
    DebugFile* file = MakeFile();
    file->Log("first\nsecond\r\nthird", DebugFile::LogType::LogError);
    // Each \r and \n becomes one space, which is why the \r\n leaves two. A raw break would count
    // as an extra line when trimming and would have no prefix.
    EXPECT_EQ(Messages(), std::vector<std::string>{"first second  third"});
}

TEST_F(DebugFileTest, ARepeatedMessageIsWrittenAtItsFirstTenthAndHundredthTime) {
    // A fault that logs every frame: 1,000 frames of two alternating messages.
    DebugFile* file = MakeFile(100);
    // "every frame" comes 1000 times, the other two 500 times each. Its tenth time is in frame 9,
    // while "even frames" reaches ten in frame 18 and "odd frames" in frame 19, which gives the
    // order below. Only the first gets to 1000.
    for (int frame = 0; frame < 1000; ++frame) {
        file->Log("every frame", DebugFile::LogType::LogError);
        file->Log(frame % 2 ? "odd frames" : "even frames", DebugFile::LogType::LogWarning);
    }
    file->Log("something else", DebugFile::LogType::Log);
    file->Log("every frame", DebugFile::LogType::LogWarning); // another level: another message
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"every frame", "even frames", "odd frames",
                                        "every frame (seen 10 times)", "even frames (seen 10 times)",
                                        "odd frames (seen 10 times)", "every frame (seen 100 times)",
                                        "even frames (seen 100 times)", "odd frames (seen 100 times)",
                                        "every frame (seen 1000 times)", "something else", "every frame"}));
}

TEST_F(DebugFileTest, AMessageForgottenAmongManyOthersIsWrittenAgain) {
    DebugFile* file = MakeFile(100);
    file->Log("rare", DebugFile::LogType::Log);
    // This many different messages push "rare" out of the component's memory, so its next time
    // counts as a first one and is written without a count.
    for (int i = 0; i < DebugFile::RecentMessages; ++i) {
        file->Log("other " + std::to_string(i), DebugFile::LogType::Log);
    }
    file->Log("rare", DebugFile::LogType::Log);
    EXPECT_EQ(Messages().back(), "rare");
    // The two "rare" lines and the others between them; the total has to stay within the limit of
    // 100, or trimming would change it.
    EXPECT_EQ(Messages().size(), static_cast<std::size_t>(DebugFile::RecentMessages) + 2);
}

TEST_F(DebugFileTest, PlayersBuildsWriteNoPathsIntoTheLog) {
    const char* home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    ::setenv("HOME", "/home/alice", 1);
    DebugFile* file = MakeFile();
    const std::string message = "cannot write " + Storage::PersistentDataPath() + "/GameData.dat, read " +
                                AssetPath("data/missions.json") + ", opened /home/alice/notes.txt";
    file->Log(message, DebugFile::LogType::LogError);
    file->SetHidePaths(true);
    // The level differs on purpose: the same text at the same level would be a second time and
    // would not be written.
    file->Log(message, DebugFile::LogType::LogWarning);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], message) << "test builds keep the paths";
    // Only the folder part is replaced, so the file names stay readable. The line written before
    // the switch keeps its paths.
    EXPECT_EQ(messages[1], "cannot write <data>/GameData.dat, read <assets>/data/missions.json, opened "
                           "~/notes.txt");
    if (home) {
        ::setenv("HOME", savedHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}
