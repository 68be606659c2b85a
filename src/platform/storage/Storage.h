#pragma once
// platform/storage — the data folder (this file) and the save writer's thread
// (StorageWriter.h).
// Uses device (the log, threads) and codec; used by engine and everything above it.
//
// The app's persistent data folder and whole-file reads and writes.
//
// The folder is SDL's per-user preference path unless it is overridden (the --data-dir
// flag or the CLAWMEADOW_DATA_DIR environment variable; tests use their own folders).
// Paths the game builds are the folder plus a file name that starts with "/", as in
// PersistentDataPath() + "/GameData.dat".
//
// Files the game writes live only in the data folder, and the game never goes through a
// link there: its own files are read with ReadOwnFile (no link followed, only a regular
// file, a bounded number of bytes), appended and created without following a link, and
// replaced by a rename, which replaces a link instead of writing through it. Nothing is
// opened in a way that can block: a FIFO or a device where a file should be is refused,
// and KindOf tells the caller so it can move the thing aside (MoveAside).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Storage {
public:
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    // A regular file, or a link to one.
    static bool Exists(const std::string& path);
    // The whole file, however large; for tests and tools. The game reads with a bound.
    static std::optional<std::string> ReadAllText(const std::string& path);

    enum class PathKind { Missing, RegularFile, Other };
    // What stands at `path` itself: a link (to anything) is Other, as are folders, FIFOs,
    // sockets and devices, and a path that cannot even be looked at.
    static PathKind KindOf(const std::string& path);

    enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };
    // "missing", "not a regular file", "larger than 65536 bytes", "unreadable".
    static std::string Describe(ReadFailure failure, std::size_t maxBytes);
    // A whole file of at most `maxBytes` bytes. A link is followed (an installation may link
    // its assets), but only a regular file is read.
    static std::optional<std::string> ReadBounded(const std::string& path, std::size_t maxBytes,
                                                  ReadFailure* failure = nullptr);
    // A whole file of the data folder, of at most `maxBytes` bytes: never through a link.
    static std::optional<std::string> ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                                  ReadFailure* failure = nullptr);
    // The last `maxBytes` bytes of a file of the data folder (all of it when it is shorter),
    // never through a link; `fileSize` receives the whole file's size.
    static std::optional<std::string> ReadOwnFileTail(const std::string& path, std::size_t maxBytes,
                                                      std::uintmax_t* fileSize = nullptr,
                                                      ReadFailure* failure = nullptr);
    // Lines without their line ends ("\n" or "\r\n"); a last line without a line feed counts.
    static std::optional<std::vector<std::string>> ReadAllLines(const std::string& path);
    // Lines as ReadAllLines gives them: split at line feeds, a carriage return before one
    // dropped, a last line without a line feed counted.
    static std::vector<std::string> SplitLines(const std::string& text);
    // Writes to a temporary file beside the target, flushes it to disk, renames it over
    // the target and flushes the folder, so a crash mid-write leaves either the old or the
    // new file, never a torn one (StorageWriter::WriteDurably, on the calling thread).
    [[nodiscard]] static bool WriteAllTextAtomic(const std::string& path, const std::string& text);
    // As WriteAllTextAtomic, without waiting for the disk (StorageWriter::WriteReplacing): a
    // crash may leave the old text, never a torn one. For the log, rewritten often.
    [[nodiscard]] static bool ReplaceText(const std::string& path, const std::string& text);
    // Appends to a regular file (created when missing), never through a link; every byte
    // is checked on its way to the file, so a full disk or a file-size limit is a failure
    // (with its reason in `error`).
    [[nodiscard]] static bool AppendText(const std::string& path, const std::string& text,
                                         std::string* error = nullptr);
    // Creates an empty file if none exists; true when a regular file (not a link) is there
    // afterwards.
    static bool CreateIfMissing(const std::string& path);
    [[nodiscard]] static bool Move(const std::string& from, const std::string& to);
    static bool Remove(const std::string& path);
    // The first of "<path><suffix>1" ... "<path><suffix><maxKept>" that nothing stands at;
    // empty when all are taken.
    static std::string FreeAsidePath(const std::string& path, const std::string& suffix, int maxKept);
    // Moves whatever stands at `path` (a link itself, not its target) to FreeAsidePath; the
    // new name, or empty when no name was free or the move failed.
    static std::string MoveAside(const std::string& path, const std::string& suffix, int maxKept);
};
