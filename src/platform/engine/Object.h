#pragma once
// Lifetime tracking shared by scene objects and components.
//
// Everything in a scene is owned by the engine and freed at the end of the frame in
// which it was destroyed. Code that keeps a reference across frames holds a Ref<T>: it
// shares a small life block with the object, so a stale reference reads as null instead
// of dangling. Raw pointers are fine within one call.
#include <memory>

class Object {
public:
    Object() : _life(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->Gone = true; }

    // True once Destroy was called on this (or on an owner); the memory lives on until
    // the end of the frame.
    bool IsDestroyPending() const { return _life->DestroyPending; }

    struct Life {
        bool DestroyPending = false;
        bool Gone = false;
    };
    const std::shared_ptr<Life>& LifeBlock() const { return _life; }

protected:
    void MarkDestroyPending() { _life->DestroyPending = true; }

private:
    std::shared_ptr<Life> _life;
};

// A weak reference to a scene object or component. Get() is null once the target was
// freed, and also while its destruction is pending (a destroyed thing counts as absent
// from the call to Destroy on).
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target) {
        if (target) {
            _life = target->LifeBlock();
            _lifeBlock = target->LifeBlock().get();
        }
    }

    // Objects live on the main thread only, so a life block that has not expired cannot
    // go away during the call: it is read directly instead of through lock(), whose two
    // atomic count changes cost more than the rest of a lookup.
    T* Get() const {
        if (_life.expired() || _lifeBlock->Gone || _lifeBlock->DestroyPending) {
            return nullptr;
        }
        return _target;
    }
    // Valid until the memory is freed, even if destruction is pending.
    T* GetEvenIfPending() const { return (_life.expired() || _lifeBlock->Gone) ? nullptr : _target; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        _target = nullptr;
        _life.reset();
        _lifeBlock = nullptr;
    }

private:
    T* _target = nullptr;
    std::weak_ptr<Object::Life> _life;
    const Object::Life* _lifeBlock = nullptr; // what _life points to, while it has not expired
};
