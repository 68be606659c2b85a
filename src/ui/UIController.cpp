/*
 * Routes between the game's screens. A stack records which screen is on top, and the DisplayUI
 * methods and UIHide switch on that active type to decide which screens to hide and show, refusing
 * moves that make no sense from there. Update turns keys, gamepad buttons and a lost gamepad into
 * the same calls, and a tap on the shared background ends in UIHide too. In this code only PushUI
 * and PopUI change the active type, and only the bottom Display entry is pushed from here.
 * SetScreens has to fill the slots first; an empty one is skipped.
 */
#include "ui/UIController.h"

#include "ads/AdController.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/ui/SafeArea.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"

// Display, Privacy, GameContinue and RateGame get no screen here, which is why the switches below
// treat them apart.
void UIController::SetScreens(const Screens& s) {
    auto put = [this](UIType t, UIScreen* screen) { _screens[static_cast<int>(t)] = Ref<UIScreen>(screen); };
    put(UIType::Game, s.Game);
    put(UIType::MainMenu, s.MainMenu);
    put(UIType::Options, s.Options);
    put(UIType::Credits, s.Credits);
    put(UIType::Shop, s.Shop);
    put(UIType::Mission, s.Mission);
    put(UIType::Pause, s.Pause);
    put(UIType::GameOver, s.GameOver);
    put(UIType::Tutorial, s.Tutorial);
    put(UIType::Confirm, s.Confirm);
    put(UIType::Info, s.Info);
}

UIScreen* UIController::ScreenFor(UIType t) const {
    return _screens[static_cast<int>(t)].Get();
}

::UIGame* UIController::UIGame() const {
    // The casts here and below are unchecked: they rely on SetScreens having put a screen of the
    // matching class in each slot. An empty slot gives null, which callers test.
    return static_cast<::UIGame*>(ScreenFor(UIType::Game));
}
::UIMainMenu* UIController::UIMainMenu() const {
    return static_cast<::UIMainMenu*>(ScreenFor(UIType::MainMenu));
}
::UIOptions* UIController::UIOptions() const {
    return static_cast<::UIOptions*>(ScreenFor(UIType::Options));
}
::UICredits* UIController::UICredits() const {
    return static_cast<::UICredits*>(ScreenFor(UIType::Credits));
}
::UIShop* UIController::UIShop() const {
    return static_cast<::UIShop*>(ScreenFor(UIType::Shop));
}
::UIMission* UIController::UIMission() const {
    return static_cast<::UIMission*>(ScreenFor(UIType::Mission));
}
::UIPause* UIController::UIPause() const {
    return static_cast<::UIPause*>(ScreenFor(UIType::Pause));
}
::UIGameOver* UIController::UIGameOver() const {
    return static_cast<::UIGameOver*>(ScreenFor(UIType::GameOver));
}
::UITutorial* UIController::UITutorial() const {
    return static_cast<::UITutorial*>(ScreenFor(UIType::Tutorial));
}
::UIConfirm* UIController::UIConfirm() const {
    return static_cast<::UIConfirm*>(ScreenFor(UIType::Confirm));
}
::UIInfo* UIController::UIInfo() const {
    return static_cast<::UIInfo*>(ScreenFor(UIType::Info));
}

void UIController::Awake() {
    // The first controller survives scene loads, so a scene that brings its own makes a second
    // one. That one destroys itself and returns before it creates a background or touches the
    // stack.
    if (Instance && Instance.Get() != this) {
        _duplicate = true;
        SceneObject::Destroy(&GetSceneObject());
        return;
    }
    Instance = Ref<UIController>(this);
    DontDestroyOnLoad(*this);

    _uiCanvas = Ref<Canvas>(GetSceneObject().GetComponentInChildren<Canvas>(true));
    // There is no camera the screen canvas renders through: it draws over the world pass.
    if (Canvas* canvas = _uiCanvas.Get(); canvas && _uiBackgroundTemplate) {
        SceneObject* bg =
            SceneObject::Instantiate(_uiBackgroundTemplate, &canvas->GetSceneObject(), "UI Background");
        if (bg) {
            bg->SetName("UI Background");
            _uiBackgroundObject = Ref<SceneObject>(bg);
            _uiBackgroundRect = Ref<RectTransform>(RectOf(bg));
            bg->SetAsFirstSibling();
            if (auto* button = bg->GetComponent<Button>()) {
                // A tap on the background acts like the back key, unless a blocking overlay is
                // active.
                button->OnClick.AddListener([this] { UIBackground(); });
            }
        }
    }
    // Display at the bottom stands for the state at launch, from which the game, the main menu and
    // the info screen may be opened.
    PushUI(UIType::Display);
}

void UIController::OnDestroy() {
    // A duplicate going away must leave the surviving controller registered.
    if (Instance.Get() == this && !_duplicate) {
        Instance.Reset();
    }
}

void UIController::Start() {
    if (_hideAllExceptFirstUIOnLaunch) {
        HideAllUIExceptFirstUI();
    }
    // Runs after the hiding above, which would otherwise move the notice's panel out of view.
    if (SaveTampered()) {
        if (::UIInfo* info = UIInfo()) {
            info->Hacked();
        }
    }
}

// False while there is no save controller. While true, Update ignores back, Escape and Start.
bool UIController::SaveTampered() const {
    return SaveGameController::Instance && SaveGameController::Instance->Hacked();
}

// The space content must keep clear: the safe area plus the ad banner on its edge. With insets of
// 40 at the top and 20 at the bottom, a banner of 50 at the bottom gives 40 and 70. The sum is
// clamped again because the banner can push it past the limit the first clamp kept.
SafeAreaInsets UIController::ContentInsets() {
    SafeAreaInsets in = SafeAreaRect::Clamped(Input::SafeArea());
    if (AdController* ads = AdController::Instance.Get()) {
        bool top = false;
        const float banner = ads->ShownBannerHeight(&top);
        (top ? in.Top : in.Bottom) += banner;
    }
    return SafeAreaRect::Clamped(in);
}

bool UIController::CustomBannerShowing() const {
    return AdController::Instance && AdController::Instance->CustomAdDisplaying();
}

void UIController::Update() {
    // The loss is remembered in a flag because the run may not be able to pause in this very
    // frame; the attempt repeats until the flag clears.
    if (Input::GamepadDisconnected()) {
        _pauseForLostGamepad = true;
    }
    if (_pauseForLostGamepad) {
        PauseForLostGamepad();
    }
    // Escape on a keyboard and B on a gamepad are the back key; Back is a phone's own.
    const bool escape = Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B);
    const bool back = escape || Input::GetKeyDown(KeyCode::Back);
    // A gamepad's Start pauses a run and resumes it; on a desktop (and in a browser)
    // Escape resumes the run it paused. The phone's back key leaves the pause screen alone.
    const bool playing = _activeUI == UIType::Game || _activeUI == UIType::Pause;
    const bool desktop = Application::Platform() == RuntimePlatform::Desktop;
    // UIHide pauses when Game is active and resumes when Pause is. This stands before the banner
    // check, so it also works while a custom banner shows. The return keeps one Escape press from
    // counting a second time as back below.
    if (!SaveTampered() && ((Input::GetGamepadButtonDown(GamepadButton::Start) && playing) ||
                            (escape && desktop && _activeUI == UIType::Pause))) {
        UIHide();
        return;
    }
    if (CustomBannerShowing()) {
        return;
    }
    // Escape on the desktop pause screen never gets this far; it was handled above.
    if (!back || Application::Platform() == RuntimePlatform::IPhone || SaveTampered() ||
        IsBlockingOverlay(_activeUI)) {
        return;
    }
    UIHide();
}

void UIController::PauseForLostGamepad() {
    // A pad that goes away mid-run pauses it, as soon as the run may pause (not while it
    // starts or ends); outside a run there is nothing to pause.
    if (_activeUI != UIType::Game) {
        _pauseForLostGamepad = false;
        return;
    }
    if (::UIPause* p = UIPause()) {
        p->Display(true); // no click: nobody pressed anything
    }
    // Checked again after Display, which may have left the run unpaused. If Game is still active
    // the flag stays set and the next Update tries again; with no pause screen at all it is
    // dropped, or it would retry forever.
    if (_activeUI == UIType::Pause || !UIPause()) {
        _pauseForLostGamepad = false;
    }
}

void UIController::PushUI(UIType activeUI) {
    // Saved before _activeUI is overwritten. From [Display, Game], pushing Pause gives [Display,
    // Game, Pause], with Game as previous and Pause as active.
    _previousUI = _activeUI;
    _uiStack.push_back(activeUI);
    _activeUI = activeUI;
}

// Popping Pause off [Display, Game, Pause] makes Game active and records Pause in
// _previouslyUsedUI. _previousUI is not touched: it still holds what the last push covered.
void UIController::PopUI() {
    _previouslyUsedUI = _activeUI;
    // The bottom entry (Display) stays: it means "nothing shown yet".
    if (_uiStack.size() > 1) {
        _uiStack.pop_back();
    }
    _activeUI = _uiStack.empty() ? UIType::Display : _uiStack.back();
}

void UIController::SetDeviceOrientation(DeviceOrientationType orientation) {
    _deviceOrientationType = orientation;
    if (orientation == DeviceOrientationType::Portrait) {
        SetScalerReferenceResolution(480, 320);
    } else {
        SetScalerReferenceResolution(320, 480);
    }
}

// Overwrites the settings of every scaler found under this object. A match of 0.5 lies halfway
// between fitting the width and fitting the height.
void UIController::SetScalerReferenceResolution(int width, int height) {
    std::vector<CanvasScaler*> scalers;
    GetSceneObject().GetComponentsInChildren(scalers, true);
    for (CanvasScaler* s : scalers) {
        s->UiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->ReferenceResolution = {static_cast<float>(width), static_cast<float>(height)};
        s->MatchWidthOrHeight = 0.5f;
    }
}

// Parks the panels at once, without tweens. The stack and _activeUI stay as they are, so this
// alone does not change which screen counts as active.
void UIController::HideAllUI() {
    std::vector<UIAnimator*> animators;
    if (Canvas* canvas = _uiCanvas.Get()) {
        canvas->GetSceneObject().GetComponentsInChildren(animators);
    }
    for (UIAnimator* a : animators) {
        a->HideUI();
    }
}

void UIController::HideAllUIExceptFirstUI() {
    HideAllUI();
    // Any value other than Game means the main menu. The first screen was parked with the rest and
    // is brought back here, but not pushed; if it is inactive or has no animator, it stays out of
    // view.
    UIScreen* first = _firstUI == FirstUIType::Game ? ScreenFor(UIType::Game) : ScreenFor(UIType::MainMenu);
    if (first && first->GetSceneObject().ActiveInHierarchy() && first->Animator()) {
        first->Animator()->DisplayUI();
    }
}

void UIController::HideAllUIExceptFirstUIOnLaunch() {
    if (_hideAllExceptFirstUIOnLaunch) {
        HideAllUIExceptFirstUI();
    }
}

// Hands the background back to the screen beneath an overlay: with GameOver as previous, it
// becomes the first child of the game-over screen. Over Display there is no screen to take it.
void UIController::SetUIBackgroundToPreviousUI() {
    SceneObject* bg = _uiBackgroundObject.Get();
    if (!bg || _previousUI == UIType::Display) {
        return;
    }
    // These types have no screen to hold the background, so it is detached from its parent and the
    // refusal is logged.
    if (_previousUI == UIType::Privacy || _previousUI == UIType::GameContinue ||
        _previousUI == UIType::RateGame) {
        Debug::Log(BackgroundRefused);
        bg->SetParent(nullptr, false);
        bg->SetAsFirstSibling();
        return;
    }
    if (UIScreen* screen = ScreenFor(_previousUI)) {
        bg->SetParent(&screen->GetSceneObject(), false);
        bg->SetAsFirstSibling();
    }
}

void UIController::RemoveUIBackgroundButtonListeners() {
    if (SceneObject* bg = _uiBackgroundObject.Get()) {
        if (auto* button = bg->GetComponent<Button>()) {
            // Switches the button component off; the listener added in Awake stays attached.
            button->SetEnabled(false);
        }
    }
}

void UIController::UIBackground() {
    if (!IsBlockingOverlay(_activeUI)) {
        UIHide();
    }
}

void UIController::Refuse() const {
    Debug::Log(DisplayRefused);
}

// Goes one step back from the active screen, whatever that means there: a run pauses, the main
// menu asks about quitting, a menu page returns to the main menu. While _uiHideEnabled is false
// nothing happens, not even the click.
void UIController::UIHide() {
    if (!_uiHideEnabled) {
        return;
    }
    PlayButtonClick();
    switch (_activeUI) {
    case UIType::Game:
        if (::UIPause* p = UIPause()) {
            p->Display(true);
        }
        break;
    case UIType::MainMenu:
        if (::UIConfirm* c = UIConfirm()) {
            c->QuitApplication();
        }
        break;
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
        if (UIScreen* s = ScreenFor(_activeUI)) {
            s->Hide(false);
        }
        if (::UIMainMenu* m = UIMainMenu()) {
            m->Display(false);
        }
        break;
    case UIType::Pause:
        if (::UIPause* p = UIPause()) {
            p->Hide(true);
        }
        break;
    case UIType::GameOver:
        // Leaving the game-over screen leads to the game screen, not to the main menu.
        DisplayUIGame();
        break;
    case UIType::Tutorial:
        if (::UITutorial* t = UITutorial()) {
            t->Hide(true);
        }
        break;
    case UIType::Confirm: {
        // Over a screen that itself sits on the background, the background stays there.
        UIType p = _previousUI;
        // Confirm over GameOver gives keep true and Hide(false), so the background remains. Over
        // MainMenu keep is false and the background goes with the dialog.
        bool keep = p == UIType::Pause || p == UIType::GameOver || p == UIType::Tutorial ||
                    p == UIType::RateGame || p == UIType::Info;
        if (::UIConfirm* c = UIConfirm()) {
            c->Hide(!keep);
        }
        break;
    }
    case UIType::Info: {
        UIType p = _previousUI;
        // The same rule as for Confirm, with the two dialogs swapped.
        bool keep = p == UIType::Pause || p == UIType::GameOver || p == UIType::Tutorial ||
                    p == UIType::RateGame || p == UIType::Confirm;
        if (::UIInfo* i = UIInfo()) {
            i->Hide(!keep);
        }
        break;
    }
    case UIType::Display:
    case UIType::Privacy:
    case UIType::GameContinue:
    case UIType::RateGame:
        Debug::Log(HideRefused);
        break;
    }
}

// Reached from launch, the main menu or game over. The click sounds even when the request is then
// refused.
void UIController::DisplayUIGame() {
    PlayButtonClick();
    ::UIGame* game = UIGame();
    switch (_activeUI) {
    case UIType::Display:
        break;
    case UIType::MainMenu:
        if (::UIMainMenu* m = UIMainMenu()) {
            m->Hide(false);
        }
        break;
    case UIType::GameOver:
        // Game over sits on the background, so it is told to take it along; the main menu above is
        // not.
        if (::UIGameOver* g = UIGameOver()) {
            g->Hide(true);
        }
        break;
    default:
        Refuse();
        return;
    }
    if (game) {
        game->Display(false);
    }
}

// Credits, Shop and Mission are refused here; their way back is UIHide.
void UIController::DisplayUIMainMenu() {
    PlayButtonClick();
    switch (_activeUI) {
    case UIType::Display:
        break;
    case UIType::Options:
        if (::UIOptions* o = UIOptions()) {
            o->Hide(false);
        }
        break;
    // Pause and GameOver open over Game, so two screens must go. The upper one goes first, in
    // keeping with the stack, where PopUI removes only the top entry.
    case UIType::Pause:
        if (::UIPause* p = UIPause()) {
            p->Hide(true);
        }
        if (::UIGame* g = UIGame()) {
            g->Hide(false);
        }
        break;
    case UIType::GameOver:
        if (::UIGameOver* o = UIGameOver()) {
            o->Hide(true);
        }
        if (::UIGame* g = UIGame()) {
            g->Hide(false);
        }
        break;
    case UIType::Info:
        return; // nothing, and no log line
    default:
        Refuse();
        return;
    }
    if (::UIMainMenu* m = UIMainMenu()) {
        m->Display(false);
    }
}

namespace {
// Shared by the four pages opened from the main menu. The menu is hidden before the page is shown,
// and anywhere else the request is logged and dropped.
template <typename S>
void FromMainMenu(UIController& c, UIController::UIType active, ::UIMainMenu* menu, S* screen) {
    PlayButtonClick();
    if (active != UIController::UIType::MainMenu) {
        Debug::Log(UIController::DisplayRefused);
        return;
    }
    if (menu) {
        menu->Hide(false);
    }
    if (screen) {
        screen->Display(false);
    }
    (void)c;
}
} // namespace

void UIController::DisplayUIOptions() {
    FromMainMenu(*this, _activeUI, UIMainMenu(), UIOptions());
}
void UIController::DisplayUICredits() {
    FromMainMenu(*this, _activeUI, UIMainMenu(), UICredits());
}
void UIController::DisplayUIShop() {
    FromMainMenu(*this, _activeUI, UIMainMenu(), UIShop());
}
void UIController::DisplayUIMission() {
    FromMainMenu(*this, _activeUI, UIMainMenu(), UIMission());
}

void UIController::DisplayUIPause() {
    PlayButtonClick();
    // Pause only opens over a run, so Game is the entry beneath it that resuming returns to.
    if (_activeUI != UIType::Game) {
        Refuse();
        return;
    }
    if (::UIPause* p = UIPause()) {
        p->Display(true);
    }
}

void UIController::DisplayUIGameOver() {
    PlayButtonClick();
    // The game screen is not hidden here; it stays under the game-over screen until
    // DisplayUIMainMenu hides both.
    if (_activeUI != UIType::Game) {
        Refuse();
        return;
    }
    if (::UIGameOver* g = UIGameOver()) {
        g->Display(true);
    }
}

// Unlike the pause and game-over requests, this one plays no click.
void UIController::DisplayUITutorial() {
    if (_activeUI != UIType::Game) {
        Refuse();
        return;
    }
    if (::UITutorial* t = UITutorial()) {
        t->Display(true);
    }
}

// Plays no click: on the way from the main menu UIHide has already played one. Pause, Tutorial,
// Info and a Confirm already on display are among the states refused.
void UIController::DisplayUIConfirm() {
    switch (_activeUI) {
    case UIType::Game:
    case UIType::MainMenu:
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
    case UIType::GameOver:
        if (::UIConfirm* c = UIConfirm()) {
            c->Display(true);
        }
        break;
    default:
        Refuse();
        break;
    }
}

void UIController::DisplayUIInfo() {
    PlayButtonClick();
    switch (_activeUI) {
    // Allowed so that a notice can come up at launch, before any screen has been pushed.
    case UIType::Display:
    case UIType::Game:
    case UIType::MainMenu:
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
    case UIType::GameOver:
        if (::UIInfo* i = UIInfo()) {
            i->Display(true);
        }
        break;
    // An open question is not covered by a notice; the request is dropped after the click.
    case UIType::Confirm:
        break; // nothing, and no log line
    default:
        Refuse();
        break;
    }
}
