// Managed stand-ins of the core module's script classes (RederEngine.MonoBehaviour, the yield
// instructions, SetupCoroutine ...) for the scripting bridge's tests, which run on their own core
// module instead of the engine API. A test's script class reaches its native behaviour through
// Native().
#pragma once
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/tests/ScriptingFixture.h"

class MonoBehaviour;
struct Coroutine;

namespace RederEngine
{
class Component : public Object
{
    REDER_CLASS(Component, Object);
};

class Behaviour : public Component
{
    REDER_CLASS(Behaviour, Component);
};

class YieldInstruction : public System::Object
{
    REDER_CLASS(YieldInstruction, System::Object);
};

class WaitForSeconds : public YieldInstruction
{
    REDER_CLASS(WaitForSeconds, YieldInstruction);
    void ctor(float seconds) { m_Seconds = seconds; }
    float m_Seconds;
};

class WaitForFixedUpdate : public YieldInstruction
{
    REDER_CLASS(WaitForFixedUpdate, YieldInstruction);
};

class WaitForEndOfFrame : public YieldInstruction
{
    REDER_CLASS(WaitForEndOfFrame, YieldInstruction);
};

class Coroutine : public YieldInstruction
{
    REDER_CLASS(Coroutine, YieldInstruction);
    // As the engine API's: a collected wrapper hands its record back.
    void Finalize() override;
    void* m_Ptr;
};

class MonoBehaviour : public Behaviour
{
    REDER_CLASS(MonoBehaviour, Behaviour);
    ::MonoBehaviour* Native() { return static_cast<::MonoBehaviour*>(m_CachedPtr); }
    // As the engine API's: the managed Coroutine, or null.
    Ref<Coroutine> StartCoroutine(Ref<System::Collections::IEnumerator> routine);
    Ref<Coroutine> StartCoroutine(const char* methodName);
};

class ScriptableObject : public Object
{
    REDER_CLASS(ScriptableObject, Object);
};

class SetupCoroutine : public System::Object
{
    REDER_CLASS(SetupCoroutine, System::Object);
    static void InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, void* returnValueAddress);
    static Ref<System::Object> InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> argument);
};
} // namespace RederEngine

// Called by the fixture's core module registration.
void RegisterBehaviourCoreDoubles(ManagedAssemblyBuilder& assembly);
