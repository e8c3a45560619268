#include "api/core/YieldInstructions.h"

#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Coroutine::Finalize()
{
    if (m_Ptr == nullptr)
        return;
    try
    {
        InternalCall<icall::Coroutine_ReleaseCoroutine>()(m_Ptr);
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

REDER_CLASS_BEGIN(Coroutine, "RederEngine", "Coroutine")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_INTERNAL_CALL_SITE(icall::Coroutine_ReleaseCoroutine);
REDER_CLASS_END()
} // namespace RederEngine
