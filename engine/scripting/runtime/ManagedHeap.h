// The collected heap (bdwgc): allocation of managed objects, collection, finalisation on the
// "GC Finalizer" thread, and the registration of the threads that touch managed objects.
#pragma once
#include <cstddef>
#include <cstdint>

struct ManagedClass;
namespace System { class Object; }

// Something a reachability walk calls for every word that may refer to a managed object.
using ManagedReferenceVisitor = void (*)(void* candidate, void* context);

// Starts the collector (the first call must come from the main thread) and the finaliser thread
// when it is not running.
void InitializeManagedHeap();
bool IsManagedHeapInitialized();
// Stops the finaliser thread. The heap itself lives until the process ends.
void ShutdownManagedHeap();

// A zero-filled object of the class with its vtable and class word in place; no constructor runs.
// The size is the class's instance size unless given (strings and arrays).
System::Object* AllocateManagedObject(ManagedClass* klass);
System::Object* AllocateManagedObjectOfSize(ManagedClass* klass, size_t size);
// A zero-filled collected block that is not an object (coroutine frames, delegate closures). It is
// scanned for references unless pointer-free.
void* AllocateCollectedMemory(size_t size, bool pointerFree);

void CollectManagedGarbage();
// Blocks until the finalisers of every object found dead so far have run.
void WaitForPendingFinalizers();
// The object's finaliser will not run (its native resource was already freed).
void SuppressManagedFinalizer(System::Object* object);
size_t GetManagedHeapSize();

// Every thread other than the main thread registers before it touches managed objects; it is
// unregistered when it ends (or explicitly).
void AttachCurrentThreadToManagedHeap();
bool IsCurrentThreadAttachedToManagedHeap();
void DetachCurrentThreadFromManagedHeap();

// Stops / restarts every other attached thread (reachability walks). While stopped, the caller
// must not allocate from the collected heap or take locks other threads may hold.
void StopOtherManagedThreads();
void RestartOtherManagedThreads();

// Calls visit for every word of a collected block (a closure or a coroutine frame).
void VisitCollectedBlock(void* block, ManagedReferenceVisitor visit, void* context);
// The start of the collected block a pointer points into, or null.
void* FindCollectedBlock(void* pointer);
