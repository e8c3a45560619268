#include "engine/player/scenes/AsyncOperation.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

AsyncOperation::AsyncOperation(MemLabelId label)
    : m_Label(label)
    , m_ReferenceCount(1)
    , m_CompletionFunction(nullptr)
    , m_CleanupFunction(nullptr)
    , m_UserData(nullptr)
    , m_Target(0)
{
}

AsyncOperation::~AsyncOperation()
{
    ReleaseManagedObject();
}

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    MemLabelId label = m_Label;
    REDER_DELETE(this, label);
}

void AsyncOperation::SetCompletionCallback(CompletionFunction function, Object* target, void* userData, CleanupFunction cleanup)
{
    m_CompletionFunction = function;
    m_Target = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupFunction = cleanup;
}

void AsyncOperation::DropCompletionCallback()
{
    if (m_CompletionFunction == nullptr)
        return;
    if (m_CleanupFunction != nullptr)
        m_CleanupFunction(m_UserData);
    m_CompletionFunction = nullptr;
}

void AsyncOperation::SetManagedObject(System::Object* managed)
{
    ReleaseManagedObject();
    AcquireStrongManagedObjectHandle(m_ManagedObject, managed);
}

void AsyncOperation::ReleaseManagedObject()
{
    if (m_ManagedObject.HasTarget())
        ReleaseManagedObjectHandle(m_ManagedObject);
}

System::Object* AsyncOperation::GetManagedObject() const
{
    return GetManagedObjectOfHandle(m_ManagedObject);
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionFunction != nullptr)
    {
        // The target may have been destroyed meanwhile: then only the clean-up runs.
        Object* target = m_Target != 0 ? ResolveInstanceID(m_Target) : nullptr;
        if (m_Target == 0 || target != nullptr)
            m_CompletionFunction(target, m_UserData);
        if (m_CleanupFunction != nullptr)
            m_CleanupFunction(m_UserData);
        m_CompletionFunction = nullptr;
    }
    if (System::Object* managed = GetManagedObject())
    {
        ManagedMethodCall call(managed, "InvokeCompletionEvent");
        System::Object* exception = nullptr;
        call.InvokeChecked(&exception);
        // From now on the managed object no longer keeps itself alive through the operation.
        ReleaseManagedObject();
    }
}

void PreloadManagerOperation::ReportLoadTimes(float, float, float, float)
{
}

bool PreloadManagerOperation::IntegrateStep(float)
{
    return true;
}

System::Object* WrapAsyncOperationForScripts(AsyncOperation* operation)
{
    ManagedClass* klass = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", "AsyncOperation");
    System::Object* managed = klass != nullptr ? NewManagedObject(klass) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // The first instance field holds the native address.
    SetCachedPtr(managed, operation);
    operation->SetManagedObject(managed);
    return managed;
}
