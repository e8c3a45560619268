#include "api/core/CullingGroup.h"

#include <cstring>
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
void CullingGroup::Finalize()
{
    if (m_Ptr == nullptr)
        return;
    // The finaliser thread is no managed frame: nothing may escape.
    try
    {
        FinalizerFailure();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not report an undisposed culling group: ", thrown);
    }
}

void CullingGroup::Dispose()
{
    DisposeInternal();
    m_Ptr = nullptr;
}

void CullingGroup::DisposeInternal() { InternalCall<icall::CullingGroup_DisposeInternal>()(this); }
void CullingGroup::FinalizerFailure() { InternalCall<icall::CullingGroup_FinalizerFailure>()(this); }

void CullingGroup::SendEvents(Ref<CullingGroup> culledGroup, void* eventsPtr, int32_t count)
{
    if (culledGroup.Get() == nullptr)
        ThrowNew<System::NullReferenceException>();
    if (culledGroup->m_OnStateChanged.Get() == nullptr || count <= 0)
        return;
    const auto* events = static_cast<const uint8_t*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
    {
        CullingGroupEvent event;
        std::memcpy(&event, events + i * sizeof(CullingGroupEvent), sizeof(CullingGroupEvent));
        if (Ref<StateChanged> handler = culledGroup->m_OnStateChanged; handler.Get())
            handler->Invoke(event);
        else
            ThrowNew<System::NullReferenceException>();
    }
}

REDER_CLASS_BEGIN(CullingGroup::StateChanged, "RederEngine", "StateChanged")
REDER_CLASS_END()

REDER_CLASS_BEGIN(CullingGroup, "RederEngine", "CullingGroup")
    REDER_NESTED(StateChanged);
    REDER_FIELD(m_Ptr);
    REDER_FIELD(m_OnStateChanged);
    REDER_METHOD(Dispose);
    REDER_METHOD(DisposeInternal);
    REDER_METHOD(FinalizerFailure);
    REDER_METHOD(SendEvents);
    REDER_INTERNAL_CALL_SITE(icall::CullingGroup_DisposeInternal);
    REDER_INTERNAL_CALL_SITE(icall::CullingGroup_FinalizerFailure);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::CullingGroupEvent, "RederEngine", "CullingGroupEvent")
    REDER_FIELD(m_Index);
    REDER_FIELD(m_PrevState);
    REDER_FIELD(m_ThisState);
REDER_VALUE_TYPE_END()
