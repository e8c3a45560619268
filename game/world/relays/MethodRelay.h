// Calls a method that level data names on a target object. Only a public instance method that the
// target's class (or a base) registers with the runtime, taking exactly the configured reference
// parameter type, is ever called; any other name is logged once and nothing is called.
#pragma once
#include "api/core/MonoBehaviour.h"

struct ManagedMethod;

class MethodRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MethodRelay, RederEngine::MonoBehaviour);
    void ctor() { unusedFactor = 1.0f; }
    // Whether the method was found and called.
    bool Call(Ref<System::Object> argument);

    Ref<System::String> methodName;
    Ref<System::Object> target;
    // The parameter's type; none means System.Object.
    Ref<System::Type> parameterType;
    float unusedFactor;
    ManagedMethod* method;
    bool refused;
};
