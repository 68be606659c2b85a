/*
 * Turns the game's live state into what a web page needs: a fixed word for the active screen and
 * the score on show. In an Emscripten build it pushes the pair to the page when either changes,
 * and asks the page to persist after storage writes, when the page is hidden and when a run ends.
 * The visibility handler is kept here, and the page's script calls in between frames.
 */
#include "scenes/WebShell.h"

#include "core/GameController.h"
#include "platform/StorageWriter.h"
#include "ui/UIController.h"
#include "ui/UIViewScore.h"

// The words are string literals, so the pointer stays valid for the program's whole life and
// PublishWebState can keep it without copying.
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
    // Reached only by a value that no case names; the switch has no default, so a compiler can
    // warn when a new screen lacks a word.
    return "loading";
}

// Gives 0 while the controller or its score view does not exist yet.
int WebShownScore() {
    GameController* game = GameController::Instance.Get();
    UIViewScore* view = game ? game->ScoreView() : nullptr;
    return view ? view->Shown() : 0;
}

#ifdef __EMSCRIPTEN__
namespace {
// A function-local static is built on first use, so a page event arriving before a handler is set
// finds an empty function and skips the call.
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
    // The handler runs before Persist, so what it has written by the time it returns is there for
    // the sync.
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
    const char* state = WebStateName();
    int score = WebShownScore();
    // States are compared by pointer, which works because they are literals; two equal words at
    // different addresses would cost only one extra publish. The null start value makes the first
    // call publish whatever the score is.
    if (state == lastState && score == lastScore) {
        return;
    }
    lastState = state;
    lastScore = score;
    // The page's side is in web/pre.js.
    EM_ASM({ Module.clawmeadowPublish(UTF8ToString($0), $1); }, state, score);
}

void EndWebRun() {
    // Pending saves must be flushed before Persist, and the page hears of the end last.
    StorageWriter::Shared().Flush();
    Persist();
    EM_ASM({ Module.clawmeadowEnded(); });
}
#endif
