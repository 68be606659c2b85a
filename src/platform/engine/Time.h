#pragma once
// Frame time as the game sees it. Game time is real time multiplied by the time scale;
// real ("unscaled") time is not. The engine advances both once per frame with the dt
// it is given, never from the wall clock, so pause, time scale and tests all agree.
#include <cstdint>

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f; // fixed steps at 50 Hz of game time
    static constexpr float MaximumDeltaTime = 0.3333333f;

    static float DeltaTime() { return _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    // Game seconds since start; real seconds since start.
    static double GameTime() { return _gameTime; }
    static double RealTime() { return _realTime; }
    static std::uint64_t FrameCount() { return _frameCount; }
    // True while FixedUpdate and the physics step run; DeltaTime() is then the fixed step.
    static bool InFixedStep() { return _inFixedStep; }

private:
    friend class Engine;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _timeScale = 1.0f;
    static inline double _gameTime = 0.0;
    static inline double _realTime = 0.0;
    static inline std::uint64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};
