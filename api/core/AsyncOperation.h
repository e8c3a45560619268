// RederEngine.AsyncOperation: a script's handle of a background operation (a scene load, an
// unused-asset collection). The engine makes it with m_Ptr set and the operation's creation
// reference handed over; a coroutine may yield it to resume when the operation completes.
#pragma once
#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class AsyncOperation : public YieldInstruction
{
    REDER_CLASS(AsyncOperation, YieldInstruction);

    class CompletedHandler final : public DelegateOf<CompletedHandler, void(Ref<AsyncOperation>)>
    {
        REDER_CLASS(CompletedHandler, System::MulticastDelegate);
    };

    bool get_isDone();
    // 0 to 1; a scene load stays at 0.9 while its activation is held.
    float get_progress();
    int32_t get_priority();
    void set_priority(int32_t priority);
    bool get_allowSceneActivation();
    // False holds a scene load before activation.
    void set_allowSceneActivation(bool allow);
    // A handler added after completion runs at once.
    void add_completed(Ref<CompletedHandler> handler);
    void remove_completed(Ref<CompletedHandler> handler);
    // Called by the engine when the operation completes: the handlers run once.
    void InvokeCompletionEvent();
    // Hands the native operation back.
    void Finalize() override;
    static void InternalDestroy(void* operation);

    void* m_Ptr;
    Ref<CompletedHandler> m_completeCallback;
};
} // namespace RederEngine
