#include "api/core/Gradient.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Gradient::ctor()
{
    m_Ptr = InternalCall<icall::Gradient_Init>()();
}

void Gradient::Finalize()
{
    // The finaliser thread is no managed frame: nothing may escape.
    try
    {
        InternalCall<icall::Gradient_Cleanup>()(this);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a gradient: ", thrown);
    }
}

void RectOffset::ctor()
{
    m_Ptr = InternalCall<icall::RectOffset_InternalCreate>()();
}

void RectOffset::Finalize()
{
    // A style's record stays with the style.
    if (m_SourceStyle.Get() != nullptr || m_Ptr == nullptr)
        return;
    void* record = m_Ptr;
    m_Ptr = nullptr;
    try
    {
        InternalCall<icall::RectOffset_InternalDestroy>()(record);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a rect offset: ", thrown);
    }
}

REDER_CLASS_BEGIN(Gradient, "RederEngine", "Gradient")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Init);
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Cleanup);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectOffset, "RederEngine", "RectOffset")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_SourceStyle, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_InternalCreate);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_InternalDestroy);
REDER_CLASS_END()
} // namespace RederEngine
