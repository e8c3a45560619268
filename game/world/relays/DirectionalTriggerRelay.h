// DirectionalTriggerRelay: when a moving body enters its trigger, calls a method that a designer
// names on the receiver with one of two arguments, chosen by whether the body moves the way the
// object faces (its x scale's sign). Calls at most once every 0.3 s.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"

struct ManagedMethod;

// How a collider's body moves against a transform's facing (its x scale's sign): 1 the same way,
// -1 the other way, 0 for a collider without a body or a body without horizontal speed.
int32_t ContactFacing(const Ref<RederEngine::Collider2D>& collider, const Ref<RederEngine::Transform>& facing);

class DirectionalTriggerRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DirectionalTriggerRelay, RederEngine::MonoBehaviour);
    static constexpr float kMinInterval = 0.3f;

    void ctor();
    // The method takes one System.Object.
    void Start();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    Ref<System::Object> withFacingArgument;
    Ref<System::Object> againstFacingArgument;
    Ref<RederEngine::Object> receiver;
    Ref<System::String> methodName;
    Ref<RederEngine::Transform> cachedTransform;
    ManagedMethod* method;
    float lastCall;
};
