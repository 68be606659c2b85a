#pragma once
// The options screen: music and sound-effect switches and volumes, vibration, the tutorial,
// left-handed play, and the entries to the "Display Tutorial" and "Reset Game" questions.
//
// Two layouts (UIOptionsType): Default shows two volume sliders and toggles; Image shows
// image buttons that switch each setting on and off with an on or an off picture. Each
// Switch… operation clicks, changes the stored value and runs its Setup… step, which makes
// the screen and the mixer follow the save record. With Default the music and effects
// switches change the stored flags but the sliders alone decide the volumes; with Image a
// switched-on channel plays at full volume and a switched-off one at 0.
//
// The screen edits the save record in memory and writes it when it hides. Left-handed play
// is kept in the player's preferences file instead (PlayerPreferences), written at once,
// and moves the joystick at once. Volumes from a slider or the save are clamped to 0-1.
#include "core/PlayerPreferences.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

class UIOptions : public UIScreen {
public:
    enum class UIOptionsType { Default = 0, Image = 1 };

    // Editor-set controls; those of the other layout may be absent.
    struct Parts {
        Slider* BackgroundMusicSlider = nullptr;
        Slider* SoundEffectsSlider = nullptr;
        Toggle* VibrateToggle = nullptr;
        Toggle* TutorialToggle = nullptr;
        Toggle* LeftHandedToggle = nullptr;
        ::Image* MusicImage = nullptr;
        ::Image* SoundImage = nullptr;
        ::Image* VibrateImage = nullptr;
        ::Image* TutorialImage = nullptr;
        ::Image* LeftHandedImage = nullptr;
        SpritePtr MusicOnSprite, MusicOffSprite;
        SpritePtr SoundOnSprite, SoundOffSprite;
        SpritePtr VibrateOnSprite, VibrateOffSprite;
        SpritePtr TutorialOnSprite, TutorialOffSprite;
        SpritePtr LeftHandedOnSprite, LeftHandedOffSprite;
    };

    UIController::UIType ScreenType() const override { return UIController::UIType::Options; }
    void SetParts(UIOptionsType type, const Parts& parts);
    UIOptionsType CurrentUIOptions() const { return _uiOptionsType; }

    // Before the first frame: the screen, the mixer and the joystick follow the stored
    // choices from the start.
    void Start() override;
    // The controls show the stored values whenever the screen opens: the game changes some
    // of them elsewhere (finishing the tutorial switches it off).
    void Display(bool bg) override;
    void Hide(bool bg) override;

    // The sliders (0 to 1; 0 silences). Neither saves by itself.
    void SetBackgroundMusicVolume(float volume);
    void SetSoundEffectsVolume(float volume);
    // The toggles or image buttons.
    void SwitchBackgroundMusic();
    void SwitchSoundEffects();
    void SwitchVibrate();
    void SwitchTutorial();
    void SwitchLeftHanded();
    // The screen, the volumes and the joystick follow the stored values (after a reset).
    void UpdateGameUI();
    // Buttons: ask whether to play the tutorial again, or to reset the game.
    void ConfirmEnableTutorial();
    void ConfirmResetGame();
    // A reset of the game also resets the preferences file's choices, and applies them.
    void ResetPlayerPreferences();

    const PlayerPreferences& Preferences() const { return _preferences; }

private:
    void SetupBackgroundMusic();
    void SetupSoundEffects();
    void SetupVibrate();
    void SetupTutorial();
    void SetupLeftHanded();
    static void SetPicture(::Image* image, bool on, const SpritePtr& onSprite, const SpritePtr& offSprite);

    UIOptionsType _uiOptionsType = UIOptionsType::Default;
    Ref<Slider> _backgroundMusicSlider;
    Ref<Slider> _soundEffectsSlider;
    Ref<Toggle> _vibrateToggle;
    Ref<Toggle> _tutorialToggle;
    Ref<Toggle> _leftHandedToggle;
    Ref<::Image> _musicImage;
    Ref<::Image> _soundImage;
    Ref<::Image> _vibrateImage;
    Ref<::Image> _tutorialImage;
    Ref<::Image> _leftHandedImage;
    Parts _sprites; // the pictures (the control pointers in it are not used)
    PlayerPreferences _preferences;
};
