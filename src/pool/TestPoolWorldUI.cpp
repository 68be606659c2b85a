/*
 * Drives the world pop-ups and a pooled progress bar from touches, outside published builds and
 * only while the game is playing. The pop-ups are fire-and-forget calls into the game controller,
 * while the bar is held between touches through `_progressBar`. `_cycleStep` decides what the next
 * bar action does, so taking, updating and returning happen in that order when only touches drive
 * them.
 */
#include "pool/TestPoolWorldUI.h"

#include "core/GameController.h"
#include "core/WorldController.h"
#include "platform/device/Input.h"
#include "platform/engine/Random.h"
#include "pool/PoolController.h"
#include "pool/ProgressBarView.h"

namespace {
const glm::vec3 PopUpOffset{0.0f, 1.2f, 0.0f};
const glm::vec3 BarOffset{0.0f, 0.728f, 0.0f};
} // namespace

void TestPoolWorldUI::Update() {
    // A development aid: never in a published build.
    GameController* game = GameController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    if (!game || game->Build() == GameController::BuildType::PublishBuild || !world ||
        !world->GamePlaying()) {
        return;
    }
    // Each touch that begins draws for itself, so two fingers landing in one frame run two
    // actions.
    for (const Touch& touch : Input::Touches()) {
        if (touch.Phase != TouchPhase::Began) {
            continue;
        }
        switch (Random::Range(0, 3)) {
        case 0:
            DisplayTextPopUp();
            break;
        case 1:
            DisplayObjectPopUp();
            break;
        default:
            NextProgressBarStep();
            break;
        }
    }
}

void TestPoolWorldUI::DisplayTextPopUp() {
    if (GameController* game = GameController::Instance.Get()) {
        game->DisplayWorldUIImageAndTextAndPool(&GetSceneObject(), PopUpOffset, "+10");
    }
}

void TestPoolWorldUI::DisplayObjectPopUp() {
    GameController* game = GameController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    if (game && world) {
        game->DisplayWorldUIObjectAndPool(PoolController::PoolType::WorldUIObject,
                                          world->PoolWorldUIContainerRect(), &GetSceneObject(), PopUpOffset,
                                          "Nice!");
    }
}

void TestPoolWorldUI::TakeProgressBar() {
    GameController* game = GameController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    // A bar already held blocks a second take; overwriting the reference would leave the first bar
    // with nobody here to return it.
    if (!game || !world || _progressBar) {
        return;
    }
    SceneObject* bar =
        game->GetWorldUIProgressBarFromPool(PoolController::PoolType::WorldUIProgressBar,
                                            world->PoolWorldUIContainerRect(), &GetSceneObject(), BarOffset);
    ProgressBarView* view = bar ? bar->GetComponent<ProgressBarView>() : nullptr;
    if (!view) {
        return;
    }
    view->SetFollowTargetTargetTransform(&GetSceneObject());
    view->SetFollowTargetTargetBufferPosition(BarOffset);
    view->SetFollowTargetEnabled(true);
    view->SetupProgressBar(_currentHP, _maxHP);
    _progressBar = Ref<ProgressBarView>(view);
}

void TestPoolWorldUI::UpdateProgressBar() {
    if (ProgressBarView* view = _progressBar.Get()) {
        // Half is an integer division: 300 gives 150, and 301 also gives 150. `_currentHP` stays
        // as it was, so the next bar taken starts from it again.
        view->UpdateProgressBar(_maxHP / 2, _maxHP);
    }
}

void TestPoolWorldUI::ReturnProgressBar() {
    ProgressBarView* view = _progressBar.Get();
    PoolController* pools = PoolController::Instance.Get();
    if (view && pools) {
        pools->ReturnPooledObject(PoolController::PoolType::WorldUIProgressBar, &view->GetSceneObject());
    }
    // The reference is dropped even if nothing could be returned, otherwise TakeProgressBar would
    // refuse from then on.
    _progressBar = Ref<ProgressBarView>();
}

void TestPoolWorldUI::NextProgressBarStep() {
    switch (_cycleStep) {
    case 0:
        TakeProgressBar();
        break;
    case 1:
        UpdateProgressBar();
        break;
    default:
        ReturnProgressBar();
        break;
    }
    // The step moves on whether or not its action worked. After a failed take, the update and
    // return find no bar, and the next take tries again.
    _cycleStep = (_cycleStep + 1) % 3;
}

void TestPoolWorldUI::Move(glm::vec2 direction, float dt) {
    GetTransform().SetPosition(GetTransform().Position() + glm::vec3(direction * dt, 0.0f));
}
