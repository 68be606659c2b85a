/*
 * Plays value animations from one pool of records. Handles hold a slot and a generation and look
 * the record up again when used, so a handle to a freed tween finds nothing. Update advances the
 * running top-level records; Render turns their elapsed time into a loop and a time within it, and
 * Apply eases that into a value for the setter. A sequence is a record too, whose children and
 * callbacks are driven by its play head instead of by Update. Killing only marks a record, and
 * Update frees the marked ones after its walk, so callbacks may kill, restart or create tweens
 * while it runs.
 */
#include "platform/engine/Tween.h"

#include "platform/device/Application.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {
constexpr float DegToRad = 3.14159265358979f / 180.0f;

// Shortens a vector to maxLength along its own direction and leaves shorter ones alone: (3, 4, 0)
// limited to 2.5 becomes (1.5, 2, 0). The second length test avoids dividing by zero when the
// limit is negative.
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    float length = glm::length(v);
    if (length > maxLength && length > 0.0f) {
        return v * (maxLength / length);
    }
    return v;
}

// A link counts as gone as soon as destruction is pending, so a tween stops writing to the object
// before it is freed. A null block counts as gone too, which is why callers test HasLink first: a
// tween that was never linked must not be taken for dead.
bool LinkGone(const std::shared_ptr<Object::Life>& link) {
    return !link || link->Gone || link->DestroyPending;
}

// Segment lengths shared by punch and shake: `count` segments filling `duration`, each
// one longer than the last (so the swings slow down as they fade) or all equal.
void SegmentEnds(std::vector<float>& ends, int count, float duration, bool growing) {
    // The count must be at least 1, because the last entry is written below; SegmentCount gives 2
    // or more.
    ends.resize(static_cast<std::size_t>(count));
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Growing lengths are in the ratio 1 : 2 : 3 and so on, and are scaled to the duration
        // afterwards. Four segments over 1 second start as 0.25, 0.5, 0.75 and 1, which sum to
        // 2.5; scaled by 0.4 they end at 0.1, 0.3, 0.6 and 1.
        float length = growing ? duration * static_cast<float>(i + 1) / static_cast<float>(count)
                               : duration / static_cast<float>(count);
        sum += length;
        ends[static_cast<std::size_t>(i)] = length;
    }
    // The sum is 0 for a tween of no length; all ends are then 0.
    float scale = sum > 0.0f ? duration / sum : 0.0f;
    float at = 0.0f;
    for (float& e : ends) {
        at += e * scale;
        e = at;
    }
    // The last segment ends exactly at the end, whatever the rounding.
    ends.back() = duration;
}

// The vibrato is a number of segments per second: 10 over half a second gives 5. Short tweens are
// raised to 2, since the last segment only settles back on the start and one more is needed to
// move at all.
int SegmentCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}
} // namespace

// --- handles --------------------------------------------------------------------------

bool TweenBase::IsActive() const {
    // Paused and still delayed tweens count as active. The link is tested here as well, because a
    // record whose object is gone is marked killed only when Alive next looks at it.
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    return r && !r->Killed && !(r->HasLink && LinkGone(r->Link));
}

bool TweenBase::IsPlaying() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    // IsActive is false when there is no record, so the pointer is read only when it was found.
    return IsActive() && !r->Paused;
}

// A finished top-level tween is killed and then freed by an Update, after which its handle finds
// no record and this is false again. Use OnComplete to learn of the end reliably instead of asking
// in later frames.
bool TweenBase::IsComplete() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    return r && r->Completed;
}

// OnKill runs within this call, unless the linked object is gone. With `complete` a top-level
// tween jumps to its end first; for a tween inside a sequence that flag has no effect.
void TweenBase::Kill(bool complete) {
    auto& m = TweenManager::Get();
    if (m.Find(_slot, _generation)) {
        m.KillRecord(_slot, complete, false);
    }
}

void TweenBase::Pause() {
    // Tweens inside a sequence are left alone: the play head renders them without looking at their
    // own Paused flag, so the sequence has to be paused instead.
    if (auto* r = TweenManager::Get().Find(_slot, _generation); r && r->Parent == NoSlot) {
        r->Paused = true;
    }
}

void TweenBase::Play() {
    if (auto* r = TweenManager::Get().Find(_slot, _generation); r && r->Parent == NoSlot) {
        r->Paused = false;
    }
}

void TweenBase::TogglePause() {
    if (auto* r = TweenManager::Get().Find(_slot, _generation); r && r->Parent == NoSlot) {
        r->Paused = !r->Paused;
    }
}

// To replay a finished tween, call this from its OnComplete. Once that callback has returned the
// tween is killed, and RestartRecord ignores killed records.
void TweenBase::Restart() {
    auto& m = TweenManager::Get();
    if (m.Find(_slot, _generation)) {
        m.RestartRecord(_slot);
    }
}

void TweenBase::Complete() {
    auto& m = TweenManager::Get();
    if (m.Find(_slot, _generation)) {
        m.CompleteRecord(_slot);
    }
}

// The length of one loop without the delay; for a sequence, the length of its timeline so far.
float TweenBase::Duration() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    return r ? r->Duration : 0.0f;
}

// Counts across loops and leaves out the delay, so a tween of 1 second can report 2.4 in its third
// loop.
float TweenBase::Elapsed() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    return r ? r->Elapsed : 0.0f;
}

int TweenBase::CompletedLoops() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    if (!r) {
        return 0;
    }
    // LoopIndex stays at the last loop when a tween finishes: with 3 loops it is 2, so the
    // finished count is taken from Loops.
    return r->Completed ? r->Loops : r->LoopIndex;
}

const void* TweenBase::Target() const {
    const auto* r = TweenManager::Get().Find(_slot, _generation);
    return r ? r->Target : nullptr;
}

// Declares `r` for the setter that uses it and leaves that setter when the handle is stale or the
// tween is killed, so late settings are dropped silently.
#define CLAWMEADOW_TWEEN_RECORD_OR_RETURN                                                                    \
    auto* r = TweenManager::Get().Find(_slot, _generation);                                                  \
    if (!r || r->Killed) {                                                                                   \
        return;                                                                                              \
    }

// Setting an ease switches a curve off and ApplyCurve switches it on again, so the later of the
// two calls wins.
void TweenBase::ApplyEase(Ease ease, float overshoot, float period) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->EaseType = ease;
    r->Overshoot = overshoot;
    r->Period = period;
    r->UseCurve = false;
}

void TweenBase::ApplyCurve(const AnimationCurve& curve) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Curve = curve;
    r->UseCurve = true;
}

// Negative values become 0, and so does NaN, because std::max keeps its first argument when the
// comparison fails. Sequence::Add reads the delay when the tween joins, so changing it after that
// does not move the tween on the timeline.
void TweenBase::ApplyDelay(float seconds) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Delay = std::max(0.0f, seconds);
}

// Any negative count means endless and is stored as -1; 0 plays once. Set the count before the
// tween joins a sequence, because Add uses it to work out how far the timeline must reach.
void TweenBase::ApplyLoops(int loops, LoopType type) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Loops = loops < 0 ? -1 : std::max(1, loops);
    r->Loop = type;
}

void TweenBase::ApplyRealTime(bool realTime) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->RealTime = realTime;
}

// Read when the end value is resolved, in Startup or From; setting it later changes nothing.
void TweenBase::ApplyRelative(bool relative) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Relative = relative;
}

// The pointer is only compared, as a key for Kill, Pause, Play and IsTweening, and is not followed
// here. It does not end the tween when the object dies; ApplyLink does that.
void TweenBase::ApplyTarget(const void* target) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Target = target;
}

void TweenBase::ApplyId(std::string id) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Id = std::move(id);
}

// Keeps the object's shared life block, not the object, so the link can still be asked after the
// object itself is gone.
void TweenBase::ApplyLink(const Object& object) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->Link = object.LifeBlock();
    r->HasLink = true;
}

void TweenBase::ApplyOnStart(std::function<void()> callback) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->OnStart = std::move(callback);
}

void TweenBase::ApplyOnComplete(std::function<void()> callback) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->OnComplete = std::move(callback);
}

void TweenBase::ApplyOnUpdate(std::function<void()> callback) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->OnUpdate = std::move(callback);
}

void TweenBase::ApplyOnKill(std::function<void()> callback) const {
    CLAWMEADOW_TWEEN_RECORD_OR_RETURN
    r->OnKill = std::move(callback);
}

#undef CLAWMEADOW_TWEEN_RECORD_OR_RETURN

// --- creation -------------------------------------------------------------------------

Tween Tween::Create(Kind kind, std::function<glm::vec4()> getter,
                    std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration) {
    // The getter is not called yet: the start value is read in Startup, when the delay has passed,
    // or in From. A tween created during an Update walk waits in _pending and first advances in
    // the next Update.
    auto& m = TweenManager::Get();
    std::uint32_t slot = m.Allocate();
    auto& r = m.At(slot);
    r.Kind = kind;
    r.Getter = std::move(getter);
    r.Setter = std::move(setter);
    r.End = end;
    // NaN and infinite lengths become 0, like negative ones. A tween of length 0 reaches its end
    // the first time it is rendered.
    r.Duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    (m._updating ? m._pending : m._order).push_back(slot);
    return Tween(slot, r.Generation);
}

// Builds a Points tween: a list of offsets from the start value, one for the end of each segment,
// between which Apply moves. The value ends where it began, since the last offset is zero.
Tween Tween::Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                   const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Tween t = Create(Kind::Points, WrapGetter<glm::vec3>(std::move(getter)),
                     WrapSetter<glm::vec3>(std::move(setter)), glm::vec4(0.0f), duration);
    // No generation check is needed, as Create has only just handed out this slot.
    auto& r = TweenManager::Get().At(t._slot);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    int count = SegmentCount(vibrato, r.Duration);
    // Worked example for a punch of length 1, four segments and elasticity 0.5: the decay is 0.25
    // and the offsets along the punch are 1, then -0.375 (0.75 times 0.5), then 0.5, then 0.
    float decay = strength / static_cast<float>(count);
    SegmentEnds(r.PointEnds, count, r.Duration, true);
    r.Points.resize(static_cast<std::size_t>(count));
    // Swing out by the punch, then alternately back past the start (shrunk by the
    // elasticity) and out again, each swing smaller, and settle on the start.
    for (int i = 0; i < count; ++i) {
        glm::vec3 p(0.0f);
        if (i < count - 1) {
            if (i == 0) {
                p = punch;
            } else if (i % 2 != 0) {
                p = -ClampMagnitude(punch, strength * elasticity);
            } else {
                p = ClampMagnitude(punch, strength);
            }
            strength -= decay;
        }
        r.Points[static_cast<std::size_t>(i)] = p;
    }
    return t;
}

namespace {
// One shake direction in the x-y plane at `angle` degrees, turned about the y axis by
// `yaw` degrees (which moves part of it into z) unless `flat`.
glm::vec3 ShakeDirection(float angle, float magnitude, float yaw, bool flat) {
    // The turn about y keeps the length: angle 0, magnitude 2 and yaw 90 give (0, 0, -2).
    glm::vec3 v(std::cos(angle * DegToRad) * magnitude, std::sin(angle * DegToRad) * magnitude, 0.0f);
    if (!flat) {
        float c = std::cos(yaw * DegToRad);
        float s = std::sin(yaw * DegToRad);
        v = glm::vec3(v.x * c, v.y, -v.x * s);
    }
    return v;
}
} // namespace

Tween Tween::Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, float duration,
                   float strength, int vibrato, float randomness, bool fadeOut, bool ignoreZ) {
    Tween t = Create(Kind::Points, WrapGetter<glm::vec3>(std::move(getter)),
                     WrapSetter<glm::vec3>(std::move(setter)), glm::vec4(0.0f), duration);
    auto& r = TweenManager::Get().At(t._slot);
    // At 180 each move may head anywhere; at 0 the shake goes back and forth along a single line.
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    float magnitude = std::abs(strength);
    int count = SegmentCount(vibrato, r.Duration);
    float decay = magnitude / static_cast<float>(count);
    SegmentEnds(r.PointEnds, count, r.Duration, fadeOut);
    r.Points.resize(static_cast<std::size_t>(count));
    // Each move heads roughly opposite the last one, strayed by up to `randomness`.
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 p(0.0f);
        if (i < count - 1) {
            if (i > 0) {
                // From a heading of 30 degrees with a randomness of 90, the next one lies between
                // -240 and -60, which is the opposite heading of -150 give or take 90. The angle
                // is never wrapped, as sine and cosine do not need it.
                angle = angle - 180.0f + Random::Range(-randomness, randomness);
            }
            // The yaw has the same limit as the stray, so with randomness 0 the shake stays in the
            // x-y plane even when z is allowed.
            float yaw = ignoreZ ? 0.0f : Random::Range(-randomness, randomness);
            p = ShakeDirection(angle, magnitude, yaw, ignoreZ);
            if (fadeOut) {
                // With strength 10 and five segments the decay is 2, so the moves have lengths 10,
                // 8, 6 and 4 before the last segment returns to the start.
                magnitude -= decay;
            }
        }
        r.Points[static_cast<std::size_t>(i)] = p;
    }
    return t;
}

// The variant with a strength for each axis: directions are drawn at the length of the whole
// strength vector and then cut to a box, so the axes can shake by different amounts.
Tween Tween::Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, float duration,
                   const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    Tween t = Create(Kind::Points, WrapGetter<glm::vec3>(std::move(getter)),
                     WrapSetter<glm::vec3>(std::move(setter)), glm::vec4(0.0f), duration);
    auto& r = TweenManager::Get().At(t._slot);
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    glm::vec3 limit = glm::abs(strength);
    // Without z strength the direction is not turned at all; otherwise part of the move would go
    // into z and then be clamped away, weakening x.
    bool flat = limit.z == 0.0f;
    // Strength (3, 4, 0) gives a magnitude of 5. A first move straight along x would reach 5 and
    // is clamped to 3; once the fade has halved the magnitude, the box is halved as well, to 1.5
    // and 2.
    float magnitude = glm::length(limit);
    float startMagnitude = magnitude;
    int count = SegmentCount(vibrato, r.Duration);
    float decay = magnitude / static_cast<float>(count);
    SegmentEnds(r.PointEnds, count, r.Duration, fadeOut);
    r.Points.resize(static_cast<std::size_t>(count));
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 p(0.0f);
        if (i < count - 1) {
            if (i > 0) {
                angle = angle - 180.0f + Random::Range(-randomness, randomness);
            }
            float yaw = flat ? 0.0f : Random::Range(-randomness, randomness);
            p = ShakeDirection(angle, magnitude, yaw, flat);
            // Keep every axis within its own strength, shrunk with the fade.
            glm::vec3 axisLimit =
                startMagnitude > 0.0f ? limit * (magnitude / startMagnitude) : glm::vec3(0.0f);
            p = glm::clamp(p, -axisLimit, axisLimit);
            if (fadeOut) {
                magnitude -= decay;
            }
        }
        r.Points[static_cast<std::size_t>(i)] = p;
    }
    return t;
}

// The delay does the waiting: the tween itself has no length, so its first render completes it and
// runs the callback. The callback sits in OnComplete, so setting OnComplete on the returned tween
// replaces it. Even a delay of 0 waits for an Update in which the tween's clock moves.
Tween Tween::DelayedCall(float delay, std::function<void()> callback) {
    Tween t = Create(Kind::Empty, {}, {}, glm::vec4(0.0f), 0.0f);
    auto& r = TweenManager::Get().At(t._slot);
    r.Delay = std::max(0.0f, delay);
    r.OnComplete = std::move(callback);
    return t;
}

// Turns the tween round so that it runs from the given value to the current one, and writes the
// new start at once, without waiting for the delay. With a current value of 10 and an end of 3 it
// runs from 3 to 10, or from 13 to 10 when relative. Only a Value tween that has not started can
// be turned, and only once.
Tween& Tween::From(bool relative) {
    auto& m = TweenManager::Get();
    auto* r = m.Find(_slot, _generation);
    if (!r || r->Killed || r->Started || r->FromResolved || r->Kind != Kind::Value) {
        return *this;
    }
    if (!m.Alive(*r)) {
        return *this;
    }
    glm::vec4 current = r->Getter ? r->Getter() : r->Start;
    r->Start = (relative || r->Relative) ? current + r->End : r->End;
    r->End = current;
    r->Change = r->End - r->Start;
    // Tells Startup to keep these values instead of reading the start from the getter, which would
    // now return the value just set.
    r->FromResolved = true;
    m.Set(*r, r->Start);
    return *this;
}

// --- sequences ------------------------------------------------------------------------

Sequence Sequence::Create() {
    // The length starts at 0 and grows as tweens, callbacks and intervals are put on the timeline.
    Tween t = Tween::Create(Tween::Kind::Sequence, {}, {}, glm::vec4(0.0f), 0.0f);
    auto& r = TweenManager::Get().At(t._slot);
    // The timeline itself runs evenly; its tweens bring their own easing.
    r.EaseType = Ease::Linear;
    return Sequence(t._slot, t._generation);
}

// Takes over a tween and places it on the timeline. The checks come before the first change, so a
// refused call returns false with both records as they were. The joined slot may stay in _order
// until the next clean-up; its Parent field is what keeps Update from advancing it on its own.
bool Sequence::Add(float time, const TweenBase& tween) {
    auto& m = TweenManager::Get();
    auto* s = m.Find(_slot, _generation);
    auto* t = m.Find(tween._slot, tween._generation);
    if (!s || s->Killed || !t || t->Killed || tween._slot == _slot) {
        return false;
    }
    if (s->Started) {
        m.LogOnce(m._loggedLateAppend,
                  "Tween: a sequence that already plays cannot take more tweens; ignored");
        return false;
    }
    if (t->Parent != NoSlot || t->Started) {
        m.LogOnce(m._loggedLateAppend,
                  "Tween: a tween already playing or in a sequence cannot join one; ignored");
        return false;
    }
    // A sequence cannot hold one of its own owners.
    for (std::uint32_t p = s->Parent; p != NoSlot; p = m.At(p).Parent) {
        // A ring of sequences would have no top-level record left, so Update would neither advance
        // nor free any of them.
        if (p == tween._slot) {
            return false;
        }
    }
    if (t->Loops < 0) {
        m.LogOnce(m._loggedNestedLoops, "Tween: endless loops inside a sequence play once");
        // This must come before the length is worked out below, since an endless child would make
        // the whole timeline infinite.
        t->Loops = 1;
    }
    time = std::max(0.0f, time);
    // The tween's own delay becomes part of the timeline.
    float at = time + t->Delay;
    t->Parent = _slot;
    s->Items.push_back({at, tween._slot, {}});
    // Remembers the requested time without the delay, so that Join lines up with it. A tween of 1
    // second with a delay of 0.5, appended at 2, plays from 2.5 to 3.5, yet a tween joined to it
    // is placed at 2 plus its own delay.
    s->LastInsertTime = time;
    float end = at + m.FullDuration(*t);
    s->Duration = std::max(s->Duration, end);
    return true;
}

// Starts the tween at the present end of the timeline, trailing intervals and callbacks included.
Sequence& Sequence::Append(const TweenBase& tween) {
    if (auto* s = TweenManager::Get().Find(_slot, _generation)) {
        Add(s->Duration, tween);
    }
    return *this;
}

// Starts the tween together with the last one added by Append, Join or Insert; callbacks added in
// between do not move that point.
Sequence& Sequence::Join(const TweenBase& tween) {
    if (auto* s = TweenManager::Get().Find(_slot, _generation)) {
        Add(s->LastInsertTime, tween);
    }
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenBase& tween) {
    Add(time, tween);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = TweenManager::Get().Find(_slot, _generation);
    // The negated comparison also turns NaN away.
    if (!s || s->Killed || s->Started || !(seconds > 0.0f)) {
        return *this;
    }
    for (auto& item : s->Items) {
        item.Time += seconds;
    }
    s->Duration += seconds;
    // Moved along with the items, so that a later Join still meets the last tween.
    s->LastInsertTime += seconds;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = TweenManager::Get().Find(_slot, _generation);
    if (s && !s->Killed && !s->Started && seconds > 0.0f) {
        // Only the length grows. At the end of a sequence this holds back its completion or its
        // next loop.
        s->Duration += seconds;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* s = TweenManager::Get().Find(_slot, _generation)) {
        InsertCallback(s->Duration, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> callback) {
    if (auto* s = TweenManager::Get().Find(_slot, _generation)) {
        InsertCallback(s->LastInsertTime, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    auto& m = TweenManager::Get();
    auto* s = m.Find(_slot, _generation);
    if (!s || s->Killed) {
        return *this;
    }
    if (s->Started) {
        m.LogOnce(m._loggedLateAppend,
                  "Tween: a sequence that already plays cannot take more tweens; ignored");
        return *this;
    }
    time = std::max(0.0f, time);
    // LastInsertTime is left as it is, so a Join after a callback still refers to the last tween.
    s->Items.push_back({time, NoSlot, std::move(callback)});
    s->Duration = std::max(s->Duration, time);
    return *this;
}

// --- the manager ----------------------------------------------------------------------

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

// Slots are reused, and the generation tells an old handle from the tween now living there: Free
// raises it, so a handle made with 3 fails once the record is at 4. A killed record is still found
// until it is freed, so callers must test Killed themselves.
TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= _recordCount) {
        return nullptr;
    }
    Record& r = At(slot);
    return (r.InUse && r.Generation == generation) ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= _recordCount) {
        return nullptr;
    }
    const Record& r = At(slot);
    return (r.InUse && r.Generation == generation) ? &r : nullptr;
}

std::uint32_t TweenManager::Allocate() {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        // Records are added a chunk at a time and existing chunks are not touched, so references
        // to records stay valid when a callback creates tweens.
        if (_recordCount % ChunkSize == 0) {
            _chunks.push_back(std::make_unique<Record[]>(ChunkSize));
        }
        slot = _recordCount++;
    }
    Record& r = At(slot);
    // Fresh settings, but keep the generation and the capacity of the reused vectors.
    std::uint32_t generation = r.Generation;
    r.Points.clear();
    r.PointEnds.clear();
    r.Items.clear();
    // Moved out before the reset and put back after it, because assigning a fresh record would
    // drop the buffers.
    std::vector<glm::vec3> points = std::move(r.Points);
    std::vector<float> pointEnds = std::move(r.PointEnds);
    std::vector<SequenceItem> items = std::move(r.Items);
    std::string id = std::move(r.Id);
    id.clear();
    r = Record{};
    // Starting the generation over would let handles to earlier tweens of this slot match again.
    r.Generation = generation;
    r.Points = std::move(points);
    r.PointEnds = std::move(pointEnds);
    r.Items = std::move(items);
    r.Id = std::move(id);
    r.InUse = true;
    return slot;
}

void TweenManager::Free(std::uint32_t slot) {
    Record& r = At(slot);
    if (!r.InUse) {
        return;
    }
    // Cleared before the children are visited and tested above, so a slot cannot get into the free
    // list twice.
    r.InUse = false;
    // Raised when the slot is freed, not when it is reused, so that old handles stop matching at
    // once.
    ++r.Generation;
    for (auto& item : r.Items) {
        if (item.Slot != TweenBase::NoSlot) {
            Free(item.Slot);
        }
        item.Callback = nullptr;
    }
    // Let go of captured state now rather than when the slot is reused.
    r.Getter = nullptr;
    r.Setter = nullptr;
    r.OnStart = nullptr;
    r.OnComplete = nullptr;
    r.OnUpdate = nullptr;
    r.OnKill = nullptr;
    r.Link.reset();
    _free.push_back(slot);
}

// More than a question: it marks the record killed when its linked object is gone, without running
// OnKill. Ask it again after any callback, getter or setter, since those may kill the tween.
bool TweenManager::Alive(Record& r) {
    if (r.Killed) {
        return false;
    }
    if (r.HasLink && LinkGone(r.Link)) {
        // The linked object is gone: die without a word, touching nothing of it.
        r.Killed = true;
        for (auto& item : r.Items) {
            if (item.Slot != TweenBase::NoSlot) {
                // The direct children are marked as well, so their handles report them inactive
                // straight away.
                At(item.Slot).Killed = true;
            }
        }
        return false;
    }
    return true;
}

void TweenManager::Call(std::function<void()>& callback, const char* what) {
    if (!callback) {
        return;
    }
    // Run a moved-out copy: the callback may replace itself through its handle.
    std::function<void()> running = std::move(callback);
    // Emptied explicitly, because a moved-from std::function may hold anything. If it is filled
    // after the run, the callback has set a replacement, which must be kept. While it is empty, a
    // nested call does not run the same callback again.
    callback = nullptr;
    // Clear reads this depth to know whether callers further up the stack still hold records.
    ++_callbackDepth;
    try {
        running();
    } catch (const std::exception& e) {
        Application::RaiseLogMessage(std::string("Tween ") + what + " threw: " + e.what(), "TweenManager",
                                     LogKind::Exception);
    } catch (...) {
        Application::RaiseLogMessage(std::string("Tween ") + what + " threw", "TweenManager",
                                     LogKind::Exception);
    }
    --_callbackDepth;
    // Put back when it was not replaced, since OnUpdate runs at every render and other callbacks
    // may run again after a restart or in a further loop.
    if (!callback) {
        callback = std::move(running);
    }
}

void TweenManager::Set(Record& r, const glm::vec4& value) {
    if (!r.Setter || !Alive(r)) {
        return;
    }
    try {
        r.Setter(value);
    } catch (const std::exception& e) {
        Application::RaiseLogMessage(std::string("Tween setter threw: ") + e.what(), "TweenManager",
                                     LogKind::Exception);
        r.Killed = true; // a broken setter would throw every frame
    }
}

// Messages that share a flag count as one: after the first of them the others stay silent too.
void TweenManager::LogOnce(bool& flag, const char* message) {
    if (!flag) {
        flag = true;
        Application::RaiseLogMessage(message, "", LogKind::Warning);
    }
}

// The play time of all loops without the delay: 3 loops of 2 seconds give 6.
float TweenManager::FullDuration(const Record& r) const {
    if (r.Loops < 0) {
        return std::numeric_limits<float>::infinity();
    }
    return r.Duration * static_cast<float>(r.Loops);
}

// The result is not clamped, so an ease or curve that goes beyond 1 carries the value past its
// end.
float TweenManager::EaseOf(const Record& r, float t) const {
    return r.UseCurve ? r.Curve.Evaluate(t) : Easing::Evaluate(r.EaseType, t, r.Overshoot, r.Period);
}

// With `complete` the tween is finished first; with `silent` no OnKill runs, here or in the
// children. A second kill returns at once.
void TweenManager::KillRecord(std::uint32_t slot, bool complete, bool silent) {
    Record& r = At(slot);
    if (!r.InUse || r.Killed) {
        return;
    }
    if (complete && !silent && r.Parent == TweenBase::NoSlot) {
        CompleteRecord(slot); // ends in a kill
        // CompleteRecord leaves the tween alive when its OnComplete restarted it; the code below
        // then kills it all the same.
        if (At(slot).Killed) {
            return;
        }
    }
    bool quiet = silent || (r.HasLink && LinkGone(r.Link));
    // Marked before any callback runs, so an OnKill that kills its own tween again does not start
    // a second round.
    r.Killed = true;
    // A sequence's tweens die with it; their OnKill runs before the sequence's own.
    for (std::size_t i = 0; i < r.Items.size(); ++i) {
        std::uint32_t child = r.Items[i].Slot;
        if (child != TweenBase::NoSlot && !At(child).Killed) {
            KillRecord(child, false, quiet);
        }
    }
    if (!quiet) {
        Call(r.OnKill, "OnKill");
    }
}

// Jumps to the end of the last loop and then kills the tween. One that has not started is started
// by Render, so OnStart, OnUpdate and OnComplete still run in their order.
void TweenManager::CompleteRecord(std::uint32_t slot) {
    Record& r = At(slot);
    if (!Alive(r) || r.Parent != TweenBase::NoSlot) {
        return;
    }
    r.DelayElapsed = r.Delay;
    if (r.Loops < 0) {
        // An endless tween in its fifth loop has LoopIndex 4 and gets 5 loops, which gives it a
        // finite end to jump to.
        r.Loops = r.LoopIndex + 1; // an endless tween ends with its current loop
    }
    r.Elapsed = FullDuration(r);
    Render(slot, r.Elapsed);
    // Not set if a callback killed the tween or OnComplete restarted it; a restarted tween goes on
    // playing.
    if (At(slot).Completed) {
        KillRecord(slot, false, false);
    }
}

// Puts the start value back and sets the clocks to zero, so the delay is waited for again. Started
// stays set: the second run keeps the start value of the first and does not call OnStart again.
void TweenManager::RestartRecord(std::uint32_t slot) {
    Record& r = At(slot);
    if (!Alive(r) || r.Parent != TweenBase::NoSlot) {
        return;
    }
    if (r.Started) {
        switch (r.Kind) {
        case Tween::Kind::Value:
        case Tween::Kind::Points:
            Set(r, r.Start);
            break;
        case Tween::Kind::Blend:
            if (r.Getter && Alive(r)) {
                // Takes away only what this tween has added. If the value is 7 and 2 of it came
                // from here, 5 remains, with the shares of other writers intact.
                Set(r, r.Getter() - r.LastOffset);
            }
            r.LastOffset = glm::vec4(0.0f);
            break;
        case Tween::Kind::Sequence:
            RewindSequence(slot);
            break;
        case Tween::Kind::Empty:
            break;
        }
    }
    r.Elapsed = 0.0f;
    r.DelayElapsed = 0.0f;
    r.Completed = false;
    r.LoopIndex = 0;
    r.Paused = false;
}

bool TweenManager::Startup(std::uint32_t slot) {
    Record& r = At(slot);
    if (!Alive(r)) {
        return false;
    }
    // Set before OnStart runs, so a callback that completes the tween does not start it a second
    // time.
    r.Started = true;
    switch (r.Kind) {
    case Tween::Kind::Value:
        if (!r.FromResolved) {
            r.Start = r.Getter ? r.Getter() : glm::vec4(0.0f);
            if (r.Relative) {
                // With a start of 10 and a relative end of 3 the tween ends at 13. The end is
                // replaced by the absolute value, so this must happen only once.
                r.End = r.Start + r.End;
            }
            r.Change = r.End - r.Start;
        }
        break;
    case Tween::Kind::Blend:
        // For a blend the end value is itself the change. No start is stored, because each step
        // adds to whatever the value is by then.
        r.Change = r.End;
        r.LastOffset = glm::vec4(0.0f);
        break;
    case Tween::Kind::Points:
        r.Start = r.Getter ? r.Getter() : glm::vec4(0.0f);
        break;
    case Tween::Kind::Sequence:
    case Tween::Kind::Empty:
        break;
    }
    Call(r.OnStart, "OnStart");
    // OnStart may have killed the tween; Render then writes nothing.
    return Alive(r);
}

void TweenManager::Apply(std::uint32_t slot, Record& r, float local, int loopIndex, bool backwards) {
    // A tween of no length counts as finished, which also avoids dividing by zero.
    float progress = r.Duration > 0.0f ? local / r.Duration : 1.0f;
    // Incremental loops continue from where the last one ended: with start 0, change 10 and a
    // linear ease, the middle of the third loop (index 2) is 10 * (0.5 + 2) = 25.
    float loopOffset = r.Loop == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
    switch (r.Kind) {
    case Tween::Kind::Value:
        Set(r, r.Start + r.Change * (EaseOf(r, progress) + loopOffset));
        break;
    case Tween::Kind::Blend: {
        glm::vec4 offset = r.Change * (EaseOf(r, progress) + loopOffset);
        // Adds only the difference from the last step: when the offset goes from 2 to 5, 3 is
        // added, so several blends can work on one value together.
        glm::vec4 delta = offset - r.LastOffset;
        r.LastOffset = offset;
        if (r.Getter && Alive(r)) {
            Set(r, r.Getter() + delta);
        }
        break;
    }
    case Tween::Kind::Points: {
        std::size_t k = 0;
        // Finds the segment that holds the local time. With ends 0.1, 0.3, 0.6 and 1, a time of
        // 0.45 stops at k = 2, which began at 0.3 and lasts 0.3, so s is 0.5 and the offset lies
        // between points 1 and 2.
        while (k + 1 < r.PointEnds.size() && local > r.PointEnds[k]) {
            ++k;
        }
        float segmentStart = k > 0 ? r.PointEnds[k - 1] : 0.0f;
        float segmentLength = r.PointEnds.empty() ? 0.0f : r.PointEnds[k] - segmentStart;
        float s =
            segmentLength > 0.0f ? std::clamp((local - segmentStart) / segmentLength, 0.0f, 1.0f) : 1.0f;
        glm::vec3 from = k > 0 ? r.Points[k - 1] : glm::vec3(0.0f);
        glm::vec3 to = r.Points.empty() ? glm::vec3(0.0f) : r.Points[k];
        // The ease is applied to each segment anew, not to the tween as a whole.
        glm::vec3 offset = from + (to - from) * EaseOf(r, s);
        Set(r, r.Start + glm::vec4(offset, 0.0f));
        break;
    }
    case Tween::Kind::Sequence: {
        // The sequence's own ease bends the position of the play head, so its children speed up
        // and slow down with it.
        float position = r.Duration > 0.0f ? r.Duration * EaseOf(r, progress) : 0.0f;
        RenderSequence(slot, position, !backwards, true);
        break;
    }
    case Tween::Kind::Empty:
        break;
    }
}

// Moves the play head from its last position to the new one and brings the touched items up to
// date in the order in which the head meets them. Moving backwards visits them last to first, so
// where tweens share a value the earlier one writes last.
void TweenManager::RenderSequence(std::uint32_t slot, float position, bool forward, bool callbacks) {
    Record& r = At(slot);
    float previous = r.SequencePrevious;
    r.SequencePrevious = position;
    std::size_t count = r.Items.size();
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t i = forward ? n : count - 1 - n;
        SequenceItem& item = r.Items[i];
        if (item.Slot == TweenBase::NoSlot) {
            // The position left behind is excluded and the one reached is included, so no callback
            // fires twice in one direction. Going from 1 to 1.5 fires a callback at 1.5 but not
            // one at 1, which fired on arrival.
            bool crossed = forward ? (previous < item.Time && item.Time <= position)
                                   : (position <= item.Time && item.Time < previous);
            if (crossed && callbacks) {
                Call(item.Callback, "sequence callback");
            }
        } else {
            Record& child = At(item.Slot);
            if (child.Killed) {
                continue;
            }
            float full = FullDuration(child);
            // Only tweens whose window the play head moved in or through this step: a tween
            // still ahead must not write its start value over the one playing now.
            bool touched = forward ? (position >= item.Time && previous <= item.Time + full)
                                   : (position <= item.Time + full && previous >= item.Time);
            if (!touched || !Alive(child)) {
                continue;
            }
            // The clamp finishes tweens that were jumped over. If the head goes from 0.9 to 2.5
            // past a tween of 1 second placed at 1, that tween is rendered at 1, its exact end,
            // and completes.
            Render(item.Slot, std::clamp(position - item.Time, 0.0f, full));
        }
        // A callback or setter may have killed the sequence; the remaining items must then not
        // run.
        if (!Alive(r)) {
            return;
        }
    }
}

// Puts the children back to their start values for a new loop or a restart. They stay started, so
// they keep the start values of their first run.
void TweenManager::RewindSequence(std::uint32_t slot) {
    Record& r = At(slot);
    // Last to first, so that the earliest tween of a value leaves its start value.
    for (std::size_t n = r.Items.size(); n-- > 0;) {
        std::uint32_t childSlot = r.Items[n].Slot;
        if (childSlot == TweenBase::NoSlot) {
            continue;
        }
        Record& child = At(childSlot);
        // A child that never started has read no start value, so there is nothing to write back.
        if (!Alive(child) || !child.Started) {
            continue;
        }
        if (child.Kind == Tween::Kind::Sequence) {
            RewindSequence(childSlot);
        } else if (child.Kind == Tween::Kind::Blend) {
            if (child.Getter) {
                Set(child, child.Getter() - child.LastOffset);
            }
            child.LastOffset = glm::vec4(0.0f);
        } else if (child.Kind != Tween::Kind::Empty) {
            Set(child, child.Start);
        }
        // Cleared so that OnComplete fires again in the next loop.
        child.Completed = false;
        child.LoopIndex = 0;
        child.Elapsed = 0.0f;
    }
    // A position before 0 lets a callback placed at 0 count as crossed when the next loop begins.
    r.SequencePrevious = -1.0f;
    r.LoopIndex = 0;
}

void TweenManager::Render(std::uint32_t slot, float elapsed) {
    Render(slot, At(slot), elapsed);
}

// Records never move (they live in fixed chunks), so the walk hands the record down
// instead of looking the slot up again at every level.
void TweenManager::Render(std::uint32_t slot, Record& r, float elapsed) {
    if (!r.Started && !Startup(slot)) {
        return;
    }
    r.Elapsed = elapsed;
    float full = FullDuration(r);
    // The test for no length also keeps the division below from dividing by zero, and makes an
    // endless tween of length 0 finish.
    bool done = elapsed >= full || r.Duration <= 0.0f;
    int loopIndex = 0;
    float local = 0.0f;
    if (done) {
        // At the very end the division would give one loop too many: 3 loops of 2 seconds end at
        // 6, and 6 / 2 is 3, while the last index is 2. The local time is then the full 2 instead
        // of 0.
        loopIndex = std::max(0, r.Loops - 1);
        local = r.Duration;
    } else {
        loopIndex = static_cast<int>(elapsed / r.Duration); // elapsed >= 0: truncation is floor
        // With loops of 2 seconds, an elapsed time of 5 is loop 2 at local time 1.
        local = elapsed - static_cast<float>(loopIndex) * r.Duration;
    }
    // Odd loops of a yoyo run back, so their local time is mirrored before it is applied: 0.5 into
    // a loop of 2 seconds is applied as 1.5.
    bool backwards = r.Loop == LoopType::Yoyo && (loopIndex % 2) == 1;
    if (r.Kind == Tween::Kind::Sequence && loopIndex != r.LoopIndex) {
        // Close the loop we were in (its last callbacks fire), then rewind for a restart;
        // a yoyo simply turns round where it is.
        bool wasBackwards = r.Loop == LoopType::Yoyo && (r.LoopIndex % 2) == 1;
        RenderSequence(slot, wasBackwards ? 0.0f : r.Duration, !wasBackwards, true);
        if (!Alive(r)) {
            return;
        }
        if (r.Loop != LoopType::Yoyo) {
            RewindSequence(slot);
        }
    }
    // Stored only now, because the step above needs the old index to close the loop that was left.
    r.LoopIndex = loopIndex;
    Apply(slot, r, backwards ? r.Duration - local : local, loopIndex, backwards);
    if (!Alive(r)) {
        return;
    }
    Call(r.OnUpdate, "OnUpdate");
    if (!Alive(r)) {
        return;
    }
    // A sequence can render a finished child at its end again; the flag keeps OnComplete from
    // repeating. It is set before the call so that a restart inside the callback can clear it.
    if (done && !r.Completed) {
        r.Completed = true;
        Call(r.OnComplete, "OnComplete");
    } else if (!done) {
        // The play head has come back into this tween, as in a yoyo, so it can complete anew
        // later.
        r.Completed = false;
    }
}

void TweenManager::Advance(std::uint32_t slot, Record& r, float dt) {
    if (!Alive(r) || r.Paused) {
        return;
    }
    if (r.DelayElapsed < r.Delay) {
        r.DelayElapsed += dt;
        if (r.DelayElapsed < r.Delay) {
            return;
        }
        // The time left over from the delay goes to the tween: with a delay of 0.5, 0.48 already
        // waited and a step of 0.05, it starts with 0.03.
        dt = r.DelayElapsed - r.Delay;
        r.DelayElapsed = r.Delay;
    }
    // Stops exactly at the end; the limit is infinite for endless tweens.
    float elapsed = std::min(r.Elapsed + dt, FullDuration(r));
    Render(slot, r, elapsed);
    // A finished tween ends, unless its OnComplete restarted it.
    if (r.Completed && !r.Killed) {
        KillRecord(slot, false, false);
    }
}

void TweenManager::Update(float gameDt, float realDt) {
    // A nested walk would advance tweens twice and compact _order while the outer walk is still
    // indexing it.
    if (_updating) {
        LogOnce(_loggedReentry, "TweenManager: Update called from inside a tween callback; ignored");
        return;
    }
    // NaN, infinite and negative steps count as no time, so a bad step cannot corrupt the elapsed
    // times.
    gameDt = std::isfinite(gameDt) ? std::max(0.0f, gameDt) : 0.0f;
    realDt = std::isfinite(realDt) ? std::max(0.0f, realDt) : 0.0f;
    _updating = true;
    // Tweens created meanwhile wait in _pending, so this walk sees a fixed list.
    for (std::size_t i = 0; i < _order.size(); ++i) {
        std::uint32_t slot = _order[i];
        Record& r = At(slot);
        if (i + 2 < _order.size()) {
            // Records are large and scattered over the pool: fetch ahead of the walk.
            const char* ahead = reinterpret_cast<const char*>(&At(_order[i + 2]));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        if (!r.InUse || r.Killed || r.Paused || r.Parent != TweenBase::NoSlot) {
            continue;
        }
        // A stopped clock stops its tweens outright: a game-time tween, even one of length
        // 0, waits while the game is paused.
        float dt = r.RealTime ? realDt : gameDt;
        if (dt > 0.0f) {
            Advance(slot, r, dt);
        }
    }
    // Free the dead (with their sequences' tweens) and drop the tweens that joined a
    // sequence, keeping the creation order of the rest.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _order.size(); ++i) {
        std::uint32_t slot = _order[i];
        Record& r = At(slot);
        // A child freed together with its sequence is no longer in use by the time its own entry
        // comes up, so it is dropped here as well.
        if (!r.InUse || r.Parent != TweenBase::NoSlot) {
            continue;
        }
        if (r.Killed) {
            Free(slot);
            continue;
        }
        _order[kept++] = slot;
    }
    _order.resize(kept);
    // Added after the compaction, so the tweens created during the walk keep their order behind
    // the older ones.
    _order.insert(_order.end(), _pending.begin(), _pending.end());
    _pending.clear();
    _updating = false;
}

// Drops every tween without running OnKill or OnComplete, unlike KillAll. All handles made before
// stop being active.
void TweenManager::Clear() {
    if (_updating || _callbackDepth > 0) {
        // Freed at the end of the next walk; until then they are merely dead. Freeing now
        // could hand a slot to a new tween while a caller up the stack still holds it.
        for (std::uint32_t slot = 0; slot < _recordCount; ++slot) {
            if (Record& r = At(slot); r.InUse) {
                r.Killed = true;
            }
        }
        return;
    }
    for (std::uint32_t slot = 0; slot < _recordCount; ++slot) {
        Record& r = At(slot);
        if (r.InUse) {
            r.Items.clear(); // every slot is freed here, children included
            Free(slot);
        }
    }
    _order.clear();
    _pending.clear();
}

// A sequence counts as one tween, and paused or delayed ones are included. Being const, this tests
// the link itself instead of using Alive, which would mark the record.
std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    auto countIn = [&](const std::vector<std::uint32_t>& list) {
        for (std::uint32_t slot : list) {
            const Record& r = At(slot);
            if (r.InUse && !r.Killed && r.Parent == TweenBase::NoSlot && !(r.HasLink && LinkGone(r.Link))) {
                ++count;
            }
        }
    };
    countIn(_order);
    countIn(_pending);
    return count;
}

// Calls `f` for each live top-level tween and counts those for which it returns true. Tweens
// inside sequences are not visited; they follow their sequence. A tween that such a callback adds
// is met later in the same pass.
template <typename F> int TweenManager::ForEachLive(F&& f) {
    int count = 0;
    // Index walks: a callback run by `f` may create tweens (they go to the lists' ends).
    for (auto* list : {&_order, &_pending}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::uint32_t slot = (*list)[i];
            Record& r = At(slot);
            if (r.InUse && !r.Killed && r.Parent == TweenBase::NoSlot && f(slot, r)) {
                ++count;
            }
        }
    }
    return count;
}

// Null is refused because it would otherwise match the tweens that have no target set. A target
// set on a tween inside a sequence is not found; set it on the sequence.
int TweenManager::Kill(const void* target, bool complete) {
    if (!target) {
        return 0;
    }
    return ForEachLive([&](std::uint32_t slot, Record& r) {
        if (r.Target != target) {
            return false;
        }
        KillRecord(slot, complete, false);
        return true;
    });
}

int TweenManager::Pause(const void* target) {
    if (!target) {
        return 0;
    }
    return ForEachLive([&](std::uint32_t, Record& r) {
        if (r.Target != target) {
            return false;
        }
        r.Paused = true;
        return true;
    });
}

int TweenManager::Play(const void* target) {
    if (!target) {
        return 0;
    }
    return ForEachLive([&](std::uint32_t, Record& r) {
        if (r.Target != target) {
            return false;
        }
        r.Paused = false;
        return true;
    });
}

int TweenManager::KillById(const std::string& id, bool complete) {
    return ForEachLive([&](std::uint32_t slot, Record& r) {
        // Tweens without an id never match, so an empty id kills nothing.
        if (r.Id.empty() || r.Id != id) {
            return false;
        }
        KillRecord(slot, complete, false);
        return true;
    });
}

int TweenManager::KillAll(bool complete) {
    return ForEachLive([&](std::uint32_t slot, Record&) {
        KillRecord(slot, complete, false);
        return true;
    });
}

int TweenManager::PauseAll() {
    return ForEachLive([&](std::uint32_t, Record& r) {
        r.Paused = true;
        return true;
    });
}

int TweenManager::PlayAll() {
    return ForEachLive([&](std::uint32_t, Record& r) {
        r.Paused = false;
        return true;
    });
}

// A tween still in its delay counts as tweening; a paused one does too, unless `playingOnly` is
// set. A tween whose linked object is gone does not count, even before it is marked killed.
bool TweenManager::IsTweening(const void* target, bool playingOnly) const {
    if (!target) {
        return false;
    }
    for (const auto* list : {&_order, &_pending}) {
        for (std::uint32_t slot : *list) {
            const Record& r = At(slot);
            if (r.InUse && !r.Killed && r.Parent == TweenBase::NoSlot && r.Target == target &&
                !(r.HasLink && LinkGone(r.Link)) && (!playingOnly || !r.Paused)) {
                return true;
            }
        }
    }
    return false;
}
