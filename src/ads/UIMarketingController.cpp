#include "ads/UIMarketingController.h"

#include "ads/AdController.h"
#include "ads/AdServerSettings.h"
#include "ads/AdsPrivacy.h"
#include "ads/CrossPromotion.h"
#include "audio/AudioController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "platform/render/Render.h"
#include "ui/UIController.h"
#include "util/ListExtension.h"

#include <algorithm>

namespace {
bool InternetReachable() {
    return Platform::InternetReachability() != NetworkReachability::NotReachable;
}
bool OnIPhone() {
    return Application::Platform() == RuntimePlatform::IPhone;
}
int ThisAppsPid() {
    // The app's product id on the maker's ad platform, as the ad controller knows it.
    if (AdController* ads = AdController::Instance.Get()) {
        return OnIPhone() ? ads->IOSLumericId() : ads->AndroidLumericId();
    }
    const AdServerSettings& s = AdServerSettings::Current();
    return OnIPhone() ? s.IOSLumericId : s.AndroidLumericId;
}
} // namespace

UIMarketingController::UIMarketingController(Settings settings)
    : _crossPromotionEnabled(settings.CrossPromotionEnabled), _crossPromotionType(settings.Type),
      _crossPromotionBottomObject(settings.BottomObject), _crossPromotionLeftObject(settings.LeftObject),
      _crossPromotionRightObject(settings.RightObject) {}

void UIMarketingController::Awake() {
    Registration::RegisterFirstDestroyNone(Instance, *this);
    Ref<SceneObject> buttons[3] = {_crossPromotionBottomObject, _crossPromotionLeftObject,
                                   _crossPromotionRightObject};
    for (auto& b : buttons) {
        if (b) {
            b->SetActive(false);
        }
    }
    int index = static_cast<int>(_crossPromotionType);
    _crossPromotionObject = buttons[index];
    if (!_crossPromotionObject) {
        Debug::LogError("UIMarketingController - no button for the chosen cross-promotion position");
        return;
    }
    _crossPromotionObject->SetActive(true);
    _crossPromotionRect = Ref<RectTransform>(_crossPromotionObject->GetComponent<RectTransform>());
    Slide(HiddenPosition(_crossPromotionType), 0.0f);
    if (auto* promotion = _crossPromotionObject->GetComponent<CrossPromotion>()) {
        _crossPromotionIconImage = Ref<Image>(promotion->IconImage());
    }
    _uiCrossPromotionRectPunchScaleAnimator =
        Ref<UIRectPunchScaleAnimator>(_crossPromotionObject->GetComponent<UIRectPunchScaleAnimator>());
    SetupCrossPromotionGameData();
}

void UIMarketingController::OnDestroy() {
    _crossPromotionAnimationSequence.Kill();
    if (Instance.Get() == this) {
        Instance = Ref<UIMarketingController>();
    }
}

float UIMarketingController::HiddenPosition(CrossPromotionType type) {
    switch (type) {
    case CrossPromotionType::Bottom:
    case CrossPromotionType::Left:
        return -85.0f;
    case CrossPromotionType::Right:
        return 85.0f;
    }
    return 0.0f;
}

float UIMarketingController::ShownPosition(CrossPromotionType type) {
    switch (type) {
    case CrossPromotionType::Bottom:
        return 24.0f;
    case CrossPromotionType::Left:
        return 8.0f;
    case CrossPromotionType::Right:
        return -8.0f;
    }
    return 0.0f;
}

glm::vec2 UIMarketingController::PositionAt(float along) const {
    glm::vec2 p = _crossPromotionRect ? _crossPromotionRect->AnchoredPosition() : glm::vec2(0.0f);
    if (_crossPromotionType == CrossPromotionType::Bottom) {
        p.y = along;
    } else {
        p.x = along;
    }
    return p;
}

void UIMarketingController::Slide(float to, float duration) {
    _crossPromotionAnimationSequence.Kill();
    if (!_crossPromotionRect) {
        return;
    }
    RectTransform* rect = _crossPromotionRect.Get();
    if (duration <= 0.0f) {
        // At once: the sequence of length 0 would only land at the next update.
        rect->SetAnchoredPosition(PositionAt(to));
        return;
    }
    _crossPromotionAnimationSequence = Sequence::Create();
    _crossPromotionAnimationSequence
        .Append(Tween::To([rect] { return rect->AnchoredPosition(); },
                          [rect](glm::vec2 p) { rect->SetAnchoredPosition(p); }, PositionAt(to), duration)
                    .SetEase(Ease::OutBack))
        .SetLink(rect->GetSceneObject());
}

void UIMarketingController::SetupCrossPromotionGameData() {
    // An ad server must be configured (the game's start-up reads its settings).
    if (InternetReachable() && !AdServerSettings::Current().ServerURL.empty()) {
        StartRoutine(FeedRoutine());
    }
}

std::optional<::CrossPromotionData> UIMarketingController::ParseReply(std::string_view text) {
    auto parsed = BoundedJson::Parse(text, BoundedJson::Options{.MaxDepth = 8});
    if (!parsed.Ok()) {
        Debug::LogWarning("UIMarketingController - cross-promotion reply refused: " +
                          BoundedJson::Describe(parsed.Error, 8));
        return std::nullopt;
    }
    const nlohmann::json& root = parsed.Value;
    auto refuse = [](const char* why) {
        Debug::LogWarning(std::string("UIMarketingController - cross-promotion reply refused: ") + why);
        return std::nullopt;
    };
    if (!root.is_object()) {
        return refuse("not an object");
    }
    ::CrossPromotionData data;
    auto list = root.find("CrossPromotionGameDataList");
    if (list == root.end() || list->is_null()) {
        return data;
    }
    if (!list->is_array()) {
        return refuse("CrossPromotionGameDataList is not a list");
    }
    for (const auto& entry : *list) {
        if (!entry.is_object()) {
            return refuse("a game is not an object");
        }
        CrossPromotionGameData game;
        if (auto pid = entry.find("Pid"); pid != entry.end()) {
            if (!pid->is_number_integer()) {
                return refuse("Pid is not a whole number");
            }
            game.Pid = pid->get<int>();
        }
        for (auto [name, into] :
             {std::pair{"ImageURL", &game.ImageURL}, std::pair{"RedirectURL", &game.RedirectURL}}) {
            if (auto v = entry.find(name); v != entry.end()) {
                if (!v->is_string()) {
                    return refuse("an address is not text");
                }
                *into = v->get<std::string>();
            }
        }
        data.CrossPromotionGameDataList.push_back(std::move(game));
    }
    return data;
}

Routine UIMarketingController::FeedRoutine() {
    _requestedPid = ThisAppsPid();
    auto request = WebRequest::Get(AdServerSettings::Current().CrossPromotionURL(_requestedPid));
    co_await WebRequest::Wait(request);
    // Only a complete answer is read: a reply cut off at the size cap is no list.
    if (request->GetResult() == WebRequest::Result::Success) {
        _crossPromotionData = ParseReply(request->Text());
        if (_crossPromotionData) {
            for (const auto& game : _crossPromotionData->CrossPromotionGameDataList) {
                if (_crossPromotionGameDataDictionary.count(game.Pid) == 0) {
                    ListExtension::AddToFront(_pidList, game.Pid);
                    _crossPromotionGameDataDictionary.emplace(game.Pid, game);
                }
            }
            std::sort(_pidList.begin(), _pidList.end());
            std::erase(_pidList, _requestedPid);
            SetupAvailablePidList();
        }
    }
    HideCrossPromotion();
}

void UIMarketingController::SetupAvailablePidList() {
    _availablePidList.clear();
    const std::vector<int>* used = nullptr;
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        used = &save->SaveGameData().CrossPromotionUsedPidList;
    }
    for (int pid : _pidList) {
        bool isUsed = used && std::find(used->begin(), used->end(), pid) != used->end();
        bool seen =
            std::find(_availablePidList.begin(), _availablePidList.end(), pid) != _availablePidList.end();
        if (!isUsed && !seen) {
            _availablePidList.push_back(pid);
        }
    }
}

void UIMarketingController::HideCrossPromotion() {
    Slide(HiddenPosition(_crossPromotionType), 0.0f);
    if (_uiCrossPromotionRectPunchScaleAnimator) {
        _uiCrossPromotionRectPunchScaleAnimator->StopAnimation();
    }
    if (_availablePidList.empty()) {
        return;
    }
    if (_updateCrossPromotionGame) {
        _crossPromotionGameLoaded = false;
        _updateCrossPromotionGame = false;
        int pid = ListExtension::GetRandomItem(_availablePidList);
        if (auto it = _crossPromotionGameDataDictionary.find(pid);
            it != _crossPromotionGameDataDictionary.end()) {
            _selectedCrossPromotionGameData = it->second;
        }
        if (_selectedCrossPromotionGameData) {
            StartRoutine(GetPNG(*_selectedCrossPromotionGameData));
        }
    }
    _crossPromotionDisplayed = false;
    if (_crossPromotionObject) {
        _crossPromotionObject->SetActive(false);
    }
}

Routine UIMarketingController::GetPNG(CrossPromotionGameData game) {
    auto request = WebRequest::Get(game.ImageURL, WebRequest::Kind::Image);
    _iconRequest = request;
    co_await WebRequest::Wait(request);
    if (_iconRequest != request) {
        co_return; // a newer draw has started its own download
    }
    _iconRequest.reset();
    if (request->GetResult() != WebRequest::Result::Success) {
        // Also a reply that is no image or is too large: the button stays hidden.
        HideCrossPromotion();
        co_return;
    }
    if (_crossPromotionIconImage) {
        static int generation = 0;
        if (const SpritePtr& old = _crossPromotionIconImage->GetSprite(); old && old->Pixels) {
            if (TextureCache* cache = RenderSystem::Get().Textures()) {
                cache->Release(old->Key);
            }
        }
        std::vector<std::uint8_t> pixels = request->Pixels();
        _crossPromotionIconImage->SetSprite(
            Sprite::FromPixels("cross-promotion-icon-" + std::to_string(++generation), std::move(pixels),
                               request->Width(), request->Height()));
    }
    _crossPromotionGameLoaded = true;
}

void UIMarketingController::DisplayCrossPromotion() {
    if (!_crossPromotionEnabled || !InternetReachable() ||
        AdsPrivacy::CurrentAgeRange() == AgeRangeType::YoungerThanThirteen || _availablePidList.empty() ||
        !_selectedCrossPromotionGameData) {
        return;
    }
    int pid = _selectedCrossPromotionGameData->Pid;
    if (std::find(_availablePidList.begin(), _availablePidList.end(), pid) == _availablePidList.end() ||
        pid < 1) {
        return;
    }
    UIController* screens = UIController::Instance.Get();
    if (!screens || screens->ActiveUI() != UIController::UIType::MainMenu) {
        return;
    }
    if (_crossPromotionObject) {
        _crossPromotionObject->SetActive(true);
    }
    Slide(ShownPosition(_crossPromotionType), 0.4f);
    if (_uiCrossPromotionRectPunchScaleAnimator) {
        _uiCrossPromotionRectPunchScaleAnimator->StartAnimation();
    }
    _crossPromotionDisplayed = true;
}

std::string UIMarketingController::StoreURL(std::string url, bool iPhone) {
    if (!iPhone || url.empty() || url.find("mt=8") != std::string::npos) {
        return url;
    }
    if (url.find('&') != std::string::npos) {
        if (auto at = url.find("&utm_campaign"); at != std::string::npos) {
            url.replace(at, 13, "?mt=8&utm_campaign");
        }
        return url;
    }
    return url + "?mt=8";
}

void UIMarketingController::CrossPromotionClicked() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    }
    if (!_selectedCrossPromotionGameData) {
        return;
    }
    int pid = _selectedCrossPromotionGameData->Pid;
    std::erase(_availablePidList, pid);
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().CrossPromotionUsedPidList.push_back(pid);
        save->SaveGame();
    }
    Platform::OpenURL(StoreURL(_selectedCrossPromotionGameData->RedirectURL, OnIPhone()));
    _updateCrossPromotionGame = true;
    HideCrossPromotion();
}
