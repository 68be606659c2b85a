// Which folder of src/ may include which: the one table of the code's dependency
// directions. Each platform folder's header comment says the same in words; this test
// reads every #include "..." under src/ and fails on one that goes the wrong way, so a
// cycle cannot creep back in unnoticed. The platform folders' static libraries
// (CMakeLists.txt, CLAWMEADOW_USES_*) must link down the same layers.
//
// The folders sit in layers, bottom first. A file may include its own folder and any
// folder of a lower layer; folders that share a layer do not include each other, except
// in the game's own layer, whose subsystems reach one another through their controllers.
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Layer {
    std::vector<std::string> Folders;
    bool PeersMayInclude = false;
};

const std::array<Layer, 11> Layers = {{
    {{"platform/codec"}},   // JSON limits, Base64 and URL escaping, UTF-8, SHA-256, the cipher
    {{"platform/device"}},  // the app's log and facts, input, device services, threads
    {{"platform/storage"}}, // files in the data folder and the save writer's thread
    {{"platform/engine"}},  // objects, components, frame order, routines, tweens, time
    {{"platform/render", "platform/physics", "platform/audio"}},
    {{"platform/ui", "platform/net"}}, // the UI toolkit; web requests and the HTML view
    {{"platform/services"}},           // the ads-service stand-in, the ad server's device facts
    {{"util", "diagnostics", "core", "world", "input", "camera", "pool", "progression", "ui", "ads", "audio",
      "animators"},
     true},       // the game's subsystems
    {{"scenes"}}, // composition of the loader and game scenes
    {{"shell"}},  // the desktop and browser shells
    {{"main"}},   // src/main.cpp only wires the shell
}};

// The layer of a folder, or -1 when the table does not know it.
int LayerOf(const std::string& folder) {
    for (std::size_t i = 0; i < Layers.size(); ++i) {
        for (const std::string& f : Layers[i].Folders) {
            if (f == folder) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

// "platform/engine/Engine.h" -> "platform/engine"; "core/GameController.h" -> "core";
// "main.cpp" -> "main". Empty for a path without a folder.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find('/');
    if (slash == std::string::npos) {
        return path == "main.cpp" ? "main" : "";
    }
    std::string first = path.substr(0, slash);
    if (first != "platform") {
        return first;
    }
    std::size_t second = path.find('/', slash + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

// The quoted path of an `#include "..."` line, or "" for any other line. (Hand-parsed:
// std::regex draws false warnings from GCC 12 under the sanitizers' optimisation.)
std::string QuotedInclude(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return "";
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return "";
    }
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') {
        return "";
    }
    std::size_t end = line.find('"', at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

// Why `from` may not include `to`, or "" when it may.
std::string Refusal(const std::string& from, const std::string& to) {
    if (to.empty()) {
        return "names no folder of src/";
    }
    int a = LayerOf(from);
    int b = LayerOf(to);
    if (b < 0) {
        return "includes " + to + ", a folder the table does not know";
    }
    if (from == to || b < a || (a == b && Layers[static_cast<std::size_t>(a)].PeersMayInclude)) {
        return "";
    }
    return a == b ? from + " and " + to + " share a layer: neither includes the other"
                  : from + " sits below " + to + " and may not include it";
}

TEST(IncludeDirectionTest, TheTableReadsAsIntended) {
    const struct {
        const char* From;
        const char* To;
        bool Allowed;
    } cases[] = {
        {"platform/engine", "platform/device", true},
        {"platform/engine", "platform/ui", false},
        {"platform/ui", "platform/services", false},
        {"platform/ui", "platform/net", false},
        {"platform/services", "platform/ui", true},
        {"platform/device", "platform/storage", false},
        {"platform/render", "platform/audio", false},
        {"core", "world", true},
        {"core", "platform/engine", true},
        {"platform/engine", "core", false},
        {"ui", "scenes", false},
        {"scenes", "shell", false},
        {"shell", "scenes", true},
        {"main", "shell", true},
        {"platform/codec", "platform/codec", true},
        {"core", "tools", false},
        {"platform/engine", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(c.From, c.To).empty(), c.Allowed) << c.From << " -> " << c.To;
    }
    EXPECT_EQ(FolderOf("platform/engine/Engine.h"), "platform/engine");
    EXPECT_EQ(FolderOf("ui/UIController.h"), "ui");
    EXPECT_EQ(FolderOf("platform/Engine.h"), "");
    EXPECT_EQ(FolderOf("Engine.h"), "");
    EXPECT_EQ(QuotedInclude("#include \"core/X.h\""), "core/X.h");
    EXPECT_EQ(QuotedInclude("  #  include \"ui/Y.h\" // why"), "ui/Y.h");
    EXPECT_EQ(QuotedInclude("#include <SDL.h>"), "");
    EXPECT_EQ(QuotedInclude("// #include \"core/X.h\""), "");
}

TEST(IncludeDirectionTest, EveryIncludeUnderSrcGoesDownTheLayers) {
    const std::filesystem::path src = std::filesystem::path(CLAWMEADOW_SOURCE_DIR) / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
    std::vector<std::string> wrong;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        ++files;
        const std::string relative = std::filesystem::relative(entry.path(), src).generic_string();
        const std::string from = FolderOf(relative);
        if (LayerOf(from) < 0) {
            wrong.push_back(relative + ": its folder " + (from.empty() ? "(none)" : from) +
                            " is not in the table");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string included = QuotedInclude(line);
            if (included.empty()) {
                continue;
            }
            if (std::string why = Refusal(from, FolderOf(included)); !why.empty()) {
                wrong.push_back(relative + ":" + std::to_string(number) + ": \"" + included + "\": " + why);
            }
        }
    }
    EXPECT_GT(files, 100);
    std::string report;
    for (const std::string& w : wrong) {
        report += "\n  " + w;
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " includes against the layers:" << report;
}

// CMakeLists.txt links each platform folder's library to the folders it uses; each of those
// links must go down the same layers.
TEST(IncludeDirectionTest, ThePlatformLibrariesLinkDownTheLayers) {
    std::ifstream in(std::string(CLAWMEADOW_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string prefix = "set(CLAWMEADOW_USES_";
    std::string line;
    int modules = 0;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0 || line.back() != ')') {
            continue;
        }
        ++modules;
        // "set(CLAWMEADOW_USES_services ui net)" -> "services", then "ui", "net".
        std::istringstream words(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        std::string module;
        words >> module;
        const std::string from = "platform/" + module;
        EXPECT_GE(LayerOf(from), 0) << from;
        for (std::string to; words >> to;) {
            if (to == "\"\"") {
                continue; // uses nothing
            }
            EXPECT_EQ(Refusal(from, "platform/" + to), "") << line;
        }
    }
    EXPECT_EQ(modules, 10) << "a library per platform folder";
}
} // namespace
