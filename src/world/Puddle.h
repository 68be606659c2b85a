#pragma once
// A frog's puddle: slows the player who walks into it (once, however many puddles overlap),
// gives the full speed back when the player leaves it or when it starts to fade, and fades
// out after its time to live. A fading puddle slows nobody.
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

class Puddle : public Component {
public:
    struct Settings {
        float SpeedDecrement = 0.5f; // factor applied to the player's speed
        float TimeToLive = 6.0f;
        float FadeOutSpeed = 0.8f; // alpha lost per second
    };
    Puddle() = default;
    explicit Puddle(Settings settings) : _s(settings) {}
    bool Fading() const { return _fading; }
    float LiveTimer() const { return _liveTimer; }
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

private:
    Settings _s;
    SpriteRenderer* _spriteRenderer = nullptr;
    float _liveTimer = 0.0f;
    bool _fading = false;
};
