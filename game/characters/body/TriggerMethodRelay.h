// Calls a method on trigger entry and exit, and what a condition relay watches.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"

struct ManagedMethod;

class BoolStateEvent final : public RederEngine::Events::RederEvent1<bool>
{
    REDER_CLASS(BoolStateEvent, RederEngine::Events::RederEvent1<bool>);
};

// Calls target.methodName(Collider2D, bool) with true when a body first enters its trigger and with
// false when that body has left every part of it (or is gone). One body at a time; the relay is
// enabled while it tracks one. Only a method the target's class registers with exactly these
// parameters is called: any other name is logged once and nothing is called.
class TriggerMethodRelay : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerMethodRelay, RederEngine::MonoBehaviour);
    void Init(Ref<System::Object> receiver, Ref<System::String> name);
    void Start();
    void Update();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> other);
    void ForceExit(Ref<RederEngine::Collider2D> other);
    bool get_HasMethod() const { return method != nullptr; }

    Ref<System::Object> target;
    Ref<System::String> methodName;
    Ref<RederEngine::Rigidbody2D> trackedBody;
    Ref<RederEngine::Collider2D> ownCollider;

private:
    void Call(const Ref<RederEngine::Collider2D>& collider, bool entered);
    ManagedMethod* method = nullptr;
};

// What a condition relay watches: a condition and when it last turned each way (game time).
class IConditionSource
{
    REDER_INTERFACE(IConditionSource);
    virtual bool get_Condition() = 0;
    virtual float get_TimeBecameTrue() = 0;
    virtual float get_TimeBecameFalse() = 0;
};
