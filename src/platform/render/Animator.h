#pragma once
// Small animation state machines: named states, bool and trigger parameters, and
// transitions between states on conditions. A state animates by a function called every
// frame with the seconds spent in it (procedural animation or sprite frames), and may
// reset what it changed when it is left.
//
//   animator.AddState("Idle", {});
//   animator.AddState("Pulse", {.Update = [&](float t) { heart.SetLocalScale(...); }});
//   animator.AddTransition("Idle", "Pulse", Animator::When("Scale", true));
//   animator.AddTransition("Pulse", "Idle", Animator::When("Scale", false));
//
// Transitions are tested in the order they were added, from the current state first, then
// from any state (from ""). A trigger stays set until a transition uses it or it is reset.
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

#include <functional>
#include <string>
#include <vector>

class Animator : public Component {
public:
    struct State {
        std::function<void()> Enter;
        std::function<void(float secondsInState)> Update;
        std::function<void()> Exit;
    };
    struct Condition {
        std::string Parameter;
        bool Trigger = false;
        bool Value = true;
    };
    static Condition When(std::string boolParameter, bool value) {
        return {std::move(boolParameter), false, value};
    }
    static Condition OnTrigger(std::string trigger) { return {std::move(trigger), true, true}; }
    // A state function that shows sprite frames at `framesPerSecond`.
    static std::function<void(float)> Frames(SpriteRenderer* renderer, std::vector<SpritePtr> frames,
                                             float framesPerSecond, bool loop = true);

    // Declares a parameter (an unknown name used later is declared on first use).
    void AddBool(const std::string& name, bool value = false);
    void AddTrigger(const std::string& name);
    void AddState(const std::string& name, State state);
    // `from` "" means any state; a transition to the current state is not taken.
    void AddTransition(const std::string& from, const std::string& to, Condition condition);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    const std::string& CurrentState() const;
    // Goes to a state at once (without transitions).
    void Play(const std::string& state);

    void Start() override;
    void Update() override;

private:
    struct Parameter {
        std::string Name;
        bool Trigger;
        bool Value;
    };
    struct Transition {
        int From; // -1: any
        int To;
        Condition When;
        // Index of the condition's parameter in _parameters (never removed, so the index
        // holds), found once instead of comparing names every frame.
        int Parameter = -1;
    };
    int StateIndex(const std::string& name) const;
    Parameter* Find(const std::string& name);
    const Parameter* Find(const std::string& name) const;
    bool Holds(const Transition& t) const;
    void Enter(int state);
    void Evaluate();

    std::vector<std::string> _stateNames;
    std::vector<State> _states;
    std::vector<Parameter> _parameters;
    std::vector<Transition> _transitions;
    int _current = -1;
    float _timeInState = 0.0f;
    // No transition held at the last test, and nothing a transition depends on (state,
    // parameters, transitions) has changed since: the frame's test is skipped.
    bool _settled = false;
};
