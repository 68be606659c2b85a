/*
 * Supplies the stored number and label text for the score and coin counters, plus the throttled
 * coin tick; a missing save controller counts as 0.
 */
#include "audio/AudioController.h"
#include "core/NumberFormat.h"
#include "core/SaveGameController.h"
#include "platform/engine/Time.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"

int UIViewScore::Target() const {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save ? save->SaveGameData().Score : 0;
}

std::string UIViewScore::Format(int value) const {
    return NumberFormat::FormatN0(value) + " m";
}

int UIViewCoin::Target() const {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save ? save->SaveGameData().Coin : 0;
}

std::string UIViewCoin::Format(int value) const {
    return NumberFormat::FormatN0(value);
}

void UIViewCoin::OnCountStep() {
    if (!_ticking) {
        return;
    }
    const double now = Time::RealTime();
    // The negative start value lets the first tick through, and a clock that went backwards does
    // not block ticks. After one at 1.00, a step at 1.05 is silent and one at 1.09 sounds.
    if (_lastTick >= 0.0 && now >= _lastTick && now - _lastTick < TickInterval) {
        return;
    }
    _lastTick = now;
    if (CoinCountTickSinkForTests) {
        CoinCountTickSinkForTests();
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::CoinDestroy);
    }
}
