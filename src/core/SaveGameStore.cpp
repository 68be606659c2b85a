#include "core/SaveGameStore.h"

#include "core/SaveGameFile.h"
#include "diagnostics/Debug.h"
#include "platform/Application.h"
#include "platform/Storage.h"

#include <filesystem>
#include <optional>

namespace {

std::optional<std::string> ReadSaveText(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > SaveGameStore::MaxFileBytes) {
        return std::nullopt;
    }
    return Storage::ReadAllText(path);
}

// Moves a damaged file out of the way without touching earlier ones.
void MoveAside(const std::string& path) {
    for (int n = 1; n <= SaveGameStore::MaxCorruptFiles; ++n) {
        std::string target = path + SaveGameStore::CorruptSuffix + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            continue;
        }
        if (Storage::Move(path, target)) {
            Debug::LogWarning("SaveGameController - damaged file moved to " + target);
        } else {
            Debug::LogError("SaveGameController - cannot move the damaged file " + path);
        }
        return;
    }
    Debug::LogWarning("SaveGameController - too many damaged files kept, " + path + " is not kept");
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

bool SaveGameStore::SaveGame() {
    if (_hacked) {
        return false;
    }
    _saveGameData.Version = Application::Version();
    std::string text = SaveGameFile::BuildText(_saveGameData);
    if (!Storage::WriteAllTextAtomic(FilePath(), text)) {
        Debug::LogError("SaveGameController - cannot write " + FilePath());
        return false;
    }
    // The backup is written only after the file itself is safely in place, and only from
    // here, so it always holds a text this game wrote with a valid digest.
    if (!Storage::WriteAllTextAtomic(BackupPath(), text)) {
        Debug::LogWarning("SaveGameController - cannot write " + BackupPath());
    }
    return true;
}

void SaveGameStore::EraseGame() {
    _saveGameData = ::SaveGameData();
    SaveGame();
    Load(false);
}

void SaveGameStore::Load(bool eraseWhenUnusable) {
    const std::string path = FilePath();
    if (!Storage::Exists(path)) {
        if (eraseWhenUnusable) {
            EraseGame();
        } else {
            Debug::LogError("SaveGameController - " + path +
                            " cannot be read back, going on with a new game");
        }
        return;
    }

    _saveGameData = ::SaveGameData();
    std::optional<std::string> text = ReadSaveText(path);
    std::optional<SaveGameFile::ReadResult> result;
    if (text) {
        result = SaveGameFile::Read(*text);
    }
    if (!result) {
        Debug::LogWarning("SaveGameController - " + path + " is unreadable or not JSON");
        MoveAside(path);
        if (RecoverFromBackup()) {
            return;
        }
        if (eraseWhenUnusable) {
            EraseGame();
        } else {
            Debug::LogError("SaveGameController - " + path +
                            " cannot be read back, going on with a new game");
        }
        return;
    }

    if (!result->Problems.empty()) {
        Debug::LogWarning("SaveGameController - defaults used for: " + JoinProblems(result->Problems));
    }
    _saveGameData = std::move(result->Data);
    if (!result->DigestMatches) {
        _hacked = true;
        Debug::LogWarning("SaveGameController - the save file was changed outside the game; saving is off");
    }
    ApplyVersion();
}

bool SaveGameStore::RecoverFromBackup() {
    const std::string backup = BackupPath();
    if (!Storage::Exists(backup)) {
        return false;
    }
    std::optional<std::string> text = ReadSaveText(backup);
    std::optional<SaveGameFile::ReadResult> result;
    if (text) {
        result = SaveGameFile::Read(*text);
    }
    if (!result || !result->DigestMatches) {
        // Not a file we wrote: keep it aside too, rather than overwrite it with defaults.
        Debug::LogWarning("SaveGameController - the backup " + backup + " is not usable");
        MoveAside(backup);
        return false;
    }
    // Put the copy back in place byte for byte, so the next launch finds the progress even
    // if nothing is saved before then.
    if (!Storage::WriteAllTextAtomic(FilePath(), *text)) {
        Debug::LogError("SaveGameController - cannot restore " + FilePath() + " from its backup");
    }
    Debug::LogWarning("SaveGameController - progress restored from " + backup);
    _saveGameData = std::move(result->Data);
    ApplyVersion();
    return true;
}

void SaveGameStore::ApplyVersion() {
    if (_saveGameData.Version != Application::Version()) {
        _saveGameData.UIRateGameEnabled = true;
    }
}
