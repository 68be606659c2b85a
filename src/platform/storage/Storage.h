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
#include <optional>
#include <string>
#include <vector>

class Storage {
public:
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    static bool Exists(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Lines without their line ends ("\n" or "\r\n"); a last line without a line feed counts.
    static std::optional<std::vector<std::string>> ReadAllLines(const std::string& path);
    // Lines as ReadAllLines gives them: split at line feeds, a carriage return before one
    // dropped, a last line without a line feed counted.
    static std::vector<std::string> SplitLines(const std::string& text);
    // Writes to a temporary file beside the target, flushes it to disk, renames it over
    // the target and flushes the folder, so a crash mid-write leaves either the old or the
    // new file, never a torn one (StorageWriter::WriteDurably, on the calling thread).
    [[nodiscard]] static bool WriteAllTextAtomic(const std::string& path, const std::string& text);
    [[nodiscard]] static bool AppendText(const std::string& path, const std::string& text);
    // Creates an empty file if none exists; true when the file exists afterwards.
    static bool CreateIfMissing(const std::string& path);
    [[nodiscard]] static bool Move(const std::string& from, const std::string& to);
    static bool Remove(const std::string& path);
};
