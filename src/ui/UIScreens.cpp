/*
 * Runs the show and hide steps common to the screens, and the work that the HUD, main menu, pause
 * and game-over screens add to them. A screen calls ContractDisplay or ContractHide first, which
 * animates it and keeps the screen history, and then does its own part. The screens meet through
 * shared controllers: the HUD starts a run and follows the mission state, pause and game over stop
 * and restart game time, game over records the score, and the main menu clears the world a run
 * left behind. Those controllers are looked up at each use, and a missing one skips only the step
 * that needs it.
 */
#include "ui/UIScreens.h"

#include "animators/Animators.h"
#include "audio/AudioController.h"
#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/NumberFormat.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "progression/MissionController.h"
#include "ui/ScreenAds.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "util/ColorExtension.h"
#include "util/ListExtension.h"
#include "world/PlayerController.h"

#include <charconv>

void PlayButtonClick() {
    // The sink is called whether or not there is an audio controller, so clicks can be observed in
    // a scene without sound.
    if (ButtonClickSinkForTests) {
        ButtonClickSinkForTests();
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    }
}

void UIScreen::Awake() {
    // The animator may be null. A screen without one still keeps the history, it just does not
    // animate. An override of Awake has to call this one, or the animations stay off.
    _uiAnimator = GetSceneObject().GetComponent<UIAnimator>();
}

void UIScreen::SetFocusOrder(std::vector<Selectable*> order) {
    _focusOrder.clear();
    for (Selectable* s : order) {
        // Held as Refs because the controls may go away before the screen does. PreferredFocus
        // skips empty entries.
        _focusOrder.emplace_back(s);
    }
}

SceneObject* UIScreen::PreferredFocus() const {
    EventSystem* es = EventSystem::Current();
    for (const Ref<Selectable>& s : _focusOrder) {
        if (es && s && es->IsNavigable(&s->GetSceneObject())) {
            return &s->GetSceneObject();
        }
    }
    return nullptr;
}

SceneObject* UIScreen::FirstNavigable(std::initializer_list<Selectable*> order) {
    EventSystem* es = EventSystem::Current();
    for (Selectable* s : order) {
        if (es && s && es->IsNavigable(&s->GetSceneObject())) {
            return &s->GetSceneObject();
        }
    }
    return nullptr;
}

void UIScreen::ContractDisplay(bool displayUIBackground) {
    if (_uiAnimator) {
        if (displayUIBackground) {
            _uiAnimator->DisplayBackgroundAnimation();
        }
        _uiAnimator->DisplayAnimation();
    }
    // The history entry is made even without an animator, because ActiveUI and the way back depend
    // on it. Each Display therefore needs its matching Hide.
    if (UIController* c = UIController::Instance.Get()) {
        c->PushUI(ScreenType());
    }
}

void UIScreen::ContractHide(bool hideUIBackground) {
    UIController* c = UIController::Instance.Get();
    if (_uiAnimator) {
        if (hideUIBackground) {
            _uiAnimator->HideBackgroundAnimation();
        } else if (c) {
            // This has to come before PopUI: the background is handed over while this screen is
            // still on top of the history and the one below is the previous one.
            c->SetUIBackgroundToPreviousUI();
        }
        _uiAnimator->HideAnimation();
    }
    if (c) {
        c->PopUI();
    }
}

void UIScreen::Display(bool displayUIBackground) {
    ContractDisplay(displayUIBackground);
}

void UIScreen::Hide(bool hideUIBackground) {
    ContractHide(hideUIBackground);
}

void UIGame::SetParts(const Parts& parts) {
    _pauseButton = Ref<Button>(parts.PauseButton);
    _missionContentText = Ref<Text>(parts.MissionContentText);
    _missionCurrentCounterText = Ref<Text>(parts.MissionCurrentCounterText);
    _missionMaxCounterText = Ref<Text>(parts.MissionMaxCounterText);
    _missionCompleteText = Ref<Text>(parts.MissionCompleteText);
    SceneObject* notice = parts.MissionCompleteObject;
    // Without an object of its own, the notice is shown and hidden through its label's object.
    if (!notice && parts.MissionCompleteText) {
        notice = &parts.MissionCompleteText->GetSceneObject();
    }
    _missionCompleteObject = Ref<SceneObject>(notice);
    CaptureParts();
}

void UIGame::SetRewardBasedVideoAdCurrencyButtonObject(SceneObject* control) {
    _rewardBasedVideoAdCurrencyButtonObject = Ref<SceneObject>(control);
    // The control starts out visible, as it should be while the HUD is closed. Display switches it
    // off and Hide switches it on again.
    if (control) {
        control->SetActive(true);
    }
}

void UIGame::Awake() {
    UIScreen::Awake();
    CaptureParts();
}

// The creation step's captures; the scene hands the parts over after the component woke.
void UIGame::CaptureParts() {
    if (SceneObject* notice = _missionCompleteObject.Get()) {
        _missionCompleteTextRect = Ref<RectTransform>(RectOf(notice));
    }
    // These are the colours that a flash returns to, so they must be read while the labels rest.
    // Read in the middle of a flash, they would make the flash tint permanent.
    if (Text* notice = _missionCompleteText.Get()) {
        _missionCompleteTextSourceColor = notice->GetColor();
    }
    if (Text* count = _missionCurrentCounterText.Get()) {
        _missionCurrentCounterTextSourceColor = count->GetColor();
    }
}

void UIGame::Display(bool bg) {
    ContractDisplay(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->IncrementGamePlayCounter();
    }
    UIController* ui = UIController::Instance.Get();
    if (::UITutorial* tutorial = ui ? ui->UITutorial() : nullptr) {
        tutorial->DisplayTutorial(); // opens over the HUD before the run starts, when due
    }
    if (WorldController* world = WorldController::Instance.Get()) {
        world->StartGame();
    }
    if (SceneObject* reward = _rewardBasedVideoAdCurrencyButtonObject.Get()) {
        reward->SetActive(false);
    }
    // The completion flag is cleared before the mission line is filled. Otherwise a new run would
    // open with the notice of the mission completed in the run before.
    if (MissionController* missions = MissionController::Instance.Get()) {
        missions->ResetMissionCompleteDuringGameplay();
    }
    UpdateMissionInfo();
    ScreenAds::DisplayBanner();
    ScreenAds::UpdateCrossPromotionGame();
    ScreenAds::HideCrossPromotion();
}

void UIGame::Hide(bool bg) {
    ContractHide(bg);
    ScreenAds::HideBanner();
    if (SceneObject* reward = _rewardBasedVideoAdCurrencyButtonObject.Get()) {
        reward->SetActive(true);
    }
}

void UIGame::SetPauseButtonInteractableState(bool state) {
    if (Button* b = _pauseButton.Get()) {
        b->SetInteractable(state);
    }
}

void UIGame::SetText(const Ref<Text>& label, std::string_view text) {
    if (Text* t = label.Get()) {
        t->SetText(text); // unchanged text is kept as it is
    }
}

// Fills the mission line in one of three ways: the mission just completed with its notice, a fixed
// text when nothing is left to do, or the current mission with its count and target. Without the
// mission or asset controller the line keeps its old text.
void UIGame::UpdateMissionInfo() {
    MissionController* missions = MissionController::Instance.Get();
    AssetController* assets = AssetController::Instance.Get();
    if (!missions || !assets) {
        return;
    }
    const auto& table = assets->MissionAsset().MissionDictionary;
    const int current = static_cast<int>(missions->CurrentMissionType());
    SceneObject* notice = _missionCompleteObject.Get();
    if (missions->MissionCompleteDuringGameplay()) {
        // Completing a mission has already moved the ladder on: show the one just done.
        const auto done = static_cast<MissionType>(current - 1);
        // If the ladder now stands on mission 5, the text shown is that of mission 4. A number the
        // table does not hold gives an empty line.
        SetText(_missionContentText, table.Contains(done) ? std::string_view(table.Get(done).Content) : "");
        SetText(_missionCurrentCounterText, "");
        SetText(_missionMaxCounterText, "");
        if (notice) {
            notice->SetActive(true);
        }
        return;
    }
    const MissionData* data = missions->CurrentMissionData();
    // The null test must stand before the counter comparison, which reads through data. A count
    // equal to the target already counts as done.
    const bool allDone = static_cast<int>(missions->LastMissionType()) < current || !data ||
                         data->CurrentCounter >= data->MaxCounter;
    if (allDone) {
        SetText(_missionContentText, "Missions Complete!");
        SetText(_missionCurrentCounterText, "");
        SetText(_missionMaxCounterText, "");
    } else {
        SetText(_missionContentText, data->Content);
        // Plain digits, no grouping, formatted into a kept buffer.
        char digits[16];
        // std::to_chars writes no terminating zero, so the length of the text is taken from the
        // end pointer it returns.
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, data->CurrentCounter);
        SetText(_missionCurrentCounterText, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        // The same buffer serves the target, with the slash in slot 0 and the digits from slot 1
        // on: a target of 25 reads "/25".
        digits[0] = '/';
        auto [end2, ec2] = std::to_chars(digits + 1, digits + sizeof digits, data->MaxCounter);
        SetText(_missionMaxCounterText, std::string_view(digits, static_cast<std::size_t>(end2 - digits)));
        (void)ec;
        (void)ec2;
    }
    if (notice) {
        notice->SetActive(false);
    }
}

// One sequence on a label's colour: to `flash` in 0.01 s, held `hold` seconds, then back to
// `source` over `back` seconds (game time, so it stands still while the game is paused).
static void FlashTextColor(Text& label, const Color& flash, float hold, const Color& source, float back) {
    // The tween can outlast the label, so the getter and setter hold a Ref and test it on each
    // call.
    Ref<Text> t(&label);
    auto get = [t] { return t ? t->GetColor() : Color::White(); };
    auto set = [t](Color c) {
        if (t) {
            t->SetColor(c);
        }
    };
    // The label is set as the target so that a later Kill on it finds this sequence. The whole
    // takes 0.01 + hold + back seconds: 2.51 for the completion notice and 0.51 for the count.
    Sequence::Create()
        .Append(Tween::To<Color>(get, set, flash, 0.01f))
        .AppendInterval(hold)
        .Append(Tween::To<Color>(get, set, source, back))
        .SetTarget(&label);
}

// Picks the feedback by the completion flag: the notice is punched and flashed with a sound, or
// else only the count flashes. It changes no text, so UpdateMissionInfo has to run before it.
void UIGame::FlairMissionInfo() {
    MissionController* missions = MissionController::Instance.Get();
    const Color flash = ColorExtension::HexToColor(FlairColorHex);
    if (missions && missions->MissionCompleteDuringGameplay()) {
        Text* notice = _missionCompleteText.Get();
        RectTransform* rect = _missionCompleteTextRect.Get();
        if (notice && rect) {
            // A new flair replaces one still running, so the notice keeps its size.
            TweenManager::Get().Kill(notice);
            // The colour sequence is tied to the label and the punch to its rectangle, so each
            // needs its own Kill.
            TweenManager::Get().Kill(rect);
            // A punch killed halfway leaves its scale behind, and the next one would start from
            // there. Back at 1, repeated flairs cannot make the notice drift in size.
            rect->SetLocalScale(glm::vec3(1.0f));
            Ref<RectTransform> r(rect);
            Tween::Punch([r] { return r ? r->LocalScale() : glm::vec3(1.0f); },
                         [r](glm::vec3 v) {
                             if (r) {
                                 r->SetLocalScale(v);
                             }
                         },
                         glm::vec3(0.1f), 2.5f, 10, 0.0f)
                .SetTarget(rect);
            FlashTextColor(*notice, flash, 1.0f, _missionCompleteTextSourceColor, 1.5f);
        }
        // The sound does not depend on the labels and plays even when the notice is absent.
        if (AudioController* audio = AudioController::Instance()) {
            audio->PlaySoundEffect(AudioController::SoundEffectType::MissionComplete);
        }
        return;
    }
    if (Text* count = _missionCurrentCounterText.Get()) {
        TweenManager::Get().Kill(count);
        // The flash fades to the colour captured at setup and not to the current one, which may
        // still be tinted by the flash just killed.
        FlashTextColor(*count, flash, 0.1f, _missionCurrentCounterTextSourceColor, 0.4f);
    }
}

void UIMainMenu::Display(bool bg) {
    ContractDisplay(bg);
    // Coming home from the run (pause or game over, where the HUD closed last) clears the
    // world; coming back from a menu screen does not. A run's world left behind is cleared
    // whichever screen closed last: the mission screen, opened from game over to claim a
    // reward, is the last one on that way home.
    GameController* game = GameController::Instance.Get();
    UIController* screens = UIController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    // The world is left alone until a run has been counted, as there is none to clear before that.
    if (game && screens && world && game->GamePlayCounter() >= 1) {
        using T = UIController::UIType;
        T last = screens->PreviouslyUsedUI();
        bool fromMenu = last == T::Options || last == T::Credits || last == T::Shop || last == T::Mission ||
                        last == T::Pause || last == T::Tutorial;
        // Coming from the shop with no game in progress keeps the world. Coming from the mission
        // screen while the state is still that of a run clears it, and so does coming from the HUD
        // in any state.
        if (!fromMenu || world->CurrentGameState() != WorldController::GameStateType::GameNotPlaying) {
            world->ClearGame();
        }
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        // The record's counter goes up each time this menu is shown and is saved at once. The
        // condition above reads GameController's counter, which the HUD advances.
        save->SaveGameData().GamePlayCounter += 1;
        save->SaveGame();
    }
    UpdateHubLabels();
    // The cross-promotion button: the first menu of a launch waits until its game has loaded.
    if (_firstTimeMainMenuDisplayed) {
        // Cleared before the routine starts, so only one waiting routine is started by this
        // screen. Later showings display the promotion directly.
        _firstTimeMainMenuDisplayed = false;
        StartRoutine(WaitForCrossPromotionGame());
    } else {
        DisplayCrossPromotion();
    }
    IsMissionUnclaimed();
}

void UIMainMenu::UpdateHubLabels() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        return;
    }
    if (Text* t = _bestScoreText.Get()) {
        t->SetText("Best " + NumberFormat::FormatN0(save->SaveGameData().HighScore) + " m");
    }
}

Routine UIMainMenu::WaitForCrossPromotionGame() {
    // The test comes before the first wait, so a game that is already loaded is shown without
    // delay. After that it is asked again every 0.1 seconds.
    while (!CrossPromotionGameLoaded()) {
        co_await Seconds{0.1f};
    }
    DisplayCrossPromotion();
}

// Hooks set by a test stand in for the cross-promotion controller; otherwise the real one
// is reached through the ads seam.
bool UIMainMenu::CrossPromotionGameLoaded() const {
    // Each hook is tested on its own, so a test may replace one and leave the others to the ads
    // seam.
    return _crossPromotion.GameLoaded ? _crossPromotion.GameLoaded() : ScreenAds::CrossPromotionGameLoaded();
}

void UIMainMenu::DisplayCrossPromotion() {
    if (_crossPromotion.Display) {
        _crossPromotion.Display();
    } else {
        ScreenAds::DisplayCrossPromotion();
    }
}

void UIMainMenu::HideCrossPromotion() {
    if (_crossPromotion.Hide) {
        _crossPromotion.Hide();
    } else {
        ScreenAds::HideCrossPromotion();
    }
}

// Returns nothing: it brings the notice on the missions button in line with the mission
// controller. The notice is switched on before its pulse starts, and the pulse is stopped before
// the notice is switched off. With missions disabled the notice is simply hidden.
void UIMainMenu::IsMissionUnclaimed() {
    SceneObject* notice = _unclaimedMissionNotificationContainerObject.Get();
    auto* pulse = notice ? notice->GetComponent<UIRectScaleAnimator>() : nullptr;
    MissionController* missions = MissionController::Instance.Get();
    if (_missionEnabled && missions && missions->IsMissionUnclaimed()) {
        if (notice) {
            notice->SetActive(true);
        }
        if (pulse) {
            pulse->StartAnimation();
        }
        return;
    }
    if (_missionEnabled && pulse) {
        pulse->StopAnimation();
    }
    if (notice) {
        notice->SetActive(false);
    }
}

void UIMainMenu::Hide(bool bg) {
    ContractHide(bg);
    HideCrossPromotion();
}

void UIPause::Display(bool bg) {
    if (!_pauseEnabled) {
        return; // no animation, no history entry
    }
    ContractDisplay(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->PauseGame(); // time scale 0
    }
    ScreenAds::CheckInternetConnectionAndRequest();
}

void UIPause::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        // Undoes the PauseGame of Display. Closing the screen is what lets the game run on, so it
        // must not be taken away without Hide.
        game->ResumeGame(); // time scale 1
    }
}

void UIGameOver::SetParts(const Parts& parts) {
    _scoreText = Ref<Text>(parts.ScoreText);
    _highScoreText = Ref<Text>(parts.HighScoreText);
    _lastScoreTexts.clear();
    // Null labels keep their slot, because a label's position in the list is also the rank it
    // shows.
    for (Text* t : parts.LastScoreTexts) {
        _lastScoreTexts.emplace_back(t);
    }
}

// The order matters: the best score is brought up to date before the labels read it, and the run's
// score joins the list before the last scores are shown. Time is stopped at the end, and Hide
// starts it again.
void UIGameOver::Display(bool bg) {
    ContractDisplay(bg);
    GameController* game = GameController::Instance.Get();
    SaveGameController* save = SaveGameController::Instance.Get();
    if (save) {
        SaveGameData& record = save->SaveGameData();
        if (game) {
            game->SetScore(record.Score, 0.0f); // the score label jumps to the final score
        }
        // Only a higher score replaces the best one, and an equal one causes no extra save.
        if (record.HighScore < record.Score) {
            record.HighScore = record.Score;
            save->SaveGame();
        }
    }
    SetScoreText();
    SetHighScoreText();
    if (AudioController* audio = AudioController::Instance()) {
        audio->SetAudioToNormalValue();
    }
    if (game) {
        game->IncrementGameOverCounter();
    }
    if (save) {
        SaveGameData& record = save->SaveGameData();
        // The newest score goes in front, so cutting at the end drops the oldest. A file with
        // twelve scores has thirteen after this line, and the loop removes three to leave ten.
        ListExtension::AddToFront(record.GameOverScoreList, record.Score);
        // One run adds one score: a longer list (a hand-edited file) is cut to the ten
        // newest as well, not just by one.
        while (record.GameOverScoreList.size() > SaveGameData::GameOverScoreListCapacity) {
            ListExtension::RemoveAtEnd(record.GameOverScoreList);
        }
        save->SaveGame();
    }
    SetLastScoresText();
    ScreenAds::CheckInternetConnectionAndRequest();
    MissionController* missions = MissionController::Instance.Get();
    // The flag is read for the claim question first and cleared afterwards, even if there is no
    // confirm screen, so the question is asked once for a run.
    if (missions && missions->MissionCompleteDuringGameplay()) {
        UIController* ui = UIController::Instance.Get();
        if (::UIConfirm* confirm = ui ? ui->UIConfirm() : nullptr) {
            confirm->MissionComplete(); // the claim question over this screen
        }
        missions->ResetMissionCompleteDuringGameplay();
    }
    ScreenAds::HideBanner();
    ScreenAds::DisplayInterstitial();
    ScreenAds::DisplayBanner();
    if (game) {
        game->PauseGame(); // time scale 0; this screen animates on real time
    }
}

void UIGameOver::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->ResumeGame();
    }
    ScreenAds::HideBanner();
}

namespace {
std::string ScoreLine(const std::string& word, int value) {
    return word + " " + GameController::NumberToStringCommaNumber(value) + " m";
}
// Gives 0 without a save controller, so the score labels still show a complete line.
int StoredScore(bool high) {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        return 0;
    }
    return high ? save->SaveGameData().HighScore : save->SaveGameData().Score;
}
} // namespace

void UIGameOver::SetScoreText() {
    if (Text* t = _scoreText.Get()) {
        t->SetText(ScoreLine(_scoreWord, StoredScore(false)));
    }
}

void UIGameOver::SetHighScoreText() {
    if (Text* t = _highScoreText.Get()) {
        t->SetText(ScoreLine(_highScoreWord, StoredScore(true)));
    }
}

void UIGameOver::SetLastScoresText() {
    SaveGameController* save = SaveGameController::Instance.Get();
    const std::vector<int>* list = save ? &save->SaveGameData().GameOverScoreList : nullptr;
    for (std::size_t i = 0; i < _lastScoreTexts.size(); ++i) {
        Text* t = _lastScoreTexts[i].Get();
        if (!t) {
            continue;
        }
        std::string line = std::to_string(i + 1) + ".  ";
        // Labels beyond the stored scores show a dash in the empty colour. With three scores,
        // label 1 gets the newest colour, labels 2 and 3 the normal one, and label 4 reads "4.
        // -".
        if (list && i < list->size()) {
            line += GameController::NumberToStringCommaNumber((*list)[i]) + " m";
            t->SetColor(i == 0 ? NewestScoreColor : ScoreColor);
        } else {
            line += "-";
            t->SetColor(EmptyScoreColor);
        }
        t->SetText(line);
    }
}
