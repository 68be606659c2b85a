// The credits page names every library the game links: THIRD_PARTY.md's tables of them and
// the page's text are kept by hand, so a library added to one must reach the other.
#include "ui/UICredits.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The first column of every table row from "## Libraries" up to the tools' table.
std::vector<std::string> LinkedLibraries() {
    std::ifstream in(std::string(CLAWMEADOW_SOURCE_DIR) + "/THIRD_PARTY.md");
    std::vector<std::string> names;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "## Libraries") {
            inside = true;
        } else if (line.rfind("### Tools and tests", 0) == 0 || (inside && line.rfind("## ", 0) == 0)) {
            break;
        } else if (inside && line.rfind("| ", 0) == 0 && line.rfind("| Library", 0) != 0) {
            names.push_back(line.substr(2, line.find(" |", 2) - 2));
        }
    }
    return names;
}

// `name` as a name of its own in `text`: not inside another word, nor a licence in brackets
// ("zlib" the library, not "(zlib)" the licence).
bool Names(const std::string& text, const std::string& name) {
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        bool startOk = at == 0 || (!inWord(text[at - 1]) && text[at - 1] != '(');
        std::size_t end = at + name.size();
        if (startOk && (end == text.size() || !inWord(text[end]))) {
            return true;
        }
    }
    return false;
}

TEST(UICreditsTest, ThePageNamesEveryLibraryOfThirdPartyMd) {
    const std::vector<std::string> libraries = LinkedLibraries();
    ASSERT_GE(libraries.size(), 15u) << "THIRD_PARTY.md's library tables were not found";
    const std::string credits = UICredits::DeveloperContent();
    for (const std::string& library : libraries) {
        EXPECT_TRUE(Names(credits, library)) << library << " is missing from the credits";
    }
    EXPECT_FALSE(Names("SDL2_image (zlib)", "zlib"));
    EXPECT_TRUE(Names("FreeType (FTL) \xC2\xB7 zlib (zlib)", "zlib"));
}
} // namespace
