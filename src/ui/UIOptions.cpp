/*
 * Keeps the options controls, the audio volumes, the joystick's place and the stored settings in
 * agreement. A control's handler writes the new value to the save record or the preferences, and
 * the matching Setup step then reads it back and applies it, so that stored values are the single
 * source for what is shown and heard. The volume setters are the exception: they write straight to
 * the audio controller and the record. The layout type decides whether a Setup step drives a
 * slider or toggle, or swaps a picture.
 */
#include "ui/UIOptions.h"

#include "audio/AudioController.h"
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "ui/UIConfirm.h"

#include <algorithm>

namespace {
// The pointer leads into the controller's own record, so writing through it changes the settings
// in memory until the next SaveGame. It is null when there is no save controller, and callers have
// to test for that.
SaveGameData* Record() {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save ? &save->SaveGameData() : nullptr;
}

// 0-1; anything else (NaN included) is brought into range.
float ClampVolume(float volume) {
    // The comparison comes first because NaN fails it and so becomes 0, while std::min alone would
    // let NaN through. For the rest, 1.7 gives 1, -0.2 gives 0 and 0.4 stays.
    return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void SetToggle(const Ref<Toggle>& toggle, bool on) {
    if (Toggle* t = toggle.Get()) {
        t->SetIsOn(on, false);
    }
}
} // namespace

// This only stores the controls and pictures. Nothing on the screen changes until Start, Display
// or UpdateGameUI runs the Setup steps.
void UIOptions::SetParts(UIOptionsType type, const Parts& parts) {
    _uiOptionsType = type;
    _backgroundMusicSlider = Ref<Slider>(parts.BackgroundMusicSlider);
    _soundEffectsSlider = Ref<Slider>(parts.SoundEffectsSlider);
    _vibrateToggle = Ref<Toggle>(parts.VibrateToggle);
    _tutorialToggle = Ref<Toggle>(parts.TutorialToggle);
    _leftHandedToggle = Ref<Toggle>(parts.LeftHandedToggle);
    _musicImage = Ref<::Image>(parts.MusicImage);
    _soundImage = Ref<::Image>(parts.SoundImage);
    _vibrateImage = Ref<::Image>(parts.VibrateImage);
    _tutorialImage = Ref<::Image>(parts.TutorialImage);
    _leftHandedImage = Ref<::Image>(parts.LeftHandedImage);
    _sprites = parts;
}

void UIOptions::Start() {
    // The preferences must be loaded before the refresh, because SetupLeftHanded reads them to
    // place the joystick. Later openings reuse this copy and do not read the file again.
    _preferences = PlayerPreferences::Load();
    UpdateGameUI();
}

void UIOptions::Display(bool bg) {
    ContractDisplay(bg);
    UpdateGameUI();
}

void UIOptions::Hide(bool bg) {
    ContractHide(bg);
    // Every change made on the screen is stored when it closes.
    if (SaveGameController::Instance) {
        SaveGameController::Instance->SaveGame();
    }
}

void UIOptions::SetPicture(::Image* image, bool on, const SpritePtr& onSprite, const SpritePtr& offSprite) {
    if (image) {
        image->SetSprite(on ? onSprite : offSprite);
    }
}

void UIOptions::SetBackgroundMusicVolume(float volume) {
    // Clamped before both uses, so the audio controller and the record get the same value. Either
    // may be absent without stopping the other.
    volume = ClampVolume(volume);
    if (AudioController* audio = AudioController::Instance()) {
        audio->SetBackgroundMusicVolume(volume);
    }
    if (SaveGameData* d = Record()) {
        d->BackgroundMusicVolume = volume;
    }
}

void UIOptions::SetSoundEffectsVolume(float volume) {
    volume = ClampVolume(volume);
    if (AudioController* audio = AudioController::Instance()) {
        audio->SetSoundEffectsVolume(volume);
    }
    if (SaveGameData* d = Record()) {
        d->SoundEffectsVolume = volume;
    }
}

void UIOptions::SwitchBackgroundMusic() {
    PlayButtonClick();
    if (SaveGameData* d = Record()) {
        // The flag flips in both layouts, but SetupBackgroundMusic turns it into a volume only in
        // the Image layout.
        d->BackgroundMusicEnabled = !d->BackgroundMusicEnabled;
    }
    SetupBackgroundMusic();
}

void UIOptions::SwitchSoundEffects() {
    PlayButtonClick();
    if (SaveGameData* d = Record()) {
        d->SoundEffectsEnabled = !d->SoundEffectsEnabled;
    }
    SetupSoundEffects();
}

void UIOptions::SwitchVibrate() {
    PlayButtonClick();
    if (SaveGameData* d = Record()) {
        // In the Default layout the toggle holds the state, so it is copied and not flipped:
        // flipping the record as well could leave the two opposed. If the toggle is absent the
        // stored value stays. An image button has no state of its own, so there the record is
        // inverted.
        if (_uiOptionsType == UIOptionsType::Default) {
            if (Toggle* t = _vibrateToggle.Get()) {
                d->VibrateEnabled = t->IsOn();
            }
        } else {
            d->VibrateEnabled = !d->VibrateEnabled;
        }
    }
    SetupVibrate();
}

void UIOptions::SwitchTutorial() {
    PlayButtonClick();
    if (SaveGameData* d = Record()) {
        if (_uiOptionsType == UIOptionsType::Default) {
            if (Toggle* t = _tutorialToggle.Get()) {
                d->TutorialEnabled = t->IsOn();
            }
        } else {
            d->TutorialEnabled = !d->TutorialEnabled;
        }
    }
    SetupTutorial();
}

void UIOptions::SwitchLeftHanded() {
    PlayButtonClick();
    // The same two ways as SwitchVibrate, but on the preferences, so this setting works without a
    // save record.
    if (_uiOptionsType == UIOptionsType::Default) {
        if (Toggle* t = _leftHandedToggle.Get()) {
            _preferences.LeftHanded = t->IsOn();
        }
    } else {
        _preferences.LeftHanded = !_preferences.LeftHanded;
    }
    (void)_preferences.Save();
    SetupLeftHanded();
}

void UIOptions::SetupBackgroundMusic() {
    SaveGameData* d = Record();
    if (!d) {
        return;
    }
    AudioController* audio = AudioController::Instance();
    if (_uiOptionsType == UIOptionsType::Default) {
        // The clamped value goes back into the record too. A stored volume of 1.8 becomes 1 here
        // and is written that way at the next save.
        d->BackgroundMusicVolume = ClampVolume(d->BackgroundMusicVolume);
        if (audio) {
            audio->SetBackgroundMusicVolume(d->BackgroundMusicVolume);
        }
        if (Slider* s = _backgroundMusicSlider.Get()) {
            s->SetValue(d->BackgroundMusicVolume, false);
        }
    } else {
        // Only the audio controller gets the 1 or 0. The volume number in the record is left
        // alone, so a level chosen with a slider is not lost by switching the channel off.
        if (audio) {
            audio->SetBackgroundMusicVolume(d->BackgroundMusicEnabled ? 1.0f : 0.0f);
        }
        SetPicture(_musicImage.Get(), d->BackgroundMusicEnabled, _sprites.MusicOnSprite,
                   _sprites.MusicOffSprite);
    }
}

void UIOptions::SetupSoundEffects() {
    SaveGameData* d = Record();
    if (!d) {
        return;
    }
    AudioController* audio = AudioController::Instance();
    // Works as SetupBackgroundMusic does, for the effects channel.
    if (_uiOptionsType == UIOptionsType::Default) {
        d->SoundEffectsVolume = ClampVolume(d->SoundEffectsVolume);
        if (audio) {
            audio->SetSoundEffectsVolume(d->SoundEffectsVolume);
        }
        if (Slider* s = _soundEffectsSlider.Get()) {
            s->SetValue(d->SoundEffectsVolume, false);
        }
    } else {
        if (audio) {
            audio->SetSoundEffectsVolume(d->SoundEffectsEnabled ? 1.0f : 0.0f);
        }
        SetPicture(_soundImage.Get(), d->SoundEffectsEnabled, _sprites.SoundOnSprite,
                   _sprites.SoundOffSprite);
    }
}

void UIOptions::SetupVibrate() {
    SaveGameData* d = Record();
    if (!d) {
        return;
    }
    if (_uiOptionsType == UIOptionsType::Default) {
        SetToggle(_vibrateToggle, d->VibrateEnabled);
    } else {
        SetPicture(_vibrateImage.Get(), d->VibrateEnabled, _sprites.VibrateOnSprite,
                   _sprites.VibrateOffSprite);
    }
}

void UIOptions::SetupTutorial() {
    SaveGameData* d = Record();
    if (!d) {
        return;
    }
    if (_uiOptionsType == UIOptionsType::Default) {
        SetToggle(_tutorialToggle, d->TutorialEnabled);
    } else {
        SetPicture(_tutorialImage.Get(), d->TutorialEnabled, _sprites.TutorialOnSprite,
                   _sprites.TutorialOffSprite);
    }
}

void UIOptions::SetupLeftHanded() {
    if (_uiOptionsType == UIOptionsType::Default) {
        SetToggle(_leftHandedToggle, _preferences.LeftHanded);
    } else {
        SetPicture(_leftHandedImage.Get(), _preferences.LeftHanded, _sprites.LeftHandedOnSprite,
                   _sprites.LeftHandedOffSprite);
    }
    // The joystick is moved in both layouts. Without an input controller or a first joystick only
    // the control on the screen is updated.
    InputController* input = InputController::Instance.Get();
    if (TessikJoystick* stick = input ? input->Joystick(0) : nullptr) {
        PlaceJoystickForHand(stick->GetSceneObject(), _preferences.LeftHanded);
    }
}

// Each step tests for what it needs by itself. With no save record the first four return at once
// and left-handed play is still applied.
void UIOptions::UpdateGameUI() {
    SetupBackgroundMusic();
    SetupSoundEffects();
    SetupVibrate();
    SetupTutorial();
    SetupLeftHanded();
}

void UIOptions::ResetPlayerPreferences() {
    // A default-constructed object stands for the reset choices. It replaces the copy in memory
    // before the save and the refresh, since both read that copy.
    _preferences = PlayerPreferences{};
    (void)_preferences.Save();
    SetupLeftHanded();
}

// This only opens the question. The answer is dealt with by the confirm screen, and without one
// the button does nothing.
void UIOptions::ConfirmEnableTutorial() {
    if (UIController* c = UIController::Instance.Get(); c && c->UIConfirm()) {
        c->UIConfirm()->EnableTutorial();
    }
}

void UIOptions::ConfirmResetGame() {
    if (UIController* c = UIController::Instance.Get(); c && c->UIConfirm()) {
        c->UIConfirm()->ResetGame();
    }
}
