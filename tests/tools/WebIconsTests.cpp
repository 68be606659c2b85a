// The browser build's icons: the committed pictures in web/icons/ are what the tool draws
// from the logo today, and each shape keeps what a phone does with it (a maskable icon is
// cut to a circle of 80 %, a rounded one shows its clear corners).
#include "WebIcons.h"

#include <SDL_image.h>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {
std::string Logo() {
    std::ifstream in(std::string(CLAWMEADOW_SOURCE_DIR) + "/assets/art/logo.svg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Uint8* Pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

TEST(WebIconsTest, TheCommittedIconsAreWhatTheLogoDraws) {
    const std::string logo = Logo();
    ASSERT_FALSE(logo.empty());
    for (const WebIcon& icon : WebIcons()) {
        SDL_Surface* drawn = DrawWebIcon(logo, icon);
        ASSERT_NE(drawn, nullptr) << icon.File << ": " << SDL_GetError();
        const std::string path = std::string(CLAWMEADOW_SOURCE_DIR) + "/web/icons/" + icon.File;
        SDL_Surface* stored = IMG_Load(path.c_str());
        EXPECT_NE(stored, nullptr) << path;
        EXPECT_TRUE(SamePicture(drawn, stored)) << path << " is stale: run scripts/web-icons";
        SDL_FreeSurface(stored);
        SDL_FreeSurface(drawn);
    }
}

TEST(WebIconsTest, EachShapeFillsWhatAPhoneShows) {
    const std::string logo = Logo();
    for (const WebIcon& icon : WebIcons()) {
        SDL_Surface* s = DrawWebIcon(logo, icon);
        ASSERT_NE(s, nullptr) << icon.File;
        ASSERT_EQ(s->w, icon.Size);
        const int n = icon.Size;
        const Uint8* corner = Pixel(s, 0, 0);
        const Uint8* middle = Pixel(s, n / 2, n / 2);
        EXPECT_EQ(middle[3], 255) << icon.File << ": the creature's shell in the middle";
        switch (icon.Kind) {
        case WebIcon::Shape::Rounded:
        case WebIcon::Shape::Bare:
            EXPECT_EQ(corner[3], 0) << icon.File << ": clear corners";
            break;
        case WebIcon::Shape::FullBleed: {
            EXPECT_EQ(corner[3], 255) << icon.File << ": the meadow to the edges";
            // Outside the middle circle of 80 % there is only the meadow's green.
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
                    const Uint8* p = Pixel(s, x, y);
                    if (r > 0.4 * n) {
                        ASSERT_TRUE(p[1] > p[0] && p[1] > p[2] && p[3] == 255)
                            << icon.File << ": not meadow at " << x << "," << y;
                    }
                }
            }
            break;
        }
        }
        SDL_FreeSurface(s);
    }
}
} // namespace
