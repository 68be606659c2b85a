#pragma once
// Render tests compare a frame written to a PNG with the picture stored under tests/data/,
// with a small tolerance (font hinting and filtering differ a little between drivers). A
// missing picture is written (and the test skipped) so it can be looked at and committed;
// CLAWMEADOW_UPDATE_PICTURES=1 rewrites them.
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// Share of pixels whose channels differ by more than 40, and the mean difference.
inline void ComparePictures(SDL_Surface* a, SDL_Surface* b, double& badShare, double& mean) {
    long bad = 0;
    double sum = 0.0;
    const int n = a->w * a->h;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(pa[x + k] - pb[x + k]);
                worst = std::max(worst, d);
                sum += d;
            }
            bad += worst > 40 ? 1 : 0;
        }
    }
    badShare = static_cast<double>(bad) / n;
    mean = sum / (3.0 * n);
}

// Compares the PNG at `written` with tests/data/<name>.png (use inside a test).
inline void ExpectLooksAsStored(const std::string& written, const std::string& name) {
    std::string stored = std::string(CLAWMEADOW_TEST_DATA_DIR) + "/" + name + ".png";
    const char* update = std::getenv("CLAWMEADOW_UPDATE_PICTURES");
    if (!std::filesystem::exists(stored) || (update && std::string(update) == "1")) {
        std::filesystem::copy_file(written, stored, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << stored << ": look at it and commit it";
    }
    SDL_Surface* a = IMG_Load(written.c_str());
    SDL_Surface* b = IMG_Load(stored.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    ASSERT_EQ(ca->w, cb->w);
    ASSERT_EQ(ca->h, cb->h);
    double badShare = 0, mean = 0;
    ComparePictures(ca, cb, badShare, mean);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    EXPECT_LT(badShare, 0.005) << "see " << written;
    EXPECT_LT(mean, 2.0) << "see " << written;
}
