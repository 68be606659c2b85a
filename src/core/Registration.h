#pragma once
// How a single-instance controller registers itself, as the first thing it does in
// Awake. Every controller keeps its instance in a `static inline Ref<T> Instance`, so an
// instance whose object was destroyed (or is being destroyed) reads as absent.
//
// Each call returns true when the controller goes on with its own creation work and
// false when it must stop (its scene object has then been destroyed, or not, as the
// pattern says). "Survive" marks the scene object to stay alive across scene loads.
//
//   Pattern  Function                       Absent          Another object    This object
//   A, B     RegisterAndSurvive             set, survive    destroy, stop     go on
//   C        AnyExistingInstanceWins        set, survive    destroy, stop     destroy, stop
//   D        RegisterThenSurvive            set, survive    destroy, stop     survive
//   E        RegisterWithoutSurviving       set             destroy, stop     go on
//   F        RegisterFirstDestroyNone       set             go on             go on
//
// Used by: A LoadSceneController, SaveGameController, WorldController, PlayerController,
// PoolController, CameraController, DebugController, UIController; B AssetController,
// GameController; C AdController, AudioController; D InputController; E MissionController;
// F UIMarketingController, UIPrivacyController.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Registration {
public:
    template <typename T> static bool IsAbsent(const Ref<T>& instance) { return instance.Get() == nullptr; }

    static void DestroyOwnObject(Component& self) { SceneObject::Destroy(&self.GetSceneObject()); }

    // Patterns A and B (B simply has no creation work after it).
    template <typename T> static bool RegisterAndSurvive(Ref<T>& instance, T& self) {
        if (IsAbsent(instance)) {
            instance = Ref<T>(&self);
            DontDestroyOnLoad(self);
            return true;
        }
        if (instance.Get() != &self) {
            DestroyOwnObject(self);
            return false;
        }
        return true;
    }

    // Pattern C: whatever instance exists wins, even this one registered before.
    template <typename T> static bool AnyExistingInstanceWins(Ref<T>& instance, T& self) {
        if (!IsAbsent(instance)) {
            DestroyOwnObject(self);
            return false;
        }
        instance = Ref<T>(&self);
        DontDestroyOnLoad(self);
        return true;
    }

    // Pattern D: register when absent, then survive in both remaining cases.
    template <typename T> static bool RegisterThenSurvive(Ref<T>& instance, T& self) {
        if (IsAbsent(instance)) {
            instance = Ref<T>(&self);
        } else if (instance.Get() != &self) {
            DestroyOwnObject(self);
            return false;
        }
        DontDestroyOnLoad(self);
        return true;
    }

    // Pattern E: like A, but the object stays in its scene.
    template <typename T> static bool RegisterWithoutSurviving(Ref<T>& instance, T& self) {
        if (IsAbsent(instance)) {
            instance = Ref<T>(&self);
            return true;
        }
        if (instance.Get() != &self) {
            DestroyOwnObject(self);
            return false;
        }
        return true;
    }

    // Pattern F: the first one registers; every copy lives on and does its work.
    template <typename T> static bool RegisterFirstDestroyNone(Ref<T>& instance, T& self) {
        if (IsAbsent(instance)) {
            instance = Ref<T>(&self);
        }
        return true;
    }
};
