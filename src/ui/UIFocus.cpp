/*
 * Decides which control takes the key and gamepad focus on the active screen, while the event
 * system does the moving. Start hands the event system two callbacks, one for the default control
 * and one for the scope test, and OnDestroy takes them back. Update polls the active screen: it
 * picks the navigation mode, resets the focus when the screen changes, and notes where the player
 * stands on a menu. DefaultFocus tries that note before it falls back to the screen's own
 * preference.
 */
#include "ui/UIFocus.h"

#include "platform/ui/EventSystem.h"
#include "ui/UIScreen.h"

namespace {
using UI = UIController::UIType;

bool IsUnder(const SceneObject* object, const SceneObject* root) {
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == root) {
            return true;
        }
    }
    return false;
}
} // namespace

void UIFocus::Start() {
    EventSystem* es = EventSystem::Current();
    if (!es) {
        return;
    }
    // The callbacks live in the event system, so they hold a Ref and test it: without the
    // component there is no default control and nothing is out of scope.
    Ref<UIFocus> self(this);
    es->FocusDefault = [self]() -> SceneObject* { return self ? self->DefaultFocus() : nullptr; };
    es->FocusScope = [self](const SceneObject& o) { return !self || self->InScope(o); };
    _hooked = true;
}

void UIFocus::OnDestroy() {
    if (EventSystem* es = EventSystem::Current(); es && _hooked) {
        es->FocusDefault = nullptr;
        es->FocusScope = nullptr;
    }
}

bool UIFocus::RemembersFocus(UI screen) {
    // Menus are places a player comes back to; overlays ask afresh each time (a pause
    // screen that opened on "Home" would send a reflex press home).
    return screen == UI::MainMenu || screen == UI::Options || screen == UI::Credits || screen == UI::Shop ||
           screen == UI::Mission;
}

void UIFocus::Update() {
    UIController* ui = UIController::Instance.Get();
    EventSystem* es = EventSystem::Current();
    if (!ui || !es) {
        return;
    }
    const UI active = ui->ActiveUI();
    es->SetNavigationMode(active == UI::Game       ? EventSystem::NavigationMode::Off
                          : active == UI::Tutorial ? EventSystem::NavigationMode::TabOnly
                                                   : EventSystem::NavigationMode::Full);
    // The return matters: the selection may still belong to the screen just left and must not be
    // noted under the new one. _seenScreen forces this step on the first update, whatever _screen
    // starts as.
    if (!_seenScreen || active != _screen) {
        _seenScreen = true;
        _screen = active;
        es->ResetFocus();
        return;
    }
    // Where the player is, on a menu, for when they come back to it.
    SceneObject* selected = es->Selected();
    if (selected && RemembersFocus(active) && es->FocusMarkShown()) {
        _left[static_cast<int>(active)] = Ref<SceneObject>(selected);
    }
}

SceneObject* UIFocus::DefaultFocus() const {
    UIController* ui = UIController::Instance.Get();
    EventSystem* es = EventSystem::Current();
    if (!ui || !es) {
        return nullptr;
    }
    const UI active = ui->ActiveUI();
    if (RemembersFocus(active)) {
        // A noted control may since have gone or been switched off, and then the screen's
        // preferred control is used.
        if (SceneObject* left = _left[static_cast<int>(active)].Get(); left && es->IsNavigable(left)) {
            return left;
        }
    }
    UIScreen* screen = ui->Screen(active);
    return screen ? screen->PreferredFocus() : nullptr;
}

bool UIFocus::InScope(const SceneObject& object) const {
    UIController* ui = UIController::Instance.Get();
    if (!ui) {
        return true;
    }
    if (UIScreen* screen = ui->Screen(ui->ActiveUI());
        screen && IsUnder(&object, &screen->GetSceneObject())) {
        return true;
    }
    // Under another screen: not now. Under none: the canvas's own controls.
    for (int t = 0; t < 15; ++t) {
        UIScreen* other = ui->Screen(static_cast<UI>(t));
        if (other && IsUnder(&object, &other->GetSceneObject())) {
            return false;
        }
    }
    return true;
}
