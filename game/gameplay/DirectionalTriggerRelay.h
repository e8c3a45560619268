// DirectionalTriggerRelay: when a moving body enters its trigger, calls a method that a designer
// names on the receiver with one of two arguments, chosen by whether the body moves the way the
// object faces (its x scale's sign). Calls at most once every 0.3 s.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"

struct ManagedMethod;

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
