// Warmed rasters without worker threads (the browser build): the main thread rasterises
// one file per pump, and the raster then serves and stands in as the worker's would.
#include "platform/device/WorkerThreads.h"
#include "platform/render/Render.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
TEST(TextureCacheBackgroundTest, WithoutWorkerThreadsEachPumpRasterisesOneFile) {
    WorkerThreads::SetAvailableForTests(false);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        TextureCache cache(renderer);
        cache.Prewarm("art/ant_0.svg", 96, 96);
        cache.Prewarm("art/bee_0.svg", 96, 96);
        EXPECT_EQ(cache.BackgroundPending(), 2u);
        cache.PumpBackground();
        EXPECT_EQ(cache.BackgroundPending(), 1u);
        // The warmed raster stands in for a smaller size of the same file at once.
        const Texture* standIn = cache.Svg("art/ant_0.svg", 48, 48);
        ASSERT_NE(standIn, nullptr);
        EXPECT_EQ(standIn->Width, 96);
        cache.PumpBackground();
        cache.PumpBackground();
        EXPECT_EQ(cache.BackgroundPending(), 0u);
        const Texture* exact = cache.Svg("art/ant_0.svg", 48, 48);
        ASSERT_NE(exact, nullptr);
        EXPECT_EQ(exact->Width, 48);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    WorkerThreads::SetAvailableForTests(true);
}
} // namespace
