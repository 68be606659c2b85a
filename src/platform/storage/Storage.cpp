#include "platform/storage/Storage.h"

#include "platform/device/Application.h"
#include "platform/storage/StorageWriter.h"

#include <SDL.h>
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
std::string& DataPath() {
    static std::string path;
    return path;
}

bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string ResolveDefaultPath() {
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
    if (DataPath().empty()) {
        DataPath() = ResolveDefaultPath();
    }
    return DataPath();
}

void Storage::SetPersistentDataPath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    if (!EnsureFolder(p)) {
        Application::ConsoleLog("Storage - data folder '" + p + "' cannot be created");
    }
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
    StorageWriter::Shared().NotifyWritten();
    return true;
}

bool Storage::AppendText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        return false;
    }
    out << text;
    return static_cast<bool>(out);
}

bool Storage::CreateIfMissing(const std::string& path) {
    if (Exists(path)) {
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.close();
    return Exists(path);
}

bool Storage::Move(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Storage::Remove(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}
