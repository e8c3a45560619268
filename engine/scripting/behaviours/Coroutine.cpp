#include "engine/scripting/behaviours/Coroutine.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedMethodSearch.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
const CoroutineOperationHooks* s_OperationHooks = nullptr;

std::mutex s_PendingGCMutex;
// Never destroyed: the finaliser thread may still post releases while the process exits.
std::vector<Coroutine*>& s_PendingGCReleases = *new std::vector<Coroutine*>();

InstanceID BehaviourID(const Coroutine* record)
{
    return record->behaviour ? record->behaviour->GetInstanceID() : 0;
}

// The first field of the managed object (after the header).
template<class T>
T& FirstField(System::Object* object)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + kManagedObjectHeaderSize);
}

bool IsOfCoreClass(ManagedClass* klass, CoreModuleSlot slot)
{
    ManagedClass* core = GetCoreModuleLookupTable()[slot].klass;
    return core != nullptr && ManagedClassIsSubclassOf(klass, core);
}

DelayedCallManager* FindDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(FindGameManagerByIndex(kManagerDelayedCallManager));
}

// Without the delayed-call manager no pass would ever continue the coroutine: it ends here.
void ScheduleContinuation(Coroutine* record, uint32_t mode, float delay)
{
    DelayedCallManager* manager = FindDelayedCallManager();
    if (manager == nullptr)
        return;
    ++record->refCount;
    manager->ScheduleCall(&ContinueCoroutine, record->behaviour, record, &Coroutine::Release, mode, delay, 0.0f);
}

void ContinueNextFrame(Coroutine* record)
{
    ScheduleContinuation(record, kNextFrameCoroutineMode, 0.0f);
}

void Unlink(Coroutine* record)
{
    if (!record->IsInList())
        return;
    if (record->previous == record)
    {
        if (record->behaviour)
            record->behaviour->GetCoroutineListHead() = nullptr;
    }
    else
    {
        record->previous->next = record->next;
        record->next->previous = record->previous;
        if (record->behaviour && record->behaviour->GetCoroutineListHead() == record)
            record->behaviour->GetCoroutineListHead() = record->next;
    }
    record->previous = nullptr;
    record->next = nullptr;
}

void Append(MonoBehaviour& behaviour, Coroutine* record)
{
    Coroutine*& head = behaviour.GetCoroutineListHead();
    if (head == nullptr)
    {
        record->previous = record;
        record->next = record;
        head = record;
        return;
    }
    record->previous = head->previous;
    record->next = head;
    head->previous->next = record;
    head->previous = record;
}

// One MoveNext through SetupCoroutine.InvokeMoveNext; false when finished or on exception.
bool MoveNext(Coroutine* record, bool& exception)
{
    uint8_t result = 0;
    ManagedMethodCall call(GetCoreModuleLookupTable()[kCore_SetupCoroutine_InvokeMoveNext].method);
    call.AddObject(record->GetEnumerator());
    call.AddIntPtr(&result);
    call.SetLogInstanceID(BehaviourID(record));
    System::Object* thrown = nullptr;
    call.Invoke(&thrown);
    exception = thrown != nullptr;
    return !exception && result != 0;
}

void ScheduleFromCurrent(Coroutine* record)
{
    System::Object* enumerator = record->GetEnumerator();
    ManagedMethodCall call(enumerator, record->current);
    call.SetLogInstanceID(BehaviourID(record));
    System::Object* thrown = nullptr;
    System::Object* current = call.Invoke(&thrown);
    if (thrown != nullptr)
        return; // the coroutine ends
    if (current != nullptr)
        ProcessCoroutineYield(record, current);
    else
        ContinueNextFrame(record);
}

// One step. Whether a clean-up may still touch the record.
bool Run(Coroutine* record, bool& exception)
{
    ++record->refCount;
    const bool more = MoveNext(record, exception);
    const int32_t count = record->refCount;
    Coroutine::ReleaseRecord(record);
    if (count == 1)
        return false;
    if (exception)
        return true;
    if (more)
    {
        if (record->behaviour != nullptr)
            ScheduleFromCurrent(record);
        return true;
    }

    ++record->refCount;
    if (Coroutine* waiter = record->waiter)
    {
        waiter->waitingFor = nullptr;
        record->waiter = nullptr;
        if (waiter->behaviour != nullptr)
        {
            record->done = true;
            bool ignored = false;
            Run(waiter, ignored);
        }
        Coroutine::ReleaseRecord(waiter);
    }
    const int32_t left = record->refCount;
    Coroutine::ReleaseRecord(record);
    return left != 1;
}

void FreeRecord(Coroutine* record)
{
    REDER_DELETE(record, kMemScriptManager);
}

void RunPendingReleasesJob(void*)
{
    ProcessPendingCoroutineReleases();
}

struct CancelSelection
{
    const char* startMethodName;
    System::Object* enumerator;
    Coroutine* record;
};

int SelectByName(void* userData, void* selection)
{
    const Coroutine* record = static_cast<Coroutine*>(userData);
    const char* name = static_cast<CancelSelection*>(selection)->startMethodName;
    return record->startMethod != nullptr && strcmp(ManagedMethodName(record->startMethod), name) == 0 ? 1 : 0;
}

int SelectByEnumerator(void* userData, void* selection)
{
    const Coroutine* record = static_cast<Coroutine*>(userData);
    System::Object* enumerator = static_cast<CancelSelection*>(selection)->enumerator;
    if (record->GetEnumerator() == enumerator)
        return 1;
    return record->nested && record->waiter != nullptr && record->waiter->GetEnumerator() == enumerator ? 1 : 0;
}

int SelectByRecord(void* userData, void* selection)
{
    const Coroutine* record = static_cast<Coroutine*>(userData);
    const Coroutine* wanted = static_cast<CancelSelection*>(selection)->record;
    return record == wanted || (record->nested && record->waiter == wanted) ? 1 : 0;
}

void CancelContinuations(MonoBehaviour& behaviour, DelayedCallPredicate predicate, CancelSelection selection)
{
    if (DelayedCallManager* manager = FindDelayedCallManager())
        manager->CancelCalls(behaviour.GetInstanceID(), &ContinueCoroutine, predicate, &selection);
}
} // namespace

void Coroutine::Release(void* record)
{
    ReleaseRecord(static_cast<Coroutine*>(record));
}

bool Coroutine::ReleaseRecord(Coroutine* record)
{
    if (--record->refCount > 0)
        return true;
    record->done = true;
    if (Coroutine* waiter = record->waiter)
    {
        record->waiter = nullptr;
        waiter->waitingFor = nullptr;
        ReleaseRecord(waiter);
    }
    if (Coroutine* awaited = record->waitingFor)
    {
        awaited->waiter = nullptr;
        record->waitingFor = nullptr;
    }
    Unlink(record);
    if (record->operation != nullptr)
    {
        if (s_OperationHooks != nullptr)
        {
            s_OperationHooks->clearCompletionCallback(record->operation);
            s_OperationHooks->release(record->operation);
        }
        record->operation = nullptr;
    }
    FreeHandle(record->enumeratorHandle);
    record->enumeratorHandle = 0;
    record->enumerator = nullptr;
    if (record->managedReference != 0)
        return true;
    FreeRecord(record);
    return false;
}

void Coroutine::Stop(Coroutine* record)
{
    Unlink(record);
    record->behaviour = nullptr;
    if (Coroutine* awaited = record->waitingFor)
    {
        const bool bothNested = record->nested && awaited->nested;
        awaited->waiter = nullptr;
        record->waitingFor = nullptr;
        if (bothNested && awaited->behaviour != nullptr)
            CancelContinuations(*awaited->behaviour, &SelectByRecord, {nullptr, nullptr, awaited});
        ReleaseRecord(record);
    }
    else if (record->operation != nullptr)
    {
        if (s_OperationHooks != nullptr)
            s_OperationHooks->release(record->operation);
        record->operation = nullptr;
    }
}

void Coroutine::CleanupCoroutineGC(Coroutine* record)
{
    if (record == nullptr || record->managedReference == 0)
        return;
    if (record->refCount > 0)
    {
        record->managedReference = 0;
        return;
    }
    if (record->IsInList())
        ErrorString("coroutine->IsInList()");
    FreeRecord(record);
}

void PostCoroutineGCRelease(Coroutine* record)
{
    {
        std::lock_guard<std::mutex> lock(s_PendingGCMutex);
        s_PendingGCReleases.push_back(record);
    }
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(&RunPendingReleasesJob, nullptr);
}

void ProcessPendingCoroutineReleases()
{
    std::vector<Coroutine*> pending;
    {
        std::lock_guard<std::mutex> lock(s_PendingGCMutex);
        pending.swap(s_PendingGCReleases);
    }
    for (Coroutine* record : pending)
        Coroutine::CleanupCoroutineGC(record);
}

bool CreateCoroutine(MonoBehaviour& behaviour, System::Object* enumerator, ManagedMethod* startMethod, Coroutine** out)
{
    *out = nullptr;
    ProcessPendingCoroutineReleases();
    const CommonManagedClasses& common = GetCommonManagedClasses();
    ManagedMethod* moveNext = nullptr;
    ManagedMethod* current = nullptr;
    if (enumerator != nullptr && common.enumerator != nullptr && ManagedClassIsSubclassOf(ManagedObjectClass(enumerator), common.enumerator))
    {
        moveNext = ManagedObjectVirtualMethod(enumerator, common.moveNext);
        current = ManagedObjectVirtualMethod(enumerator, common.getCurrent);
    }
    const char* methodName = startMethod ? ManagedMethodName(startMethod) : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        const core::string message = methodName ? FormatString("Coroutine '%s' couldn't be started!", methodName) : core::string("Coroutine couldn't be started!");
        DebugStringToFile(message.c_str(), "", 0, kLog, behaviour.GetInstanceID());
        return false;
    }
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject != nullptr && (gameObject->GetActivationState() & kDeactivatingComponents) != 0)
    {
        const core::string message =
            methodName ? FormatString("Coroutine '%s' couldn't be started because the game object '%s' is being deactivated!", methodName, behaviour.GetName())
                       : FormatString("Coroutine couldn't be started because the game object '%s' is being deactivated!", behaviour.GetName());
        ErrorStringObject(message.c_str(), behaviour.GetInstanceID());
        return false;
    }

    Coroutine* record = REDER_NEW(Coroutine, kMemScriptManager)();
    *record = Coroutine{};
    record->enumeratorHandle = NewStrongHandle(enumerator, false);
    record->enumerator = enumerator;
    record->startMethod = startMethod;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = &behaviour;
    record->refCount = 1;
    Append(behaviour, record);

    bool exception = false;
    Run(record, exception);
    const int32_t count = record->refCount;
    Coroutine::ReleaseRecord(record);
    if (count > 1)
    {
        *out = record;
        return true;
    }
    return !exception;
}

Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, ManagedMethod* method, System::Object* returned)
{
    if (returned == nullptr || method == nullptr || !IsCoroutineMethod(method))
        return nullptr;
    Coroutine* record = nullptr;
    CreateCoroutine(behaviour, returned, method, &record);
    return record;
}

System::Object* WrapCoroutine(Coroutine* record)
{
    if (record == nullptr)
        return nullptr;
    ManagedClass* klass = GetCoreModuleLookupTable()[kCore_Coroutine].klass;
    System::Object* wrapper = klass ? NewManagedObject(klass) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    record->managedReference = 1;
    FirstField<Coroutine*>(wrapper) = record;
    return wrapper;
}

int ContinueCoroutine(Object* behaviour, void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    if (record->behaviour == nullptr || static_cast<Object*>(record->behaviour) != behaviour)
    {
        ErrorString("Coroutine continue failure");
        return 1;
    }
    bool exception = false;
    return Run(record, exception) ? 1 : 0;
}

void ProcessCoroutineYield(Coroutine* record, System::Object* yielded)
{
    ManagedClass* klass = ManagedObjectClass(yielded);
    if (IsOfCoreClass(klass, kCore_WaitForSeconds))
    {
        float seconds = FirstField<float>(yielded);
        if (std::isnan(seconds))
        {
            ErrorStringObject("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.", BehaviourID(record));
            // Due after every other call: it never runs, and stopping the coroutine still finds it.
            seconds = FLT_MAX;
        }
        ScheduleContinuation(record, kNextFrameCoroutineMode, seconds);
    }
    else if (IsOfCoreClass(klass, kCore_WaitForFixedUpdate))
        ScheduleContinuation(record, kRunFixedFrameRate, 0.0f);
    else if (IsOfCoreClass(klass, kCore_WaitForEndOfFrame))
        ScheduleContinuation(record, kEndOfFrame, -1.0f);
    else if (GetCommonManagedClasses().enumerator != nullptr && ManagedClassIsSubclassOf(klass, GetCommonManagedClasses().enumerator))
    {
        // The Current getter may have stopped this coroutine: nothing to nest on, so it ends.
        if (record->behaviour == nullptr)
            return;
        Coroutine* nested = nullptr;
        const bool started = CreateCoroutine(*record->behaviour, yielded, nullptr, &nested);
        if (nested != nullptr)
        {
            nested->nested = true;
            record->nested = true;
            ++record->refCount;
            nested->waiter = record;
            record->waitingFor = nested;
        }
        else if (started)
            ContinueNextFrame(record);
    }
    else if (IsOfCoreClass(klass, kCore_Coroutine))
    {
        Coroutine* awaited = FirstField<Coroutine*>(yielded);
        if (awaited == nullptr)
            ContinueNextFrame(record);
        else if (awaited->done)
        {
            ++record->refCount;
            if (ContinueCoroutine(record->behaviour, record) == 1)
                Coroutine::ReleaseRecord(record);
        }
        else if (awaited->waiter == nullptr)
        {
            ++record->refCount;
            awaited->waiter = record;
            record->waitingFor = awaited;
        }
        else
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!", "", 0,
                              kLog, BehaviourID(record));
    }
    else if (IsOfCoreClass(klass, kCore_AsyncOperation) && FirstField<void*>(yielded) != nullptr && s_OperationHooks != nullptr)
    {
        void* operation = FirstField<void*>(yielded);
        if (s_OperationHooks->isDone(operation))
            ContinueNextFrame(record);
        else if (s_OperationHooks->hasCompletionCallback(operation))
        {
            ErrorStringObject(
                "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.",
                BehaviourID(record));
            ContinueNextFrame(record);
        }
        else
        {
            ++record->refCount;
            s_OperationHooks->setCompletionCallback(operation, &ContinueCoroutine, record->behaviour, record, &Coroutine::Release);
            if (record->operation != nullptr)
                s_OperationHooks->release(record->operation);
            s_OperationHooks->retain(operation);
            record->operation = operation;
        }
    }
    else
        ContinueNextFrame(record);
}

void SetCoroutineOperationHooks(const CoroutineOperationHooks* hooks)
{
    s_OperationHooks = hooks;
}

// ---------------------------------------------------------------------------------------------
// The behaviour's start and stop operations.

Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(System::Object* enumerator)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()).c_str(), GetInstanceID());
        return nullptr;
    }
    Coroutine* record = nullptr;
    CreateCoroutine(*this, enumerator, nullptr, &record);
    return record;
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, System::Object* argument)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()).c_str(),
                          GetInstanceID());
        return nullptr;
    }
    ManagedClass* klass = GetClass();
    ManagedMethod* method = klass ? FindMethodInClassHierarchy(klass, name, kMethodLookupInstanceOnly) : nullptr;
    if (method == nullptr)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name).c_str(), GetInstanceID());
        return nullptr;
    }
    return CallMethodOrRunAsCoroutine(method, argument);
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    CancelContinuations(*this, &SelectByName, {name, nullptr, nullptr});
    for (Coroutine* record = m_CoroutineHead; record != nullptr;)
    {
        if (record->startMethod != nullptr && strcmp(ManagedMethodName(record->startMethod), name) == 0)
        {
            Coroutine::Stop(record);
            return;
        }
        record = record->next == m_CoroutineHead ? nullptr : record->next;
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(System::Object* enumerator)
{
    if (enumerator == nullptr)
        return;
    CancelContinuations(*this, &SelectByEnumerator, {nullptr, enumerator, nullptr});
    for (Coroutine* record = m_CoroutineHead; record != nullptr;)
    {
        if (record->GetEnumerator() == enumerator)
        {
            Coroutine::Stop(record);
            return;
        }
        record = record->next == m_CoroutineHead ? nullptr : record->next;
    }
}

void MonoBehaviour::StopCoroutineByRecord(Coroutine* record)
{
    if (record == nullptr)
        return;
    CancelContinuations(*this, &SelectByRecord, {nullptr, nullptr, record});
    Coroutine::Stop(record);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_CoroutineHead == nullptr)
        return;
    if (DelayedCallManager* manager = FindDelayedCallManager())
        manager->CancelCalls(GetInstanceID(), &ContinueCoroutine);
    while (m_CoroutineHead != nullptr)
        Coroutine::Stop(m_CoroutineHead);
}
