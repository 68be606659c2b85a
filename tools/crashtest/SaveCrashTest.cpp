/*
 * Each round forks a driver that saves in a loop, kills it, and then loads the same folder in the
 * parent, comparing the coins found with what the driver reported through a pipe. Every save adds
 * one coin, so the coin count numbers the saves, and the last completed and the highest attempted
 * count bound what a load may return. Both bounds carry over between rounds, because each driver
 * continues from the folder the previous round left. The storage path is shared by the whole
 * process and is put back at the end, and the shared writer has to be stopped before each fork.
 */
#include "SaveCrashTest.h"

#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "diagnostics/Debug.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace savecrash {
namespace {

namespace fs = std::filesystem;

// Writes straight to the descriptor without a buffer, so a line that was sent stays readable in
// the pipe after SIGKILL. A short write continues with the rest.
void Send(int fd, const std::string& line) {
    std::string text = line + "\n";
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::_exit(3);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The driver: never returns; ends when it is killed.
[[noreturn]] void Drive(const std::string& folder, int fd, std::uint32_t seed, int fileLimit) {
    if (fileLimit > 0) {
        // A full disk: writes past the limit fail (EFBIG) instead of raising SIGXFSZ. The
        // pipe to the checker is no file and is not limited.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit changes, and only in the forked child, so the checker in the parent
        // still writes without a limit.
        limit.rlim_cur = static_cast<rlim_t>(fileLimit);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    Storage::SetPersistentDataPath(folder);
    // A restored backup is recognised by its log text alone; if that wording changes, recoveries
    // are no longer counted.
    Debug::SetListenerForTests([fd](std::string_view message, int) {
        if (message.find("progress restored") != std::string_view::npos) {
            Send(fd, "B");
        }
    });
    std::mt19937 random(seed);
    // Sent before the load, so waiting for exactly one line puts the kill at or after the start of
    // loading.
    Send(fd, "L");
    SaveGameStore store;
    store.LoadGame();
    Send(fd, "R " + std::to_string(store.SaveGameData().Coin) + (store.Hacked() ? " hacked" : ""));
    for (;;) {
        // A burst of saves handed on faster than the disk, then a wait for the disk.
        int burst = std::uniform_int_distribution<int>(1, 4)(random);
        int coins = 0;
        for (int i = 0; i < burst; ++i) {
            coins = store.SaveGameData().Coin + 1;
            store.SaveGameData().Coin = coins;
            store.SaveGameData().MissionCounterArray[0] = coins % 1000;
            // Announced before the save is handed on. The other way round, a kill in between could
            // leave a save on the disk that the checker never heard of and would count as too new.
            Send(fd, "A " + std::to_string(coins));
            store.SaveGame();
        }
        // LastFailed is read only after this wait, and one line answers for the whole burst: from
        // 10 coins, a burst of three sends A 11, A 12, A 13 and then D 13 or F 13.
        store.Flush();
        Send(fd, std::string(store.Writes().LastFailed ? "F " : "D ") + std::to_string(coins));
    }
}

struct Line {
    char Kind = 0;
    long long Value = -1;
    bool Hacked = false;
};

// One read can return several lines or part of one, so the rest stays in the buffer between calls.
// The same reader must therefore serve both before and after the kill.
class LineReader {
public:
    explicit LineReader(int fd) : _fd(fd) {}
    // Blocks for the next line; false at the end of the pipe.
    bool Next(Line& line) {
        for (;;) {
            std::size_t end = _buffer.find('\n');
            if (end != std::string::npos) {
                std::string text = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                line = Line{};
                line.Kind = text.empty() ? '?' : text[0];
                if (text.size() > 2) {
                    // Skips the kind and the space; parsing stops at the first character that is
                    // no digit, so "R 12 hacked" gives 12.
                    line.Value = std::strtoll(text.c_str() + 2, nullptr, 10);
                }
                line.Hacked = text.find("hacked") != std::string::npos;
                return true;
            }
            char chunk[4096];
            ssize_t n = ::read(_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Text without its closing newline is dropped here, so a half-sent line never counts
            // as a step.
            if (n <= 0) {
                return false;
            }
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int _fd;
    std::string _buffer;
};

// Judges one file by itself instead of loading through the store, so a good backup cannot hide a
// damaged main file. A symbolic link does not count as a file.
bool IsValidSave(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
        return false;
    }
    auto text = Storage::ReadAllText(path);
    if (!text) {
        return false;
    }
    auto read = SaveGameFile::Read(*text);
    return read && read->DigestMatches;
}

void Truncate(const std::string& path, std::mt19937& random) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) {
        return;
    }
    // At least one byte goes, and the file may end up empty. The early return for size 0 keeps
    // size - 1 from wrapping around.
    auto cut = std::uniform_int_distribution<std::uintmax_t>(0, size - 1)(random);
    fs::resize_file(path, cut, ec);
}

} // namespace

std::string Report::Summary() const {
    std::string s;
    s += "kills: " + std::to_string(Kills) + " (" + std::to_string(KillsDuringLoad) + " while loading, " +
         std::to_string(Truncations) + " starts after a cut file)\n";
    s += "recoveries: " + std::to_string(Recoveries) + "\n";
    s += "completed saves: " + std::to_string(CompletedSaves) + "\n";
    s += "starts on a full disk: " + std::to_string(FullDiskStarts) +
         ", saves that could not be written: " + std::to_string(UnwrittenSaves) + "\n";
    s += "progress lost: " + std::to_string(ProgressLost) + "\n";
    s += "resets over a valid backup: " + std::to_string(ResetsOverValidBackup) + "\n";
    s += "newer than the last attempted save: " + std::to_string(NewerThanAttempted) + "\n";
    s += "moments without a valid file or backup: " + std::to_string(NoValidFile) + "\n";
    s += "taken for hand edits: " + std::to_string(TakenForEdits) + "\n";
    for (const std::string& f : Failures) {
        s += "  " + f + "\n";
    }
    return s;
}

Report Run(const Options& options) {
    Report report;
    std::mt19937 random(options.Seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::error_code ec;
    fs::remove_all(options.Folder, ec);
    fs::create_directories(options.Folder, ec);
    const std::string previousFolder = Storage::PersistentDataPath();
    Storage::SetPersistentDataPath(options.Folder);
    const std::string mainPath = SaveGameStore::FilePath();
    const std::string backupPath = SaveGameStore::BackupPath();

    long long lastDone = -1;     // coins of the last save known to be on the disk
    long long maxAttempted = -1; // the highest coins ever handed on, or loaded
    bool anyFileWritten = false;
    auto fail = [&](const std::string& what) {
        // Only the first ten messages are kept; the counters go on.
        if (report.Failures.size() < 10) {
            report.Failures.push_back("kill " + std::to_string(report.Kills) + ": " + what);
        }
    };
    // A load as the game does it; the value becomes the new base line.
    auto check = [&](long long loaded, bool hacked, const char* who) {
        if (hacked) {
            ++report.TakenForEdits;
            fail(std::string(who) + " found a digest mismatch");
        }
        // With 13 completed and 15 attempted, loading 13, 14 or 15 passes, 12 is lost progress and
        // 16 is too new.
        if (loaded < lastDone) {
            ++report.ProgressLost;
            fail(std::string(who) + " loaded " + std::to_string(loaded) +
                 " coins after a completed save of " + std::to_string(lastDone));
            if (loaded == 0) {
                ++report.ResetsOverValidBackup;
            }
        }
        // The floor of 0 lets a new game load 0 coins while nothing has been attempted yet.
        if (loaded > std::max(maxAttempted, 0LL)) {
            ++report.NewerThanAttempted;
            fail(std::string(who) + " loaded " + std::to_string(loaded) + " coins, above every attempt");
        }
        // Moves up when a save landed before its D was sent, and down after a loss, so that one
        // loss is not counted again in later rounds.
        lastDone = loaded; // what is on the disk now
        maxAttempted = std::max(maxAttempted, loaded);
    };

    for (int round = 0; round < options.Kills; ++round) {
        // Only the main file is cut, so the backup has to carry the progress.
        if (anyFileWritten && chance(random) < options.TruncateChance) {
            Truncate(mainPath, random);
            ++report.Truncations;
        }
        const bool duringLoad = chance(random) < options.KillDuringLoadChance;
        // One line means the kill follows "L"; otherwise at least two lines are awaited. The inner
        // max keeps the range valid when the option is below 2.
        const int linesBeforeKill =
            duringLoad
                ? 1
                : std::uniform_int_distribution<int>(2, std::max(2, options.MaxStepsBeforeKill))(random);
        // A load takes a few milliseconds at most (two durable writes when it recovers).
        const int delay = std::uniform_int_distribution<int>(0, duringLoad ? options.MaxDelayMicros / 3
                                                                           : options.MaxDelayMicros)(random);
        // The driver draws from its own generator, so its number of bursts does not shift the
        // choices made here for later rounds.
        const std::uint32_t driverSeed = static_cast<std::uint32_t>(random());
        const bool fullDisk = chance(random) < options.FullDiskChance;
        report.FullDiskStarts += fullDisk ? 1 : 0;

        // The child must not inherit a writer thread it does not have.
        StorageWriter::Shared().Stop();
        int fds[2];
        if (::pipe(fds) != 0) {
            fail("pipe failed");
            break;
        }
        pid_t child = ::fork();
        if (child < 0) {
            fail("fork failed");
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (child == 0) {
            ::close(fds[0]);
            Drive(options.Folder, fds[1], driverSeed, fullDisk ? options.FullDiskBytes : 0);
        }
        ::close(fds[1]);
        // The parent has closed its write end by now; while it stayed open, the reader would never
        // see the end of the pipe and the drain after the kill would block.
        LineReader reader(fds[0]);
        Line line;
        int seen = 0;
        bool loaded = false;
        bool ended = false;
        auto take = [&](const Line& l) {
            switch (l.Kind) {
            case 'R':
                loaded = true;
                anyFileWritten = true;
                check(l.Value, l.Hacked, "the driver");
                break;
            case 'A':
                maxAttempted = std::max(maxAttempted, l.Value);
                break;
            case 'D':
                lastDone = l.Value;
                ++report.CompletedSaves;
                break;
            case 'B':
                ++report.Recoveries;
                break;
            case 'F':
                ++report.UnwrittenSaves; // not written is not lost: the last 'D' still counts
                break;
            default:
                break;
            }
        };
        while (seen < linesBeforeKill) {
            if (!reader.Next(line)) {
                ended = true;
                break;
            }
            take(line);
            ++seen;
        }
        if (delay > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the driver is reaped it can no longer change the folder, so the checks below see a
        // settled state.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // What the driver managed to say before it died.
        while (reader.Next(line)) {
            // These late lines count in full: a missed D would leave the lower bound too low, and
            // a missed A would make a legitimate save look too new.
            take(line);
        }
        ::close(fds[0]);
        ++report.Kills;
        // Goes by what the driver reported, not by the plan, since a load may finish during the
        // delay.
        if (!loaded) {
            ++report.KillsDuringLoad;
        }
        if (ended || !WIFSIGNALED(status)) {
            fail("the driver ended by itself");
        }

        // Right after the kill: a valid file or backup must be there once anything was saved.
        if (anyFileWritten && !IsValidSave(mainPath) && !IsValidSave(backupPath)) {
            ++report.NoValidFile;
            fail("neither the file nor its backup is valid");
        }
        // The checker: a load as at the next launch.
        int restored = 0;
        Debug::SetListenerForTests([&restored](std::string_view message, int) {
            if (message.find("progress restored") != std::string_view::npos) {
                ++restored;
            }
        });
        // A load can repair the files, so it comes after the check of what the kill left behind.
        SaveGameStore checker;
        checker.LoadGame();
        // The listener refers to a local of this round and must be gone before the round ends.
        Debug::SetListenerForTests(nullptr);
        report.Recoveries += restored;
        anyFileWritten = true;
        check(checker.SaveGameData().Coin, checker.Hacked(), "the checker");
        // The backup no longer suffices here: the load must leave a valid main file.
        if (!IsValidSave(mainPath)) {
            ++report.NoValidFile;
            fail("no valid file after the checker's load");
        }
    }
    // A failed pipe or fork also ends up here, because those paths break out of the loop instead
    // of returning.
    StorageWriter::Shared().Stop();
    Storage::SetPersistentDataPath(previousFolder);
    return report;
}

} // namespace savecrash
