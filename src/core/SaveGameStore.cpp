#include "core/SaveGameStore.h"

#include "core/SaveGameFile.h"
#include "diagnostics/Debug.h"
#include "platform/device/Application.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

using PathKind = Storage::PathKind;

// Never through a link: a link where the save should be is not our file (Storage::KindOf).
std::optional<std::string> ReadSaveText(const std::string& path) {
    return Storage::ReadOwnFile(path, SaveGameStore::MaxFileBytes);
}

// A file the game wrote itself: read, parsed, digest valid. Null otherwise.
std::optional<SaveGameFile::ReadResult> ReadValid(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::optional<SaveGameFile::ReadResult> result = SaveGameFile::Read(*text);
    if (!result || !result->DigestMatches) {
        return std::nullopt;
    }
    return result;
}

// Moves a damaged file (or whatever stands at its path) out of the way without touching
// earlier ones. This leaves the path empty: used only where that loses nothing.
void MoveAside(const std::string& path) {
    if (Storage::FreeAsidePath(path, SaveGameStore::CorruptSuffix, SaveGameStore::MaxCorruptFiles).empty()) {
        Debug::LogWarning("SaveGameController - too many damaged files kept, " + path + " is not kept");
        Storage::Remove(path);
        return;
    }
    if (std::string target =
            Storage::MoveAside(path, SaveGameStore::CorruptSuffix, SaveGameStore::MaxCorruptFiles);
        !target.empty()) {
        Debug::LogWarning("SaveGameController - damaged file moved to " + target);
    } else {
        Debug::LogError("SaveGameController - cannot move the damaged file " + path);
    }
}

// Keeps a copy of a damaged file's text, leaving the file itself in place.
void CopyAside(const std::string& path, const std::string& text) {
    std::string target =
        Storage::FreeAsidePath(path, SaveGameStore::CorruptSuffix, SaveGameStore::MaxCorruptFiles);
    if (target.empty()) {
        Debug::LogWarning("SaveGameController - too many damaged files kept, " + path + " is not kept");
        return;
    }
    if (Storage::WriteAllTextAtomic(target, text)) {
        Debug::LogWarning("SaveGameController - damaged file copied to " + target);
    } else {
        Debug::LogError("SaveGameController - cannot keep a copy of the damaged file " + path);
    }
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) {
        text += text.empty() ? "" : ", ";
        text += p;
    }
    return text;
}

} // namespace

std::string SaveGameStore::FilePath() {
    return Storage::PersistentDataPath() + FileName;
}
std::string SaveGameStore::BackupPath() {
    return FilePath() + BackupSuffix;
}

SaveGameStore::SaveGameStore() : _writes(std::make_shared<WriteStatus>()) {}

bool SaveGameStore::SaveGame() {
    if (_hacked) {
        return false;
    }
    _saveGameData.Version = Application::Version();
    std::string text = SaveGameFile::BuildText(_saveGameData);
    std::string path = FilePath();
    // The backup is written only after the file itself is durable, and only from here, so
    // it always holds a text this game wrote with a valid digest.
    StorageWriter::Shared().Write(
        path, {BackupPath()}, std::move(text),
        [writes = std::weak_ptr<WriteStatus>(_writes), path](const StorageWriter::Result& result) {
            auto status = writes.lock();
            // A full disk fails every save: said once, when saving stops working, and once
            // when it works again. The record keeps every change, and each later save tries
            // again with the whole of it; the file on disk stays as it was.
            const bool wasFailing = status && status->Failing;
            if (!result.Ok && !wasFailing) {
                Debug::LogError("SaveGameController - cannot write " + path + ": " + result.Error +
                                "; the progress is kept and the next save tries again");
            } else if (result.Ok && wasFailing) {
                Debug::Log("SaveGameController - " + path + " is written again");
            }
            const bool copiesWereFailing = status && status->CopiesFailing;
            if (!copiesWereFailing) {
                for (const std::string& copy : result.FailedCopies) {
                    Debug::LogWarning("SaveGameController - cannot write " + copy);
                }
            }
            if (status) {
                ++(result.Ok ? status->Written : status->Failed);
                status->LastFailed = !result.Ok;
                status->NoticePending |= !result.Ok && !wasFailing;
                status->Failing = !result.Ok;
                if (result.Ok) {
                    status->CopiesFailing = !result.FailedCopies.empty();
                }
            }
        });
    return true;
}

bool SaveGameStore::TakeFailureNotice() {
    const bool pending = _writes->NoticePending;
    _writes->NoticePending = false;
    return pending;
}

void SaveGameStore::Flush() {
    StorageWriter::Shared().Flush();
}

void SaveGameStore::EraseGame() {
    _saveGameData = ::SaveGameData();
    SaveGame();
    Load(false);
}

void SaveGameStore::NewGame(bool eraseWhenUnusable) {
    if (eraseWhenUnusable) {
        EraseGame();
    } else {
        Debug::LogError("SaveGameController - " + FilePath() +
                        " cannot be read back, going on with a new game");
    }
}

void SaveGameStore::Load(bool eraseWhenUnusable) {
    // Our own saves first, so what is read is what was saved last.
    StorageWriter::Shared().Flush();
    const std::string path = FilePath();
    // A write that a crash interrupted: the file it was meant for is intact.
    for (const std::string& temp :
         {StorageWriter::TemporaryPath(path), StorageWriter::TemporaryPath(BackupPath())}) {
        // Whatever stands there (a link or a folder would block every later write).
        std::error_code ec;
        if (Storage::KindOf(temp) != PathKind::Missing && fs::remove_all(temp, ec) > 0) {
            Debug::Log("SaveGameController - removed the unfinished write " + temp);
        }
    }
    _saveGameData = ::SaveGameData();

    const PathKind kind = Storage::KindOf(path);
    if (kind == PathKind::Missing) {
        if (RecoverFromBackup(false, nullptr)) {
            return;
        }
        NewGame(eraseWhenUnusable);
        return;
    }
    if (kind == PathKind::Other) {
        Debug::LogWarning("SaveGameController - " + path + " is not a regular file");
        MoveAside(path);
        if (RecoverFromBackup(false, nullptr)) {
            return;
        }
        NewGame(eraseWhenUnusable);
        return;
    }

    std::optional<std::string> text = ReadSaveText(path);
    std::optional<SaveGameFile::ReadResult> result;
    SaveGameFile::ReadFailure failure = SaveGameFile::ReadFailure::NotAnObject;
    if (text) {
        result = SaveGameFile::Read(*text, &failure);
    }
    if (!result) {
        if (!text) {
            Debug::LogWarning("SaveGameController - " + path + " is unreadable or too large");
        } else if (failure == SaveGameFile::ReadFailure::TooDeep) {
            Debug::LogWarning("SaveGameController - " + path + " is nested too deep, refused");
        } else {
            Debug::LogWarning("SaveGameController - " + path + " is not JSON");
        }
        if (RecoverFromBackup(true, text ? &*text : nullptr)) {
            return;
        }
        MoveAside(path);
        NewGame(eraseWhenUnusable);
        return;
    }

    if (!result->Problems.empty()) {
        Debug::LogWarning("SaveGameController - defaults used for: " + JoinProblems(result->Problems));
    }
    _saveGameData = std::move(result->Data);
    if (result->DigestMatches) {
        SyncBackup(*text);
    } else {
        _hacked = true;
        std::string why = result->Edits.empty() ? "" : " (" + JoinProblems(result->Edits) + ")";
        Debug::LogWarning("SaveGameController - the save file was changed outside the game" + why +
                          "; saving is off");
    }
    ApplyVersion();
}

// Puts the backup's text in place of a missing or damaged file. The damaged file (its
// text, when it could be read) is kept aside first, then replaced in one rename: at every
// moment either the damaged file or the restored one is in place, and the backup stays.
bool SaveGameStore::RecoverFromBackup(bool mainIsRegularFile, const std::string* damagedText) {
    const std::string path = FilePath();
    const std::string backup = BackupPath();
    const PathKind backupKind = Storage::KindOf(backup);
    if (backupKind == PathKind::Missing) {
        return false;
    }
    std::optional<std::string> text = ReadSaveText(backup);
    std::optional<SaveGameFile::ReadResult> result = ReadValid(text);
    if (!result) {
        // Not a file we wrote: keep it aside too, rather than overwrite it with defaults.
        Debug::LogWarning("SaveGameController - the backup " + backup + " is not usable");
        MoveAside(backup);
        return false;
    }
    if (mainIsRegularFile) {
        if (damagedText) {
            CopyAside(path, *damagedText);
        } else {
            // Unreadable: no copy can be made; keep the file itself aside.
            MoveAside(path);
        }
    }
    // Byte for byte, so the next launch finds the progress even if nothing is saved first.
    if (!Storage::WriteAllTextAtomic(path, *text)) {
        Debug::LogError("SaveGameController - cannot restore " + path + " from its backup");
    }
    Debug::LogWarning("SaveGameController - progress restored from " + backup);
    _saveGameData = std::move(result->Data);
    ApplyVersion();
    return true;
}

// A crash between writing the file and its backup leaves the backup one save behind. The
// file is valid, so it becomes the backup now: what this launch starts from survives a
// damage of the file before the next save.
void SaveGameStore::SyncBackup(const std::string& text) {
    const std::string backup = BackupPath();
    if (Storage::KindOf(backup) == PathKind::RegularFile && ReadSaveText(backup) == text) {
        return;
    }
    if (Storage::KindOf(backup) == PathKind::Other) {
        MoveAside(backup);
    }
    if (!Storage::WriteAllTextAtomic(backup, text)) {
        Debug::LogWarning("SaveGameController - cannot write " + backup);
    }
}

void SaveGameStore::ApplyVersion() {
    if (_saveGameData.Version != Application::Version()) {
        _saveGameData.UIRateGameEnabled = true;
    }
}
