#pragma once
// The screen controller: owns the game's screens, the screen history and the flow rules
// between screens, the shared UI background, the back key and the canvas scaling.
//
// Every switch between screens goes through one of the DisplayUI… operations or UIHide.
// The back key is Escape (and a gamepad's B); a gamepad's Start pauses and resumes a run,
// and a gamepad that goes away mid-run pauses it.
// Each checks the active screen (the top of the history) and either performs the switch
// or refuses it with a fixed log line; the screens themselves push and pop the history
// in their Display and Hide (the screen contract, UIScreen).
//
// Full screens (game, main menu, options, credits, shop, missions) replace one another
// without touching the UI background; overlays (pause, game over, tutorial, confirm,
// info) are shown over the screen they were opened from with the UI background behind
// them, which dims and blocks what lies below.
#include "platform/device/Input.h"
#include "platform/engine/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

#include <vector>

class UIGame;
class UIMainMenu;
class UIOptions;
class UICredits;
class UIShop;
class UIMission;
class UIPause;
class UIGameOver;
class UITutorial;
class UIConfirm;
class UIInfo;
class UIScreen;

class UIController : public Component {
public:
    enum class UIType {
        Display = 0,
        Game = 1,
        Privacy = 2,
        MainMenu = 3,
        Options = 4,
        Credits = 5,
        Shop = 6,
        Mission = 7,
        Pause = 8,
        GameContinue = 9,
        GameOver = 10,
        Tutorial = 11,
        RateGame = 12,
        Confirm = 13,
        Info = 14,
    };
    enum class FirstUIType { MainMenu = 0, Game = 1 };
    enum class DeviceOrientationType { Portrait = 0, Landscape = 1 };

    static inline Ref<UIController> Instance;

    // --- editor-set values (the scene sets them before the controller wakes) ---
    struct Screens {
        ::UIGame* Game = nullptr;
        ::UIMainMenu* MainMenu = nullptr;
        ::UIOptions* Options = nullptr;
        ::UICredits* Credits = nullptr;
        ::UIShop* Shop = nullptr;
        ::UIMission* Mission = nullptr;
        ::UIPause* Pause = nullptr;
        ::UIGameOver* GameOver = nullptr;
        ::UITutorial* Tutorial = nullptr;
        ::UIConfirm* Confirm = nullptr;
        ::UIInfo* Info = nullptr;
    };
    void SetScreens(const Screens& screens);
    void SetUIBackgroundTemplate(TemplatePtr t) { _uiBackgroundTemplate = std::move(t); }
    void SetHideAllExceptFirstUIOnLaunch(bool on) { _hideAllExceptFirstUIOnLaunch = on; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- read by the rest of the game ---
    UIType ActiveUI() const { return _activeUI; }
    UIType PreviousUI() const { return _previousUI; }
    UIType PreviouslyUsedUI() const { return _previouslyUsedUI; }
    const std::vector<UIType>& UIStack() const { return _uiStack; }
    bool UIHideEnabled() const { return _uiHideEnabled; }
    FirstUIType FirstUI() const { return _firstUI; }
    DeviceOrientationType DeviceOrientation() const { return _deviceOrientationType; }
    Canvas* UICanvas() const { return _uiCanvas.Get(); }
    // What the screens, the HUD and the joystick keep clear of, in screen pixels: the
    // device's safe-area insets, and the banner's strip while a banner shows. The world is
    // still drawn under all of it.
    static SafeAreaInsets ContentInsets();
    SceneObject* UIBackgroundObject() const { return _uiBackgroundObject.Get(); }
    RectTransform* UIBackgroundRect() const { return _uiBackgroundRect.Get(); }
    virtual ::UIGame* UIGame() const;
    ::UIMainMenu* UIMainMenu() const;
    ::UIOptions* UIOptions() const;
    ::UICredits* UICredits() const;
    ::UIShop* UIShop() const;
    ::UIMission* UIMission() const;
    virtual ::UIPause* UIPause() const;
    ::UIGameOver* UIGameOver() const;
    virtual ::UITutorial* UITutorial() const;
    ::UIConfirm* UIConfirm() const;
    ::UIInfo* UIInfo() const;
    // The screen component of a kind (null for the kinds without one).
    UIScreen* Screen(UIType t) const { return ScreenFor(t); }

    // --- history and state ---
    void PushUI(UIType activeUI);
    void PopUI();
    void EnableUIHide() { _uiHideEnabled = true; }
    void DisableUIHide() { _uiHideEnabled = false; }
    void SetFirstUI(FirstUIType first) { _firstUI = first; }
    void SetDeviceOrientation(DeviceOrientationType orientation);
    void SetScalerReferenceResolution(int width, int height);
    void HideAllUI();
    void HideAllUIExceptFirstUI();
    void HideAllUIExceptFirstUIOnLaunch();
    void SetUIBackgroundToPreviousUI();
    void RemoveUIBackgroundButtonListeners();
    void UIBackground();
    void UIHide();

    // --- screen switching ---
    void DisplayUIGame();
    void DisplayUIMainMenu();
    void DisplayUIOptions();
    void DisplayUICredits();
    void DisplayUIShop();
    void DisplayUIMission();
    void DisplayUIPause();
    virtual void DisplayUIGameOver();
    void DisplayUITutorial();
    void DisplayUIConfirm();
    void DisplayUIInfo();

    static constexpr const char* DisplayRefused = "The display for this UI is not implemented yet...";
    static constexpr const char* HideRefused = "The hide for this UI is not implemented yet...";
    static constexpr const char* BackgroundRefused =
        "The UI background previous UI is not implemented yet...";

private:
    // Pause, GameContinue, GameOver, Tutorial and RateGame: the background and the back
    // key close nothing there.
    static bool IsBlockingOverlay(UIType t) { return t >= UIType::Pause && t <= UIType::RateGame; }
    UIScreen* ScreenFor(UIType t) const;
    bool SaveTampered() const;
    bool CustomBannerShowing() const;
    void PauseForLostGamepad();
    void Refuse() const;

protected:
    UIType _activeUI = UIType::Display;

private:
    Ref<Canvas> _uiCanvas;
    TemplatePtr _uiBackgroundTemplate;
    Ref<SceneObject> _uiBackgroundObject;
    Ref<RectTransform> _uiBackgroundRect;
    DeviceOrientationType _deviceOrientationType = DeviceOrientationType::Portrait;
    std::vector<UIType> _uiStack;
    UIType _previousUI = UIType::Display;
    UIType _previouslyUsedUI = UIType::Display;
    bool _uiHideEnabled = true;
    bool _hideAllExceptFirstUIOnLaunch = true;
    FirstUIType _firstUI = FirstUIType::MainMenu;
    Ref<UIScreen> _screens[15];
    bool _duplicate = false;
    bool _pauseForLostGamepad = false;
};
