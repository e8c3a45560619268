// The reference a native object keeps on its managed counterpart. The scripting bridge owns the
// runtime handles; it installs the three operations below when it starts, and until then a
// native object simply has no managed counterpart.
#pragma once
#include <cstdint>

struct ManagedObject; // a managed object of the scripting runtime
namespace System { class Object; }

enum ManagedHandleKind : int32_t
{
    kManagedHandleNone = 0,
    kManagedHandleWeak = 1,
    kManagedHandleStrong = 2,
};

struct ManagedObjectHandle
{
    int64_t handle = -1;
    int32_t kind = kManagedHandleNone;
    ManagedObject* cachedObject = nullptr; // strong handles only

    bool HasTarget() const { return handle != -1; }

    // Defined by the scripting bridge (engine/scripting/ManagedObjectBinding.cpp). Acquire does not
    // free a handle held before: callers release first. A null object leaves no handle; kind weak
    // takes a weak runtime handle (no cached object), any other kind a pinned strong one whose
    // object is cached.
    void Acquire(System::Object* object, int32_t acquiredKind);
    void AcquireStrong(System::Object* object);
    void AcquireWeak(System::Object* object);
    // Frees the runtime handle, if any, and empties the handle.
    void Release();
    // Frees the runtime handle and leaves the fields as they are (the owner is being discarded).
    void FreeRuntimeHandle();
};

struct ManagedObjectBridge
{
    // Takes a strong runtime handle on the object and caches its pointer.
    void (*acquireStrong)(ManagedObjectHandle& handle, ManagedObject* object);
    // Frees the runtime handle and resets the reference (handle -1, kind 0, pointer null).
    void (*release)(ManagedObjectHandle& handle);
    // Clears the object's native pointer (m_CachedPtr), so the managed side sees a destroyed object.
    void (*clearCachedPtr)(ManagedObjectHandle& handle);
};

// Null uninstalls the bridge.
void SetManagedObjectBridge(const ManagedObjectBridge* bridge);
const ManagedObjectBridge* GetManagedObjectBridge();
