#pragma once
// The one place through which run-time code reaches the data assets (pattern B: it only
// registers and survives). The assets are editor-set: the scene gives them to the
// controller when it builds it (scenes/GameScene.cpp reads them from assets/data/).
//
// The accessors return the asset itself; a scene without one is an authoring error, so
// they throw MissingDataKeyError, which ends the calling operation with a log line.
#include "core/DataAssets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>

class AudioAsset; // the audio helper's asset; given to the controller once it exists

class AssetController : public Component {
public:
    struct Assets {
        std::shared_ptr<const ::AudioAsset> AudioAsset;
        std::shared_ptr<::MissionAsset> MissionAsset;
        std::shared_ptr<const ::ShopItemAsset> ShopItemAsset;
        std::shared_ptr<const ::TutorialAsset> TutorialAsset;
    };

    static inline Ref<AssetController> Instance;

    explicit AssetController(Assets assets) : _assets(std::move(assets)) {}

    void Awake() override;

    const ::AudioAsset& AudioAsset() const;
    ::MissionAsset& MissionAsset() const;
    const ::ShopItemAsset& ShopItemAsset() const;
    const ::TutorialAsset& TutorialAsset() const;

private:
    Assets _assets;
};
