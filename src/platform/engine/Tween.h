#pragma once
// Tweens: values animated over time through a setter, advanced once per frame by the
// TweenManager (after routines, before LateUpdate).
//
//   Tween::To([&] { return rect.Scale(); }, [&](glm::vec3 s) { rect.SetScale(s); }, glm::vec3(1), 0.14f)
//       .SetEase(Ease::OutBack).SetRealTime(true).SetTarget(&rect).SetLink(owner);
//
// A tween reads its start value through the getter when it starts (after its delay) and
// writes every frame through the setter. Game-time tweens advance by the scaled frame time,
// real-time ones (SetRealTime / SetUpdate(true)) by the unscaled one, so they keep running
// while the game is paused. Tweens are updated in the order they were created; a tween of
// length 0 applies its end value at the next update.
//
// Tween and Sequence are handles (slot and generation), safe to keep after the tween
// ended: every operation on a finished or killed tween does nothing. A kill does not run
// OnComplete (Kill(true) jumps to the end and does). A tween linked to an object
// (SetLink) dies silently, without callbacks, as soon as the object is destroyed, before
// its getter, setter or callbacks would touch it.
#include "platform/engine/Color.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Object.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

enum class LoopType {
    Restart,     // each loop starts again from the start value
    Yoyo,        // every other loop runs backwards
    Incremental, // each loop continues from where the last one ended
};

// The value types a tween can animate; all travel as a vec4 inside the manager.
template <typename T> struct TweenValueTraits;
template <> struct TweenValueTraits<float> {
    static glm::vec4 ToVec4(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static float FromVec4(const glm::vec4& v) { return v.x; }
};
template <> struct TweenValueTraits<glm::vec2> {
    static glm::vec4 ToVec4(const glm::vec2& v) { return {v.x, v.y, 0.0f, 0.0f}; }
    static glm::vec2 FromVec4(const glm::vec4& v) { return {v.x, v.y}; }
};
template <> struct TweenValueTraits<glm::vec3> {
    static glm::vec4 ToVec4(const glm::vec3& v) { return {v.x, v.y, v.z, 0.0f}; }
    static glm::vec3 FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <> struct TweenValueTraits<Color> {
    static glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <typename T>
concept TweenValue = requires(T v, glm::vec4 w) {
    { TweenValueTraits<T>::ToVec4(v) } -> std::same_as<glm::vec4>;
    { TweenValueTraits<T>::FromVec4(w) } -> std::same_as<T>;
};

class Tween;
class Sequence;

// What Tween and Sequence share: state queries and control. Operations on a handle whose
// tween is gone do nothing and queries answer as for a dead tween.
class TweenBase {
public:
    // Alive: not killed and not finished (a completed tween is killed at once).
    bool IsActive() const;
    // Alive and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    // True once all loops have run (stays true only inside OnComplete / OnKill).
    bool IsComplete() const;
    // Kills the tween. OnComplete runs only with `complete`, after jumping to the end.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start value (and the start of the delay) and playing again.
    void Restart();
    // Jumps to the end value, runs OnComplete and ends the tween. An endless tween ends
    // at the end of its current loop.
    void Complete();

    // Length of one loop in seconds (delay excluded).
    float Duration() const;
    // Seconds played since the delay ran out, over all loops.
    float Elapsed() const;
    int CompletedLoops() const;
    const void* Target() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenBase& other) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    static constexpr std::uint32_t NoSlot = std::numeric_limits<std::uint32_t>::max();
    TweenBase() = default;
    TweenBase(std::uint32_t slot, std::uint32_t generation) : _slot(slot), _generation(generation) {}

    void ApplyEase(Ease ease, float overshoot, float period) const;
    void ApplyCurve(const AnimationCurve& curve) const;
    void ApplyDelay(float seconds) const;
    void ApplyLoops(int loops, LoopType type) const;
    void ApplyRealTime(bool realTime) const;
    void ApplyRelative(bool relative) const;
    void ApplyTarget(const void* target) const;
    void ApplyId(std::string id) const;
    void ApplyLink(const Object& object) const;
    void ApplyOnStart(std::function<void()> callback) const;
    void ApplyOnComplete(std::function<void()> callback) const;
    void ApplyOnUpdate(std::function<void()> callback) const;
    void ApplyOnKill(std::function<void()> callback) const;

    std::uint32_t _slot = NoSlot;
    std::uint32_t _generation = 0;
};

// Fluent settings shared by tweens and sequences, each returning the same handle type.
template <typename Self> class TweenSettings : public TweenBase {
public:
    // `overshoot` is the Back overshoot or the Elastic amplitude; `period` the Elastic period.
    Self& SetEase(Ease ease, float overshoot = Easing::DefaultOvershoot, float period = 0.0f) {
        ApplyEase(ease, overshoot, period);
        return Me();
    }
    // Eases by a curve: progress t in [0, 1] maps to curve.Evaluate(t).
    Self& SetEase(const AnimationCurve& curve) {
        ApplyCurve(curve);
        return Me();
    }
    Self& SetDelay(float seconds) {
        ApplyDelay(seconds);
        return Me();
    }
    // loops: how many times to play (-1: endlessly; 0 counts as 1).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        ApplyLoops(loops, type);
        return Me();
    }
    // True: advance by unscaled (real) time, unaffected by the time scale.
    Self& SetRealTime(bool realTime = true) {
        ApplyRealTime(realTime);
        return Me();
    }
    // The same, under the name other tween libraries use ("independent update").
    Self& SetUpdate(bool independentUpdate) { return SetRealTime(independentUpdate); }
    // The end value is an offset from the start value (read when the tween starts).
    Self& SetRelative(bool relative = true) {
        ApplyRelative(relative);
        return Me();
    }
    // Identity for TweenManager::Kill / Pause / Play / IsTweening by target. Never read.
    Self& SetTarget(const void* target) {
        ApplyTarget(target);
        return Me();
    }
    Self& SetId(std::string id) {
        ApplyId(std::move(id));
        return Me();
    }
    // Ties the tween's life to an object: once it is destroyed (or its destruction is
    // pending) the tween is killed without running any callback.
    Self& SetLink(const Object& object) {
        ApplyLink(object);
        return Me();
    }
    // Runs when the tween starts playing (after its delay), before the first value is set.
    Self& OnStart(std::function<void()> callback) {
        ApplyOnStart(std::move(callback));
        return Me();
    }
    Self& OnComplete(std::function<void()> callback) {
        ApplyOnComplete(std::move(callback));
        return Me();
    }
    // Runs after every update that set a value.
    Self& OnUpdate(std::function<void()> callback) {
        ApplyOnUpdate(std::move(callback));
        return Me();
    }
    // Runs when the tween is killed, also after completing (not for link kills or Clear).
    Self& OnKill(std::function<void()> callback) {
        ApplyOnKill(std::move(callback));
        return Me();
    }

protected:
    using TweenBase::TweenBase;
    Self& Me() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;

    // From the getter's value at start to `end` over `duration` seconds. The value type
    // follows `end` (float, glm::vec2, glm::vec3 or Color); the getter returns it and the
    // setter takes it.
    template <TweenValue T, typename Getter, typename Setter>
    requires std::invocable<Getter&> && std::invocable<Setter&, T>
    static Tween To(Getter getter, Setter setter, T end, float duration) {
        return Create(Kind::Value, WrapGetter<T>(std::move(getter)), WrapSetter<T>(std::move(setter)),
                      TweenValueTraits<T>::ToVec4(end), duration);
    }
    // From a fixed value to another, without a getter (a "virtual" tween of a value).
    template <TweenValue T, typename Setter>
    requires std::invocable<Setter&, T>
    static Tween FromTo(Setter setter, std::type_identity_t<T> from, T to, float duration) {
        glm::vec4 start = TweenValueTraits<T>::ToVec4(from);
        return Create(
            Kind::Value, [start] { return start; }, WrapSetter<T>(std::move(setter)),
            TweenValueTraits<T>::ToVec4(to), duration);
    }
    // A relative move that blends: each frame it adds the change since its last frame to
    // the current value, so moves overlapping on the same value add up.
    template <TweenValue T, typename Getter, typename Setter>
    requires std::invocable<Getter&> && std::invocable<Setter&, T>
    static Tween BlendableBy(Getter getter, Setter setter, T by, float duration) {
        return Create(Kind::Blend, WrapGetter<T>(std::move(getter)), WrapSetter<T>(std::move(setter)),
                      TweenValueTraits<T>::ToVec4(by), duration);
    }
    // Shakes a value back and forth around its start by `punch` (the first swing's
    // offset), `vibrato` swings per second, `elasticity` in [0, 1] the share of each
    // swing that goes past the start to the other side. Ends at the start value.
    static Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    // Shakes a position in random directions around its start, at most `strength` away
    // (`vibrato` moves per second, `randomness` in degrees between 0 and 180 for how far
    // each direction may stray from the opposite of the last one, `fadeOut` shrinking the
    // moves towards the end). Ends at the start value. With `ignoreZ` the shake stays in
    // the x-y plane.
    static Tween Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                       bool fadeOut = true, bool ignoreZ = false);
    // The same with a strength per axis: the shake stays within |strength| on each axis.
    static Tween Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f,
                       bool fadeOut = true);
    // Calls `callback` after `delay` seconds (game time unless SetRealTime).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Turns a To tween into a From tween at once: the value jumps to `from` (or, when
    // relative, to its current value plus `from`) and the tween runs back to the value it
    // had. Call right after To; a tween that already started is not changed.
    Tween& From(bool relative = false);

private:
    friend class TweenManager;
    friend class Sequence;
    using TweenSettings<Tween>::TweenSettings;
    enum class Kind : std::uint8_t { Value, Blend, Points, Sequence, Empty };

    // The caller's getter and setter go straight into the manager's function objects
    // (one indirect call per frame each, no second wrapper).
    template <typename F> static bool IsEmpty(const F& f) {
        if constexpr (requires { static_cast<bool>(f); }) {
            return !static_cast<bool>(f);
        } else {
            return false;
        }
    }
    template <typename T, typename Getter> static std::function<glm::vec4()> WrapGetter(Getter getter) {
        if (IsEmpty(getter)) {
            return {};
        }
        return [g = std::move(getter)]() mutable { return TweenValueTraits<T>::ToVec4(static_cast<T>(g())); };
    }
    template <typename T, typename Setter>
    static std::function<void(const glm::vec4&)> WrapSetter(Setter setter) {
        if (IsEmpty(setter)) {
            return {};
        }
        return [s = std::move(setter)](const glm::vec4& v) mutable { s(TweenValueTraits<T>::FromVec4(v)); };
    }
    static Tween Create(Kind kind, std::function<glm::vec4()> getter,
                        std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration);
};

// A timeline of tweens and callbacks played as one. Tweens added to a sequence leave the
// manager's own list: the sequence drives them, on its own clock (game or real time) and
// with its own loops, and killing the sequence kills them. Each tween reads its start
// value when the sequence reaches it. A sequence eases linearly unless SetEase says
// otherwise; an ease set on it reshapes its whole timeline, the tweens keeping their own.
// Tweens and callbacks are added before the sequence starts playing (next update).
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const TweenBase& tween);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(const TweenBase& tween);
    // At `time` seconds from the start.
    Sequence& Insert(float time, const TweenBase& tween);
    // Shifts everything added so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
    Sequence& JoinCallback(std::function<void()> callback);

private:
    using TweenSettings<Sequence>::TweenSettings;
    bool Add(float time, const TweenBase& tween);
};

class TweenManager {
public:
    static TweenManager& Get();

    // Advances every tween: game-time ones by gameDt, real-time ones by realDt. Called by
    // the engine once per frame (tests call it directly).
    void Update(float gameDt, float realDt);
    // Forgets every tween without callbacks (scene teardown, tests).
    void Clear();
    // Live tweens and sequences of the manager's own list (not the ones inside sequences).
    std::size_t ActiveCount() const;

    // Operations on every live tween with this target; each returns how many it touched.
    int Kill(const void* target, bool complete = false);
    int Pause(const void* target);
    int Play(const void* target);
    int KillById(const std::string& id, bool complete = false);
    int KillAll(bool complete = false);
    int PauseAll();
    int PlayAll();
    // True while a live tween with this target exists (`playingOnly`: and is not paused).
    bool IsTweening(const void* target, bool playingOnly = false) const;

    // Free slots are reused; this much storage is kept for the steady state.
    std::size_t PoolSize() const { return _recordCount; }

private:
    friend class TweenBase;
    friend class Tween;
    friend class Sequence;
    TweenManager() = default;

    struct SequenceItem {
        float Time = 0.0f;
        std::uint32_t Slot = TweenBase::NoSlot; // NoSlot: a callback
        std::function<void()> Callback;
    };

    struct Record {
        std::uint32_t Generation = 1;
        bool InUse = false;
        bool Killed = false;
        bool Paused = false;
        bool Started = false;
        bool Completed = false;
        bool RealTime = false;
        bool Relative = false;
        bool FromResolved = false;
        bool UseCurve = false;
        bool HasLink = false;
        Tween::Kind Kind = Tween::Kind::Value;
        LoopType Loop = LoopType::Restart;
        Ease EaseType = Ease::Default;
        std::uint32_t Parent = TweenBase::NoSlot;
        int Loops = 1;
        int LoopIndex = 0;
        float Duration = 0.0f;
        float Delay = 0.0f;
        float DelayElapsed = 0.0f;
        float Elapsed = 0.0f;
        float Overshoot = Easing::DefaultOvershoot;
        float Period = 0.0f;
        glm::vec4 Start{0.0f};
        glm::vec4 End{0.0f};
        glm::vec4 Change{0.0f};
        glm::vec4 LastOffset{0.0f};
        // What every frame touches comes first, the rest after it.
        std::function<void(const glm::vec4&)> Setter;
        std::function<void()> OnUpdate;
        std::function<void()> OnComplete;
        std::function<glm::vec4()> Getter;
        AnimationCurve Curve;
        // Punch and shake: offsets from the start value and the end time of each segment.
        std::vector<glm::vec3> Points;
        std::vector<float> PointEnds;
        // Sequences: the timeline, in the order it was built.
        std::vector<SequenceItem> Items;
        float SequencePrevious = -1.0f;
        float LastInsertTime = 0.0f;
        const void* Target = nullptr;
        std::string Id;
        std::shared_ptr<Object::Life> Link;
        std::function<void()> OnStart;
        std::function<void()> OnKill;
    };

    Record* Find(std::uint32_t slot, std::uint32_t generation);
    const Record* Find(std::uint32_t slot, std::uint32_t generation) const;
    std::uint32_t Allocate();
    void Free(std::uint32_t slot);
    Record& At(std::uint32_t slot) { return _chunks[slot / ChunkSize][slot % ChunkSize]; }
    const Record& At(std::uint32_t slot) const { return _chunks[slot / ChunkSize][slot % ChunkSize]; }

    bool Alive(Record& r);
    void KillRecord(std::uint32_t slot, bool complete, bool silent);
    void CompleteRecord(std::uint32_t slot);
    void RestartRecord(std::uint32_t slot);
    void Advance(std::uint32_t slot, Record& r, float dt);
    void Render(std::uint32_t slot, float elapsed);
    void Render(std::uint32_t slot, Record& r, float elapsed);
    bool Startup(std::uint32_t slot);
    void Apply(std::uint32_t slot, Record& r, float local, int loopIndex, bool backwards);
    void RenderSequence(std::uint32_t slot, float position, bool forward, bool callbacks);
    void RewindSequence(std::uint32_t slot);
    float FullDuration(const Record& r) const;
    float EaseOf(const Record& r, float t) const;
    void Call(std::function<void()>& callback, const char* what);
    void Set(Record& r, const glm::vec4& value);
    void LogOnce(bool& flag, const char* message);
    template <typename F> int ForEachLive(F&& f);

    // Records live in fixed chunks and never move, so a reference survives tweens being
    // created from callbacks.
    static constexpr std::uint32_t ChunkSize = 256;
    std::vector<std::unique_ptr<Record[]>> _chunks;
    std::uint32_t _recordCount = 0;
    std::vector<std::uint32_t> _free;
    // Top-level tweens in creation order; tweens created during Update wait in _pending
    // and join at its end.
    std::vector<std::uint32_t> _order;
    std::vector<std::uint32_t> _pending;
    bool _updating = false;
    int _callbackDepth = 0;
    bool _loggedReentry = false;
    bool _loggedNestedLoops = false;
    bool _loggedLateAppend = false;
};
