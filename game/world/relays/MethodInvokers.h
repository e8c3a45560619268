// Invokers that route their object's 2D trigger contacts and collisions to a method that a
// designer names on another component. The method is looked up on the target's run-time type by
// name and exact parameter types at the first message that finds the target alive, and again
// whenever the target changes; without a match nothing is invoked and the next message looks again.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"

struct ManagedMethod;

// The target's cached method, valid for the target it was found on.
struct NamedMethodCache
{
    ManagedMethod* method;
    Ref<RederEngine::Component> resolvedFor;
};

// Calls methodName (Collider2D, bool) on target: true on entry, false on exit.
class TriggerMethodInvoker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerMethodInvoker, RederEngine::MonoBehaviour);
    bool Resolve();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider) { Send(collider, true); }
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> collider) { Send(collider, false); }
    void Send(Ref<RederEngine::Collider2D> collider, bool entered);

    Ref<System::String> methodName;
    Ref<RederEngine::Component> target;
    NamedMethodCache method;
};

// Calls methodName (Collider2D) on target when a collider enters the trigger.
class TriggerMethodInvoker1 final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TriggerMethodInvoker1, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<System::Array<System::Object>> arguments; // one element, shared by every instance
    };
    bool Resolve();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    Ref<System::String> methodName;
    Ref<RederEngine::Component> target;
    NamedMethodCache method;
};

// Calls methodName (Collision2D, bool) on target: true when a collision begins, false when it
// ends; with onlyCollider set, only collisions that touch that collider of the object count.
class CollisionMethodInvoker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CollisionMethodInvoker, RederEngine::MonoBehaviour);
    bool Resolve();
    bool Accepts(Ref<RederEngine::Collision2D> collision);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision) { Send(collision, true); }
    void OnCollisionExit2D(Ref<RederEngine::Collision2D> collision) { Send(collision, false); }
    void Send(Ref<RederEngine::Collision2D> collision, bool began);

    Ref<System::String> methodName;
    Ref<RederEngine::Component> target;
    NamedMethodCache method;
    Ref<RederEngine::Collider2D> onlyCollider;
};
