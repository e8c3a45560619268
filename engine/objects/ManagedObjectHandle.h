// The reference a native object keeps on its managed counterpart. The scripting bridge owns the
// runtime handles; it installs the three operations below when it starts, and until then a
// native object simply has no managed counterpart.
#pragma once
#include <cstdint>

struct ManagedObject; // a managed object of the scripting runtime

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
