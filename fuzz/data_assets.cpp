// The data assets the game reads at start-up (missions, shop items, tutorial texts, store
// settings, the ads settings, the audio table): any text in their place must be refused or read without a
// crash.
#include "FuzzSupport.h"
#include "audio/AudioAsset.h"
#include "core/DataAssetLoader.h"
#include "platform/engine/Engine.h"
#include "scenes/GameAds.h"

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
    // Clips named by the table are looked up under an empty folder of our own.
    AudioAsset::Load(path, fuzz::DataFolder() + "/no-clips/", nullptr, nullptr, nullptr);
    return 0;
}
