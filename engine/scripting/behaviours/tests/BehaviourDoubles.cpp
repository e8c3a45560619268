#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"

#include <string>
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace RederEngine
{
Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::Collections::IEnumerator> routine)
{
    System::Object* wrapped = WrapCoroutine(Native()->StartCoroutineFromEnumerator(ManagedObjectStart(routine.Get())));
    return Ref<Coroutine>(static_cast<Coroutine*>(wrapped));
}

void Coroutine::Finalize()
{
    if (m_Ptr != nullptr)
        PostCoroutineGCRelease(static_cast<::Coroutine*>(m_Ptr));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(const char* methodName)
{
    System::Object* wrapped = WrapCoroutine(Native()->StartCoroutineByName(methodName, nullptr));
    return Ref<Coroutine>(static_cast<Coroutine*>(wrapped));
}

void SetupCoroutine::InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, void* returnValueAddress)
{
    *static_cast<uint8_t*>(returnValueAddress) = enumerator->MoveNext() ? 1 : 0;
}

Ref<System::Object> SetupCoroutine::InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> argument)
{
    const std::string methodName = name->ToUtf8();
    ManagedMethod* method = FindManagedMethodInClass(behaviour->GetManagedClass(), methodName.c_str(), argument.Get() ? 1 : 0, kMethodLookupInstanceOnly);
    if (method == nullptr)
        ThrowNew<System::MissingMethodException>(Str(methodName.c_str()));
    void* arguments[1] = {argument.Get()};
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, behaviour.Get(), arguments, argument.Get() ? 1 : 0, &exception, true);
    if (exception != nullptr)
        throw ThrownException(static_cast<System::Exception*>(exception));
    return result;
}

REDER_CLASS_BEGIN(Component, "RederEngine", "Component")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Behaviour, "RederEngine", "Behaviour")
REDER_CLASS_END()
REDER_CLASS_BEGIN(YieldInstruction, "RederEngine", "YieldInstruction")
REDER_CLASS_END()
REDER_CLASS_BEGIN(WaitForSeconds, "RederEngine", "WaitForSeconds")
    REDER_CONSTRUCTOR(void(float));
    REDER_FIELD(m_Seconds);
REDER_CLASS_END()
REDER_CLASS_BEGIN(WaitForFixedUpdate, "RederEngine", "WaitForFixedUpdate")
REDER_CLASS_END()
REDER_CLASS_BEGIN(WaitForEndOfFrame, "RederEngine", "WaitForEndOfFrame")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Coroutine, "RederEngine", "Coroutine")
    REDER_FIELD(m_Ptr);
REDER_CLASS_END()
REDER_CLASS_BEGIN(MonoBehaviour, "RederEngine", "MonoBehaviour")
REDER_CLASS_END()
REDER_CLASS_BEGIN(ScriptableObject, "RederEngine", "ScriptableObject")
REDER_CLASS_END()
REDER_CLASS_BEGIN(SetupCoroutine, "RederEngine", "SetupCoroutine")
    REDER_METHOD(InvokeMoveNext);
    REDER_METHOD(InvokeMember);
REDER_CLASS_END()
} // namespace RederEngine

REDER_ASSEMBLY_BEGIN(RegisterBehaviourCoreDoubles)
    REDER_ASSEMBLY_CLASS(RederEngine::Component);
    REDER_ASSEMBLY_CLASS(RederEngine::Behaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::YieldInstruction);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForSeconds);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForFixedUpdate);
    REDER_ASSEMBLY_CLASS(RederEngine::WaitForEndOfFrame);
    REDER_ASSEMBLY_CLASS(RederEngine::Coroutine);
    REDER_ASSEMBLY_CLASS(RederEngine::MonoBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::ScriptableObject);
    REDER_ASSEMBLY_CLASS(RederEngine::SetupCoroutine);
REDER_ASSEMBLY_END()
