/*
 * Picks the folder that holds the game's data and reads, writes and renames files in it. The
 * folder is kept in one static string, set explicitly or worked out on first request, and callers
 * build their paths from it. Size-limited reads pass through ReadLimited, which opens and checks
 * the file with OpenRegular and then lets ReadFrom collect the bytes. Whole-file writes are handed
 * to StorageWriter, whose shared instance is notified after a success, while appends go through a
 * descriptor opened here. KindOf, FreeAsidePath and MoveAside work together to rename an unwanted
 * entry out of the way.
 */
#include "platform/storage/Storage.h"

#include "platform/device/Application.h"
#include "platform/storage/StorageWriter.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An empty string means no folder has been chosen yet. As a function-local static it is built on
// first use, so the order of static initialisation does not matter.
std::string& DataPath() {
    static std::string path;
    return path;
}

// Opens a file for reading without ever blocking (a FIFO opens at once and is refused),
// and only when it is a regular file. -1 with the reason otherwise.
int OpenRegular(const std::string& path, bool followLinks, Storage::ReadFailure& failure,
                std::uintmax_t& size) {
    // O_NOFOLLOW refuses a link in the last part of the path only; links among the parent folders
    // are still followed.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // With O_NOFOLLOW a link fails with ELOOP, and a socket fails to open with ENXIO, so both
        // count as the wrong kind of file rather than as an unreadable one.
        failure = errno == ENOENT                                       ? Storage::ReadFailure::Missing
                  : errno == ELOOP || errno == EISDIR || errno == ENXIO ? Storage::ReadFailure::NotRegular
                                                                        : Storage::ReadFailure::Unreadable;
        return -1;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it describes the very file
    // that will be read even if the path is replaced meanwhile. A folder can be opened read-only
    // and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure = S_ISREG(st.st_mode) ? Storage::ReadFailure::Unreadable : Storage::ReadFailure::NotRegular;
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

// Reads from `offset` up to `maxBytes` bytes (and one more, to see that there are more).
std::optional<std::string> ReadFrom(int fd, std::uintmax_t offset, std::size_t maxBytes, bool& more) {
    std::string text;
    more = false;
    char buffer[16384];
    for (;;) {
        // text never grows past maxBytes, so room is what may still be kept. With maxBytes 10 and
        // a 12-byte file, 11 bytes are asked for; getting 11 keeps 10 and sets more. A file of
        // exactly 10 bytes leaves room 0, and the next one-byte read returns 0, the normal end.
        const std::size_t room = maxBytes - std::min(maxBytes, text.size());
        const std::size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
        // The position is worked out from what has been collected, so a short read simply
        // continues where it stopped.
        const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(offset + text.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        const auto got = static_cast<std::size_t>(n);
        if (got > room) {
            text.append(buffer, room);
            more = true;
            return text;
        }
        text.append(buffer, got);
    }
}

// Shared by the bounded readers. The result is empty on failure, and failure, when given, is
// always set, to None on success. fileSize is filled once the file is open, even if it then proves
// too large, and is left untouched when opening fails.
std::optional<std::string> ReadLimited(const std::string& path, std::size_t maxBytes, bool followLinks,
                                       bool tail, std::uintmax_t* fileSize, Storage::ReadFailure* failure) {
    Storage::ReadFailure why = Storage::ReadFailure::None;
    std::uintmax_t size = 0;
    std::optional<std::string> text;
    if (const int fd = OpenRegular(path, followLinks, why, size); fd >= 0) {
        if (fileSize) {
            *fileSize = size;
        }
        bool more = false;
        if (tail) {
            // For a size of 1000 and maxBytes of 300 the read starts at 700; a shorter file is
            // read from 0.
            text = ReadFrom(fd, size > maxBytes ? size - maxBytes : 0, maxBytes, more);
            more = false; // a file that grows while it is read: the tail read so far will do
        } else if (size > maxBytes) {
            // Refused by its reported size before a byte is read. The more flag below catches a
            // file that grew after that size was taken.
            why = Storage::ReadFailure::TooLarge;
        } else {
            text = ReadFrom(fd, 0, maxBytes, more);
        }
        ::close(fd);
        if (more) {
            text.reset();
            why = Storage::ReadFailure::TooLarge;
        } else if (!text && why == Storage::ReadFailure::None) {
            why = Storage::ReadFailure::Unreadable;
        }
    }
    if (failure) {
        *failure = text ? Storage::ReadFailure::None : why;
    }
    return text;
}

bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}

std::string ResolveDefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("CLAWMEADOW_DATA_DIR"); env && *env) {
        if (EnsureFolder(env)) {
            return env;
        }
        Application::ConsoleLog(std::string("Storage - cannot use CLAWMEADOW_DATA_DIR '") + env +
                                "', falling back to the user folder");
    }
    if (char* pref = SDL_GetPrefPath("Clawmeadow", "Clawmeadow")) {
        std::string path(pref);
        SDL_free(pref);
        // SDL returns the path with a trailing separator, while callers append names that begin
        // with "/".
        while (!path.empty() && path.back() == '/') {
            path.pop_back();
        }
        return path;
    }
    // No home folder at all (a locked-down account): keep running from a temporary folder
    // so the game still plays; progress is lost with it, and we say so once.
    std::error_code ec;
    std::string fallback = (std::filesystem::temp_directory_path(ec) / "clawmeadow").string();
    EnsureFolder(fallback);
    Application::ConsoleLog("Storage - no user data folder, using " + fallback);
    return fallback;
}
} // namespace

const std::string& Storage::PersistentDataPath() {
    // Resolved once and then remembered, so the fallback messages are not repeated on each call.
    // The returned reference stays valid, but its text changes when SetPersistentDataPath is
    // called.
    if (DataPath().empty()) {
        DataPath() = ResolveDefaultPath();
    }
    return DataPath();
}

void Storage::SetPersistentDataPath(const std::string& path) {
    std::string p = path;
    // Stops at one character so that the root folder "/" is not reduced to an empty string.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    if (!EnsureFolder(p)) {
        Application::ConsoleLog("Storage - data folder '" + p + "' cannot be created");
    }
    // The path is taken even when the folder could not be created, so later file operations there
    // report their own failures.
    DataPath() = p;
}

bool Storage::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> Storage::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return buffer.str();
}

Storage::PathKind Storage::KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // ENOTDIR means a parent is not a folder, so nothing can stand at this path. Other errors,
        // such as a denied lookup, leave that unknown, and Other keeps FreeAsidePath from treating
        // the name as free.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    }
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::string Storage::Describe(ReadFailure failure, std::size_t maxBytes) {
    switch (failure) {
    case ReadFailure::None:
        return "read";
    case ReadFailure::Missing:
        return "missing";
    case ReadFailure::NotRegular:
        return "not a regular file";
    case ReadFailure::TooLarge:
        return "larger than " + std::to_string(maxBytes) + " bytes";
    case ReadFailure::Unreadable:
        break;
    }
    return "unreadable";
}

std::optional<std::string> Storage::ReadBounded(const std::string& path, std::size_t maxBytes,
                                                ReadFailure* failure) {
    // The two flags are followLinks and tail, here and in the two readers below.
    return ReadLimited(path, maxBytes, true, false, nullptr, failure);
}

std::optional<std::string> Storage::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                                ReadFailure* failure) {
    return ReadLimited(path, maxBytes, false, false, nullptr, failure);
}

std::optional<std::string> Storage::ReadOwnFileTail(const std::string& path, std::size_t maxBytes,
                                                    std::uintmax_t* fileSize, ReadFailure* failure) {
    return ReadLimited(path, maxBytes, false, true, fileSize, failure);
}

// "a\r\n\nb" gives "a", "" and "b"; "a\n" gives one line and an empty text none. One carriage
// return is dropped per line, also at the end of a last line that has no line feed.
std::vector<std::string> Storage::SplitLines(const std::string& t) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < t.size()) {
        std::size_t end = t.find('\n', start);
        if (end == std::string::npos) {
            end = t.size();
        }
        std::size_t len = end - start;
        if (len > 0 && t[start + len - 1] == '\r') {
            --len;
        }
        lines.emplace_back(t, start, len);
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> Storage::ReadAllLines(const std::string& path) {
    auto text = ReadAllText(path);
    if (!text) {
        return std::nullopt;
    }
    return SplitLines(*text);
}

bool Storage::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    if (!StorageWriter::WriteDurably(path, text)) {
        return false;
    }
    // Reached only after a successful write, so a failed one is not announced to the shared
    // writer.
    StorageWriter::Shared().NotifyWritten();
    return true;
}

namespace {
// Opens a regular file of the data folder for appending, creating it when missing: never
// through a link, never blocking on a FIFO. -1 (errno set) otherwise.
int OpenForAppend(const std::string& path) {
    // There is no O_TRUNC, so existing content stays; CreateIfMissing relies on this. The mode
    // applies only to a newly created file and is narrowed by the umask.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself, because AppendText turns errno into its
        // message.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Call it right after the failing step, before another call can overwrite errno.
std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}
} // namespace

bool Storage::ReplaceText(const std::string& path, const std::string& text) {
    if (!StorageWriter::WriteReplacing(path, text)) {
        return false;
    }
    StorageWriter::Shared().NotifyWritten();
    return true;
}

// Nothing is rolled back here: bytes that reached the file before a failure stay in it.
bool Storage::AppendText(const std::string& path, const std::string& text, std::string* error) {
    const int fd = OpenForAppend(path);
    if (fd < 0) {
        if (error) {
            *error = Reason("open");
        }
        return false;
    }
    if (!StorageWriter::WriteAll(fd, text, error)) {
        ::close(fd);
        return false;
    }
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (::close(fd) != 0) {
        if (error) {
            *error = Reason("close");
        }
        return false;
    }
    return true;
}

bool Storage::CreateIfMissing(const std::string& path) {
    const int fd = OpenForAppend(path);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool Storage::Move(const std::string& from, const std::string& to) {
    // rename replaces an existing file at the target and fails between different file systems.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Storage::Remove(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

// With suffix ".bad" and maxKept 3, if ".bad1" and ".bad2" are taken the result ends in ".bad3". A
// broken link also counts as taken, since KindOf looks at the link itself. The name is not
// reserved, and a maxKept of 0 gives an empty string.
std::string Storage::FreeAsidePath(const std::string& path, const std::string& suffix, int maxKept) {
    for (int n = 1; n <= maxKept; ++n) {
        std::string target = path + suffix + std::to_string(n);
        if (KindOf(target) == PathKind::Missing) {
            return target;
        }
    }
    return {};
}

std::string Storage::MoveAside(const std::string& path, const std::string& suffix, int maxKept) {
    std::string target = FreeAsidePath(path, suffix, maxKept);
    if (target.empty() || !Move(path, target)) {
        return {};
    }
    return target;
}
