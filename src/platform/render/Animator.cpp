/*
 * Runs a state machine held in index-matched vectors of state names and callbacks, with
 * transitions that refer to states and parameters by index. Each Update lets Evaluate take at most
 * one transition, then adds the frame time and calls the current state's Update function. Setters
 * and Add methods clear _settled so that the next Update scans the transitions again. States must
 * be added before the transitions that name them.
 */
#include "platform/render/Animator.h"

#include "platform/engine/Time.h"

#include <cmath>

std::function<void(float)> Animator::Frames(SpriteRenderer* renderer, std::vector<SpritePtr> frames,
                                            float framesPerSecond, bool loop) {
    Ref<SpriteRenderer> target(renderer);
    return [target, frames = std::move(frames), framesPerSecond, loop](float t) {
        SpriteRenderer* r = target.Get();
        // The returned function can outlive the renderer, so the reference is resolved on every
        // call. The empty test also keeps the modulo below from dividing by zero.
        if (!r || frames.empty()) {
            return;
        }
        // With 4 frames at 10 per second, t = 0.55 gives n = 5: looping shows frame 5 % 4 = 1,
        // otherwise the last frame, 3, stays up. Negative times or rates count as zero and show
        // frame 0.
        auto n = static_cast<long long>(std::floor(std::max(0.0f, t) * std::max(0.0f, framesPerSecond)));
        auto count = static_cast<long long>(frames.size());
        long long i = loop ? n % count : std::min(n, count - 1);
        const SpritePtr& frame = frames[static_cast<std::size_t>(i)];
        if (r->GetSprite() != frame) {
            r->SetSprite(frame);
        }
    };
}

void Animator::AddBool(const std::string& name, bool value) {
    _settled = false;
    // A name that already exists keeps its kind, so a trigger stays a trigger and just takes the
    // value.
    if (Parameter* p = Find(name)) {
        p->Value = value;
        return;
    }
    _parameters.push_back({name, false, value});
}

void Animator::AddTrigger(const std::string& name) {
    _settled = false;
    if (!Find(name)) {
        _parameters.push_back({name, true, false});
    }
}

void Animator::AddState(const std::string& name, State state) {
    _settled = false;
    int i = StateIndex(name);
    if (i >= 0) {
        // Replacing in place keeps the index, so transitions and _current still point at this
        // state. Neither the old nor the new callbacks run here.
        _states[static_cast<std::size_t>(i)] = std::move(state);
        return;
    }
    _stateNames.push_back(name);
    _states.push_back(std::move(state));
    if (_current < 0) {
        _current = 0; // the first state is the entry state
    }
}

void Animator::AddTransition(const std::string& from, const std::string& to, Condition condition) {
    _settled = false;
    int f = from.empty() ? -1 : StateIndex(from);
    int t = StateIndex(to);
    // An unknown state name drops the transition silently, before its parameter is declared.
    if ((f < 0 && !from.empty()) || t < 0) {
        return;
    }
    if (condition.Trigger) {
        AddTrigger(condition.Parameter);
    } else if (!Find(condition.Parameter)) {
        AddBool(condition.Parameter);
    }
    // An index is kept rather than the pointer from Find, because a later push_back may move the
    // parameters.
    int parameter = -1;
    for (std::size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].Name == condition.Parameter) {
            parameter = static_cast<int>(i);
            break;
        }
    }
    _transitions.push_back({f, t, std::move(condition), parameter});
}

Animator::Parameter* Animator::Find(const std::string& name) {
    for (auto& p : _parameters) {
        if (p.Name == name) {
            return &p;
        }
    }
    return nullptr;
}

const Animator::Parameter* Animator::Find(const std::string& name) const {
    for (const auto& p : _parameters) {
        if (p.Name == name) {
            return &p;
        }
    }
    return nullptr;
}

int Animator::StateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < _stateNames.size(); ++i) {
        if (_stateNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
    _settled = false;
    if (Parameter* p = Find(name)) {
        p->Value = value;
    } else {
        _parameters.push_back({name, false, value});
    }
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && !p->Trigger && p->Value;
}

void Animator::SetTrigger(const std::string& name) {
    _settled = false;
    if (Parameter* p = Find(name)) {
        p->Value = true;
    } else {
        _parameters.push_back({name, true, true});
    }
}

void Animator::ResetTrigger(const std::string& name) {
    _settled = false;
    if (Parameter* p = Find(name); p && p->Trigger) {
        p->Value = false;
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && p->Trigger && p->Value;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return _current >= 0 ? _stateNames[static_cast<std::size_t>(_current)] : none;
}

void Animator::Play(const std::string& state) {
    int i = StateIndex(state);
    if (i >= 0) {
        // Playing the state that is already current restarts it: Exit, time back to zero, then
        // Enter.
        Enter(i);
    }
}

bool Animator::Holds(const Transition& t) const {
    if (t.Parameter < 0) {
        return false;
    }
    const Parameter* p = &_parameters[static_cast<std::size_t>(t.Parameter)];
    const Condition& c = t.When;
    // The kind must match as well: a bool condition on a trigger parameter does not hold, whatever
    // the value.
    return c.Trigger ? (p->Trigger && p->Value) : (!p->Trigger && p->Value == c.Value);
}

void Animator::Enter(int state) {
    _settled = false;
    // Exit runs while _current still names the old state; Enter runs after the index and time have
    // changed, so CurrentState called from either callback names that callback's own state.
    if (_current >= 0 && _states[static_cast<std::size_t>(_current)].Exit) {
        _states[static_cast<std::size_t>(_current)].Exit();
    }
    _current = state;
    _timeInState = 0.0f;
    if (_states[static_cast<std::size_t>(state)].Enter) {
        _states[static_cast<std::size_t>(state)].Enter();
    }
}

void Animator::Evaluate() {
    if (_settled) {
        return;
    }
    // Pass 0 tests transitions from the current state, pass 1 those from any state, so a specific
    // transition wins even if it was added later.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Transition& t : _transitions) {
            bool fromHere = pass == 0 ? t.From == _current : t.From == -1;
            if (!fromHere || t.To == _current || !Holds(t)) {
                continue;
            }
            if (t.When.Trigger) {
                // The trigger is used up before Enter runs, so one set again by an Exit or Enter
                // callback survives for the next test.
                ResetTrigger(t.When.Parameter);
            }
            Enter(t.To);
            // One transition per call: with A to B and B to C both holding, C is reached on the
            // second Update.
            return;
        }
    }
    _settled = true;
}

void Animator::Start() {
    if (_current >= 0) {
        // AddState merely selected the first state by index; its Enter callback waits until here.
        Enter(_current);
    }
}

void Animator::Update() {
    if (_current < 0) {
        return;
    }
    Evaluate();
    // Time is added after the transition, so a newly entered state's first Update call receives
    // one frame's time, not zero.
    _timeInState += Time::DeltaTime();
    if (auto& fn = _states[static_cast<std::size_t>(_current)].Update) {
        fn(_timeInState);
    }
}
