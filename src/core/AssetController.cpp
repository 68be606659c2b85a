/*
 * Registers the controller as the shared Instance on waking, then hands out its assets by
 * reference, each passed through Require so that a null pointer ends in an exception, not a
 * dereference.
 */
#include "core/AssetController.h"

#include "core/Registration.h"

namespace {
// The reference borrows from the controller's _assets, which keeps the asset alive.
template <typename T> T& Require(const std::shared_ptr<T>& asset, const char* name) {
    if (!asset) {
        throw MissingDataKeyError(std::string("AssetController has no ") + name +
                                  " (not loaded or not set in the scene)");
    }
    return *asset;
}
} // namespace

void AssetController::Awake() {
    Registration::RegisterAndSurvive(Instance, *this);
}

const AudioAsset& AssetController::AudioAsset() const {
    return Require(_assets.AudioAsset, "AudioAsset");
}
MissionAsset& AssetController::MissionAsset() const {
    return Require(_assets.MissionAsset, "MissionAsset");
}
const ShopItemAsset& AssetController::ShopItemAsset() const {
    return Require(_assets.ShopItemAsset, "ShopItemAsset");
}
const TutorialAsset& AssetController::TutorialAsset() const {
    return Require(_assets.TutorialAsset, "TutorialAsset");
}
