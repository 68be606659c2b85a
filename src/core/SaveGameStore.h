#pragma once
// Loading, saving and erasing the save file, apart from the scene so it can be driven
// directly. SaveGameController owns one and forwards its operations to it.
//
// Files, all in the persistent data folder:
//   "/GameData.dat"            the save file (see SaveGameFile for its text)
//   "/GameData.dat.bak"        a copy of the last file this game wrote, so with a valid
//                              digest; rewritten after every successful save
//   "/GameData.dat.corrupt-N"  a save file that could not be read or was not JSON,
//                              moved aside (N = 1, 2, ... the first free number)
//
// Load:
//   - no file: erase (a default record is written and read back);
//   - a file that is unreadable or not a JSON object: moved aside, then the backup is
//     used if its digest is valid (and put back in place), else erase. A torn or
//     damaged file therefore costs at most the last save, not the player's progress;
//   - a JSON object: read member by member (see SaveGameFile::Read). If its digest does
//     not match, the record is still used but Hacked is set for the rest of the launch:
//     no save writes anything, and the file and its backup stay as they are, so putting
//     the file back as it was clears the state at the next launch;
//   - a stored version other than the app's sets UIRateGameEnabled.
// The read-back after an erase never erases again, so a folder that cannot be written
// leaves the game running on the default record instead of looping.
#include "core/SaveGameData.h"

#include <cstdint>
#include <string>

class SaveGameStore {
public:
    static constexpr const char* FileName = "/GameData.dat";
    static constexpr const char* BackupSuffix = ".bak";
    static constexpr const char* CorruptSuffix = ".corrupt-";
    // Files of other sizes cannot be ours (a save is a few kilobytes): treated as unreadable.
    static constexpr std::uintmax_t MaxFileBytes = 16u * 1024u * 1024u;
    // At most this many damaged files are kept aside; beyond that the newest one is left
    // in place to be overwritten.
    static constexpr int MaxCorruptFiles = 20;

    static std::string FilePath();
    static std::string BackupPath();

    // Writes the whole record (and then the backup). Nothing is written while Hacked.
    // False when nothing was written; a write failure is logged and the record in memory
    // keeps its changes for the next attempt.
    bool SaveGame();
    void LoadGame() { Load(true); }
    // A fresh record, saved and read back.
    void EraseGame();

    bool Hacked() const { return _hacked; }
    ::SaveGameData& SaveGameData() { return _saveGameData; }
    const ::SaveGameData& SaveGameData() const { return _saveGameData; }

private:
    void Load(bool eraseWhenUnusable);
    bool RecoverFromBackup();
    void ApplyVersion();

    bool _hacked = false;
    ::SaveGameData _saveGameData;
};
