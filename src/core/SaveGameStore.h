#pragma once
// Loading, saving and erasing the save file, apart from the scene so it can be driven
// directly. SaveGameController owns one and forwards its operations to it.
//
// Files, all in the persistent data folder:
//   "/GameData.dat"            the save file (see SaveGameFile for its text)
//   "/GameData.dat.bak"        a copy of the last file this game wrote, so with a valid
//                              digest; rewritten after every successful save
//   "/GameData.dat.corrupt-N"  a save file that could not be read or was not JSON, kept
//                              aside (N = 1, 2, ... the first free number)
//   "/GameData.dat.tmp", "/GameData.dat.bak.tmp"
//                              a write in progress; one left by a crash is removed at load
//
// Save: the text and its digest are built on the calling (main) thread; the platform's
// storage writer then writes the file and, once it is durable, the backup, on its own
// thread. Only the newest text waits to be written. A failed write leaves the file as it
// was; it is logged on the main thread once (and once more when saving works again), the
// record in memory keeps its changes, the next save tries again with all of them, and
// TakeFailureNotice says the player should be told.
//
// Load (first it waits for this process's own writes to finish):
//   - no file: the backup is restored if its digest is valid; otherwise a new game (a
//     default record is written and read back). A valid backup is never overwritten by
//     a new game;
//   - a path that is not a regular file (a folder, a link, a device): damaged, moved
//     aside when it can be, never read;
//   - a damaged file (unreadable, too large, not a JSON object, nested too deep): the
//     backup's text replaces it in one rename (after the damaged text was copied aside),
//     so there is no moment without a save file; without a valid backup, a new game.
//     A torn or damaged file therefore costs at most the last save, not the progress;
//   - a JSON object: read member by member (see SaveGameFile::Read). A valid file that
//     differs from its backup (a crash came between the two writes) is copied to the
//     backup, so what the launch starts from is kept twice. If its digest does
//     not match, or a member is doubled or follows the digest, the record is still used
//     but Hacked is set for the rest of the launch: no save writes anything, and the
//     file and its backup stay as they are, so putting the file back as it was clears
//     the state at the next launch;
//   - a stored version other than the app's sets UIRateGameEnabled.
// The read-back after an erase never erases again, so a folder that cannot be written
// leaves the game running on the default record instead of looping.
#include "core/SaveGameData.h"

#include <cstdint>
#include <memory>
#include <string>

class SaveGameStore {
public:
    static constexpr const char* FileName = "/GameData.dat";
    static constexpr const char* BackupSuffix = ".bak";
    static constexpr const char* CorruptSuffix = ".corrupt-";
    // Files of other sizes cannot be ours (a save is a few kilobytes, some tens with every
    // list full): treated as unreadable. Reading one costs at most a few milliseconds.
    static constexpr std::uintmax_t MaxFileBytes = 256u * 1024u;
    // At most this many damaged files are kept aside; beyond that a damaged file is
    // replaced without a copy.
    static constexpr int MaxCorruptFiles = 20;

    static std::string FilePath();
    static std::string BackupPath();

    SaveGameStore();

    // Builds the text of the whole record and hands it to the storage writer. Nothing is
    // written while Hacked (false then); true when the text was handed on.
    bool SaveGame();
    void LoadGame() { Load(true); }
    // A fresh record, saved and read back.
    void EraseGame();
    // Waits until every save handed on so far is durable (or failed and was logged).
    void Flush();

    bool Hacked() const { return _hacked; }
    ::SaveGameData& SaveGameData() { return _saveGameData; }
    const ::SaveGameData& SaveGameData() const { return _saveGameData; }

    // What the storage writer reported for this store's saves (main thread).
    struct WriteStatus {
        int Written = 0; // saves that reached the file
        int Failed = 0;  // saves that did not
        bool LastFailed = false;
        bool Failing = false;       // the last save failed (and was reported)
        bool CopiesFailing = false; // the last written save's backup failed (and was reported)
        bool NoticePending = false; // saving stopped working and the player was not told yet
    };
    const WriteStatus& Writes() const { return *_writes; }
    // True once after saving stopped working (a full disk, a folder that cannot be
    // written): the player should be told, once, until saving works and fails again.
    bool TakeFailureNotice();

private:
    void Load(bool eraseWhenUnusable);
    void NewGame(bool eraseWhenUnusable);
    bool RecoverFromBackup(bool mainIsRegularFile, const std::string* damagedText);
    void SyncBackup(const std::string& text);
    void ApplyVersion();

    bool _hacked = false;
    ::SaveGameData _saveGameData;
    // Shared with the writer's completions, which may arrive after this store is gone.
    std::shared_ptr<WriteStatus> _writes;
};
