#include "api/core/AsyncOperation.h"

#include "engine/scripting/bindings/AsyncOperationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
bool AsyncOperation::get_isDone()
{
    return InternalCall<icall::AsyncOperation_get_isDone>()(this);
}

float AsyncOperation::get_progress()
{
    return InternalCall<icall::AsyncOperation_get_progress>()(this);
}

int32_t AsyncOperation::get_priority()
{
    return InternalCall<icall::AsyncOperation_get_priority>()(this);
}

void AsyncOperation::set_priority(int32_t priority)
{
    InternalCall<icall::AsyncOperation_set_priority>()(this, priority);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return InternalCall<icall::AsyncOperation_get_allowSceneActivation>()(this);
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    InternalCall<icall::AsyncOperation_set_allowSceneActivation>()(this, allow);
}

void AsyncOperation::add_completed(Ref<CompletedHandler> handler)
{
    if (get_isDone())
        handler->Invoke(this);
    else
        m_completeCallback = CombineDelegates(m_completeCallback, handler);
}

void AsyncOperation::remove_completed(Ref<CompletedHandler> handler)
{
    m_completeCallback = static_cast<CompletedHandler*>(System::Delegate::Remove(m_completeCallback, handler).Get());
}

void AsyncOperation::InvokeCompletionEvent()
{
    if (m_completeCallback.Get() == nullptr)
        return;
    Ref<CompletedHandler> handler = m_completeCallback;
    m_completeCallback = nullptr;
    handler->Invoke(this);
}

void AsyncOperation::InternalDestroy(void* operation)
{
    InternalCall<icall::AsyncOperation_InternalDestroy>()(operation);
}

void AsyncOperation::Finalize()
{
    void* operation = m_Ptr;
    m_Ptr = nullptr;
    try
    {
        InternalDestroy(operation);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release an asynchronous operation: ", thrown);
    }
}

REDER_CLASS_BEGIN(AsyncOperation::CompletedHandler, "RederEngine", "CompletedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AsyncOperation, "RederEngine", "AsyncOperation")
    REDER_NESTED(CompletedHandler);
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_completeCallback, kFieldPrivate);
    REDER_METHOD(get_isDone);
    REDER_METHOD(get_progress);
    REDER_METHOD(get_priority);
    REDER_METHOD(set_priority);
    REDER_METHOD(get_allowSceneActivation);
    REDER_METHOD(set_allowSceneActivation);
    REDER_METHOD(add_completed);
    REDER_METHOD(remove_completed);
    REDER_METHOD(InvokeCompletionEvent);
    REDER_METHOD(InternalDestroy);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_InternalDestroy);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_get_isDone);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_get_progress);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_get_priority);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_set_priority);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_get_allowSceneActivation);
    REDER_INTERNAL_CALL_SITE(icall::AsyncOperation_set_allowSceneActivation);
REDER_CLASS_END()
} // namespace RederEngine
