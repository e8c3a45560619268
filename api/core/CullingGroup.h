// RederEngine.CullingGroup: a native visibility group whose state changes the engine delivers to
// a managed handler ("SendEvents"). It must be disposed on the main thread; the finaliser only
// reports a missed dispose.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
// One state change, as the engine writes it.
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
};
static_assert(sizeof(CullingGroupEvent) == 8);

class CullingGroup final : public System::Object
{
    REDER_CLASS(CullingGroup, System::Object);

public:
    class StateChanged final : public DelegateOf<StateChanged, void(CullingGroupEvent)>
    {
        REDER_CLASS(StateChanged, System::MulticastDelegate);
    };

    void Finalize() override;
    void Dispose();
    void DisposeInternal();
    void FinalizerFailure();
    // The handler is read anew for each event: one may replace it for the rest.
    static void SendEvents(Ref<CullingGroup> culledGroup, void* eventsPtr, int32_t count);

    void* m_Ptr;
    Ref<StateChanged> m_OnStateChanged;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::CullingGroupEvent);
