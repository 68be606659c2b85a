#pragma once
// The cross-promotion button of the main menu: another game of the maker, drawn from the
// ad server's list at every run start, never one the player has tapped before (the used
// ids are in the save), opening its store page. It slides in from one screen edge and
// pulses while shown; it shows only on the main menu, never to children, never without
// internet.
//
// The list is fetched once per launch from "/crosspromotion?pid=<this app's id>", once the
// age gate knows the player is thirteen or older; the icon of the drawn game is fetched as
// an image, decoded no larger than the button shows it. Replies are read with the nesting bound, and a
// reply with wrong member types is refused as a whole.
//
// Registration: the first controller sets Instance; every copy lives on and does its work.
#include "animators/Animators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CrossPromotionGameData {
    int Pid = 0;
    std::string ImageURL;
    std::string RedirectURL;
};

struct CrossPromotionData {
    std::vector<CrossPromotionGameData> CrossPromotionGameDataList;
};

class UIMarketingController : public Component {
public:
    enum class CrossPromotionType { Bottom = 0, Left = 1, Right = 2 };

    struct Settings {
        bool CrossPromotionEnabled = true;
        CrossPromotionType Type = CrossPromotionType::Right;
        Ref<SceneObject> BottomObject;
        Ref<SceneObject> LeftObject;
        Ref<SceneObject> RightObject;
    };

    static inline Ref<UIMarketingController> Instance;

    UIMarketingController() = default;
    explicit UIMarketingController(Settings settings);

    void Awake() override;
    void OnDestroy() override;

    void DisplayCrossPromotion();
    void HideCrossPromotion();
    void HideAll() { HideCrossPromotion(); }
    void UpdateCrossPromotionGame() { _updateCrossPromotionGame = true; }
    void CrossPromotionClicked();
    void SetupCrossPromotionGameData();
    void SetupAvailablePidList();

    bool CrossPromotionEnabled() const { return _crossPromotionEnabled; }
    bool CrossPromotionDisplayed() const { return _crossPromotionDisplayed; }
    bool CrossPromotionGameLoaded() const { return _crossPromotionGameLoaded; }
    const std::optional<::CrossPromotionData>& CrossPromotionData() const { return _crossPromotionData; }
    const std::vector<int>& PidList() const { return _pidList; }
    const std::vector<int>& AvailablePidList() const { return _availablePidList; }
    const std::optional<CrossPromotionGameData>& SelectedGame() const {
        return _selectedCrossPromotionGameData;
    }
    RectTransform* CrossPromotionRect() const { return _crossPromotionRect.Get(); }
    SceneObject* CrossPromotionObject() const { return _crossPromotionObject.Get(); }
    CrossPromotionType Type() const { return _crossPromotionType; }

    // The positions of the button along its axis, hidden and shown.
    static float HiddenPosition(CrossPromotionType type);
    static float ShownPosition(CrossPromotionType type);
    // The store address as opened: on iPhone "mt=8" is added where missing.
    static std::string StoreURL(std::string url, bool iPhone);
    // Reads a feed reply; nothing when it is not JSON of the expected shape (logged). A game
    // whose Pid is past int's range is left out, and so is every game after the first
    // MaxGames.
    static std::optional<::CrossPromotionData> ParseReply(std::string_view text);
    // A maker lists a few dozen games; a reply is read in one frame, so it is bounded in
    // bytes and in games.
    static constexpr std::size_t MaxGames = 512;
    static constexpr std::size_t MaxReplyBytes = 64u * 1024u;

private:
    Routine FeedRoutine();
    void TakeGames(const ::CrossPromotionData& data);
    // The icon's side in screen pixels, as the button draws it.
    int IconPixelSide() const;
    Routine GetPNG(CrossPromotionGameData game);
    void Slide(float to, float duration);
    glm::vec2 PositionAt(float along) const;

    bool _crossPromotionEnabled = true;
    CrossPromotionType _crossPromotionType = CrossPromotionType::Right;
    Ref<SceneObject> _crossPromotionBottomObject;
    Ref<SceneObject> _crossPromotionLeftObject;
    Ref<SceneObject> _crossPromotionRightObject;
    bool _crossPromotionDisplayed = false;
    std::vector<int> _pidList;
    std::vector<int> _availablePidList;
    std::optional<CrossPromotionGameData> _selectedCrossPromotionGameData;
    std::optional<::CrossPromotionData> _crossPromotionData;
    bool _crossPromotionGameLoaded = false;
    bool _updateCrossPromotionGame = true;
    std::map<int, CrossPromotionGameData> _crossPromotionGameDataDictionary;
    Ref<SceneObject> _crossPromotionObject;
    Ref<RectTransform> _crossPromotionRect;
    Ref<Image> _crossPromotionIconImage;
    Ref<UIRectPunchScaleAnimator> _uiCrossPromotionRectPunchScaleAnimator;
    Sequence _crossPromotionAnimationSequence;

    int _requestedPid = 0;
    bool _feedRequested = false;
    std::shared_ptr<WebRequest> _iconRequest; // the newest icon download
};
