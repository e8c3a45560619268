// Coroutines of script components: a script method that returns an enumerator runs in steps,
// one MoveNext each, and what a step yields says when the next runs (next frame, after seconds,
// after a fixed step, at the end of the frame, when another coroutine or an operation finishes).
// Continuations that wait for time or a frame phase are delayed calls keyed by the behaviour;
// those that wait for an operation are its completion callback. Main thread only.
//
// A record lives while it is referenced: by its creation, a running step, a pending delayed call,
// the waiter link of a coroutine it waits for, or an operation's completion callback. A managed
// Coroutine object that scripts hold keeps the finished record until it is collected.
#pragma once
#include <cstdint>

class MonoBehaviour;
class Object;
struct ManagedMethod;
namespace System { class Object; }

struct Coroutine
{
    Coroutine* previous; // link in the behaviour's list; null when unlinked
    Coroutine* next;
    uint32_t enumeratorHandle; // strong runtime handle
    // The handle's target, kept beside it: the collector does not move objects, and a step then
    // reads it without the handle table's lock.
    System::Object* enumerator;
    ManagedMethod* startMethod; // null when started from an enumerator
    ManagedMethod* moveNext;
    ManagedMethod* current;
    MonoBehaviour* behaviour; // null once stopped
    int32_t refCount;
    int32_t managedReference; // 1 while a managed Coroutine refers to the record
    bool done;
    Coroutine* waiter;
    Coroutine* waitingFor;
    void* operation; // an asynchronous operation, through CoroutineOperationHooks
    bool nested;

    System::Object* GetEnumerator() const { return enumerator; }
    bool IsInList() const { return previous != nullptr; }

    // Drops one reference; false when the record was freed. A delayed call's clean-up.
    static void Release(void* record);
    static bool ReleaseRecord(Coroutine* record);
    // Unlinks from the behaviour and detaches it; see the stop operations of MonoBehaviour.
    static void Stop(Coroutine* record);
    // The managed Coroutine was collected (main thread): frees a finished record, or lets the
    // last release free a running one.
    static void CleanupCoroutineGC(Coroutine* record);
};

// Creates the record and runs its first step. False when it could not start or its first step
// threw; *record is null unless something still holds the coroutine after that step.
bool CreateCoroutine(MonoBehaviour& behaviour, System::Object* enumerator, ManagedMethod* startMethod, Coroutine** record);
// A coroutine when the method is declared to return System.Collections.IEnumerator.
Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, ManagedMethod* method, System::Object* returned);
// A managed Coroutine for the record (null for null); the record then waits for its finaliser.
System::Object* WrapCoroutine(Coroutine* record);
// The delayed-call and operation callback: runs the next step.
int ContinueCoroutine(Object* behaviour, void* record);
// Schedules the next step by what the step yielded.
void ProcessCoroutineYield(Coroutine* record, System::Object* yielded);
// The managed Coroutine's finaliser (any thread): queues CleanupCoroutineGC for the main thread,
// through the background queue's main-thread calls when there is one.
void PostCoroutineGCRelease(Coroutine* record);
// Runs the queued CleanupCoroutineGC calls; main thread. Starting a coroutine runs them too.
void ProcessPendingCoroutineReleases();

// What coroutines need of an asynchronous operation; the operation's owner installs them. A
// coroutine yielding an operation without hooks continues next frame.
struct CoroutineOperationHooks
{
    bool (*isDone)(void* operation);
    bool (*hasCompletionCallback)(void* operation);
    // The operation calls callback(behaviour, userData) when it completes and cleanup(userData)
    // after it in any case.
    void (*setCompletionCallback)(void* operation, int (*callback)(Object*, void*), Object* behaviour, void* userData, void (*cleanup)(void*));
    void (*clearCompletionCallback)(void* operation);
    void (*retain)(void* operation);
    // Deletes the operation with its last reference.
    void (*release)(void* operation);
};
void SetCoroutineOperationHooks(const CoroutineOperationHooks* hooks);
