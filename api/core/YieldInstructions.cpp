#include "api/core/YieldInstructions.h"

#include "api/core/Time.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void WaitForRealtimeSeconds::ctor(float time)
{
    deadline = -1.0f;
    duration = time;
}

bool WaitForRealtimeSeconds::get_stillWaiting()
{
    if (deadline < 0.0f)
        deadline = Time::get_realtimeSinceStartup() + duration;
    if (Time::get_realtimeSinceStartup() < deadline)
        return true;
    deadline = -1.0f;
    return false;
}

void Coroutine::ReleaseCoroutine(void* ptr)
{
    InternalCall<icall::Coroutine_ReleaseCoroutine>()(ptr);
}

void Coroutine::Finalize()
{
    try
    {
        ReleaseCoroutine(m_Ptr);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a coroutine: ", thrown);
    }
}

REDER_CLASS_BEGIN(YieldInstruction, "RederEngine", "YieldInstruction")
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForEndOfFrame, "RederEngine", "WaitForEndOfFrame")
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForFixedUpdate, "RederEngine", "WaitForFixedUpdate")
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForSeconds, "RederEngine", "WaitForSeconds")
    REDER_CONSTRUCTOR(void(float));
    REDER_FIELD_ACCESS(m_Seconds, kFieldAssembly);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScriptedYieldInstruction, "RederEngine", "ScriptedYieldInstruction")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_METHOD(get_stillWaiting);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForRealtimeSeconds, "RederEngine", "WaitForRealtimeSeconds")
    REDER_CONSTRUCTOR(void(float));
    REDER_FIELD_ACCESS(duration, kFieldPrivate);
    REDER_FIELD_ACCESS(deadline, kFieldPrivate);
    REDER_METHOD(get_duration);
    REDER_METHOD(set_duration);
    REDER_METHOD(get_stillWaiting);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForCondition::Condition, "RederEngine", "Condition")
REDER_CLASS_END()

REDER_CLASS_BEGIN(WaitForCondition, "RederEngine", "WaitForCondition")
    REDER_NESTED(Condition);
    REDER_CONSTRUCTOR(void(Ref<Condition>));
    REDER_FIELD_ACCESS(condition, kFieldPrivate);
    REDER_METHOD(get_stillWaiting);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Coroutine, "RederEngine", "Coroutine")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_METHOD(ReleaseCoroutine);
    REDER_INTERNAL_CALL_SITE(icall::Coroutine_ReleaseCoroutine);
REDER_CLASS_END()
} // namespace RederEngine
