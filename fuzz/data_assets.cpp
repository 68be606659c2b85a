// The data assets the game reads at start-up (missions, shop items, tutorial texts, store
// settings, the ads settings, the ad server's settings, the world's sizes, the audio
// table): any text in their place must be refused or read without a crash, and what is
// read stays within its limits.
#include "FuzzSupport.h"
#include "ads/AdServerSettings.h"
#include "audio/AudioAsset.h"
#include "core/DataAssetLoader.h"
#include "platform/engine/Engine.h"
#include "scenes/GameAds.h"
#include "scenes/GameWorld.h"

#include <cmath>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    const std::string path = fuzz::DataFolder() + "/asset.json";
    if (!Storage::WriteAllTextAtomic(path, std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    DataAssetLoader::LoadMissionAsset(path);
    DataAssetLoader::LoadShopItemAsset(path);
    DataAssetLoader::LoadTutorialAsset(path);
    DataAssetLoader::LoadStoreSettings(path);
    LoadAdsSettings(path);
    AdServerSettings::Load(path);
    const WorldTuning world = LoadWorldTuning(path);
    for (const glm::ivec2& range : {world.Flowers, world.Grass, world.Trees, world.Rocks, world.Bushes}) {
        FUZZ_CHECK(range.x >= 0 && range.y >= 0 && range.x <= WorldTuning::MaxFlowers &&
                   range.y <= WorldTuning::MaxFlowers);
    }
    for (float end : {world.WorldWidth.x, world.WorldWidth.y, world.WorldHeight.x, world.WorldHeight.y}) {
        FUZZ_CHECK(std::isfinite(end) && std::fabs(end) <= WorldTuning::MaxExtent);
    }
    // Clips named by the table are looked up under an empty folder of our own.
    AudioAsset::Load(path, fuzz::DataFolder() + "/no-clips/", nullptr, nullptr, nullptr);
    return 0;
}
