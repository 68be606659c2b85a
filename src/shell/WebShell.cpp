#include "shell/WebShell.h"

#include "core/GameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/device/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/storage/StorageWriter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIController.h"
#include "ui/UIViewScore.h"

const char* WebStateName() {
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return "loading";
    }
    switch (screens->ActiveUI()) {
    case UIController::UIType::Display:
        return "loading";
    case UIController::UIType::Game:
        return "run";
    case UIController::UIType::Privacy:
        return "privacy";
    case UIController::UIType::MainMenu:
        return "menu";
    case UIController::UIType::Options:
        return "options";
    case UIController::UIType::Credits:
        return "credits";
    case UIController::UIType::Shop:
        return "shop";
    case UIController::UIType::Mission:
        return "missions";
    case UIController::UIType::Pause:
        return "pause";
    case UIController::UIType::GameContinue:
        return "continue";
    case UIController::UIType::GameOver:
        return "gameover";
    case UIController::UIType::Tutorial:
        return "tutorial";
    case UIController::UIType::RateGame:
        return "rate";
    case UIController::UIType::Confirm:
        return "confirm";
    case UIController::UIType::Info:
        return "info";
    }
    return "loading";
}

int WebShownScore() {
    GameController* game = GameController::Instance.Get();
    UIViewScore* view = game ? game->ScoreView() : nullptr;
    return view ? view->Shown() : 0;
}

namespace {
// A rectangle's screen box from the top left (screen pixels count upwards, the page's
// downwards): x, y, width, height.
void TopDownBox(const RectTransform& rect, float screenHeight, float out[4]) {
    glm::vec2 c[4];
    rect.GetScreenCorners(c);
    glm::vec2 lo = c[0], hi = c[0];
    for (glm::vec2 p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out[0] = lo.x;
    out[1] = screenHeight - hi.y;
    out[2] = hi.x - lo.x;
    out[3] = hi.y - lo.y;
}
} // namespace

WebTapTargets WebTargets() {
    WebTapTargets t;
    const float height = static_cast<float>(Input::ScreenHeight());
    UIController* screens = UIController::Instance.Get();
    if (screens && screens->ActiveUI() == UIController::UIType::MainMenu) {
        // Looked up once: the page asks every frame.
        static Ref<RectTransform> play;
        if (!play.Get()) {
            SceneObject* menu = SceneObject::Find("UI Main Menu");
            SceneObject* button = menu ? menu->FindInChildren("Play") : nullptr;
            play = Ref<RectTransform>(button ? button->GetComponent<RectTransform>() : nullptr);
        }
        if (const RectTransform* rect = play.Get(); rect && rect->GetSceneObject().ActiveInHierarchy()) {
            float box[4];
            TopDownBox(*rect, height, box);
            t.PlayShown = true;
            t.PlayX = box[0];
            t.PlayY = box[1];
            t.PlayWidth = box[2];
            t.PlayHeight = box[3];
        }
    }
    // Only the active screen's fields: a screen hidden behind another keeps its own.
    if (screens && screens->ActiveUI() == UIController::UIType::Privacy) {
        for (InputField* field : InputField::EnabledFields()) {
            auto* rect = field->GetSceneObject().GetComponent<RectTransform>();
            if (t.FieldCount == WebTapTargets::MaxFields || !rect || !field->IsInteractable()) {
                continue;
            }
            float* f = t.Fields + 5 * t.FieldCount++;
            TopDownBox(*rect, height, f);
            f[4] = field->WantedKeyboard() == KeyboardKind::Number ? 1.0f : 0.0f;
        }
    }
    if (InputController* input = InputController::Instance.Get()) {
        const TessikJoystick* stick = input->Joystick(0);
        if (stick && stick->Configuration() && stick->GetSceneObject().ActiveInHierarchy()) {
            t.JoystickShown = true;
            t.JoystickX = stick->Center().x;
            t.JoystickY = height - stick->Center().y;
            // The base as drawn: its size is a diameter in UI units.
            t.JoystickRadius =
                stick->Configuration()->BaseRadius * TessikJoystick::CanvasScaleFactor() * 0.5f;
        }
    }
    return t;
}

#ifdef __EMSCRIPTEN__
namespace {
std::function<void(bool)>& VisibilityHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

void Persist() {
    // The page's side (one sync at a time, a further one queued) is in web/pre.js.
    EM_ASM({ Module.clawmeadowPersist(); });
}
} // namespace

void PersistSavesAfterEachWrite() {
    StorageWriter::Shared().SetAfterWriteHook(Persist);
}

void SetWebVisibilityHandler(std::function<void(bool hidden)> handler) {
    VisibilityHandler() = std::move(handler);
}

// Called by web/pre.js on visibilitychange and pagehide, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_page_visibility(int hidden) {
    if (VisibilityHandler()) {
        VisibilityHandler()(hidden != 0);
    }
    if (hidden) {
        Persist();
    }
}

void PublishWebState() {
    static const char* lastState = nullptr;
    static int lastScore = -1;
    static WebTapTargets lastTargets;
    const char* state = WebStateName();
    int score = WebShownScore();
    const WebTapTargets targets = WebTargets();
    if (targets != lastTargets) {
        lastTargets = targets;
        // The page's side (screen pixels to CSS pixels) is in web/pre.js.
        EM_ASM({ Module.clawmeadowTargets($0, $1, $2, $3, $4, $5, $6, $7, $8); }, targets.PlayShown,
               targets.PlayX, targets.PlayY, targets.PlayWidth, targets.PlayHeight, targets.JoystickShown,
               targets.JoystickX, targets.JoystickY, targets.JoystickRadius);
        EM_ASM({ Module.clawmeadowFields($0, $1); }, targets.FieldCount, targets.Fields);
    }
    if (state == lastState && score == lastScore) {
        return;
    }
    lastState = state;
    lastScore = score;
    // The page's side is in web/pre.js.
    EM_ASM({ Module.clawmeadowPublish(UTF8ToString($0), $1); }, state, score);
}

void EndWebRun() {
    StorageWriter::Shared().Flush();
    Persist();
    EM_ASM({ Module.clawmeadowEnded(); });
}
#endif
