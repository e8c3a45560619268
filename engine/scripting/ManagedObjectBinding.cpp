#include "engine/scripting/ManagedObjectBinding.h"

#include "engine/core/threads/Mutex.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

static_assert(kManagedObjectHeaderSize == 16, "m_CachedPtr is the first field after the header");

namespace
{
void*& CachedPtrField(System::Object* managed)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + kManagedObjectHeaderSize);
}

void BridgeAcquireStrong(ManagedObjectHandle& handle, ManagedObject* object)
{
    handle.AcquireStrong(AsRuntimeObject(object));
}

void BridgeClearCachedPtr(ManagedObjectHandle& handle)
{
    // A weak handle whose object was collected leaves nothing to clear.
    if (System::Object* managed = GetManagedObjectOfHandle(handle))
        SetCachedPtr(managed, nullptr);
}

void BridgeRelease(ManagedObjectHandle& handle)
{
    handle.Release();
}

const ManagedObjectBridge kBridge = {&BridgeAcquireStrong, &BridgeRelease, &BridgeClearCachedPtr};

System::Object* BindNewObject(System::Object* managed, void* native)
{
    return BindManagedObjectToNative(managed, static_cast<Object*>(native));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Handles.

void ManagedObjectHandle::Acquire(System::Object* object, int32_t acquiredKind)
{
    kind = acquiredKind;
    cachedObject = nullptr;
    if (object == nullptr)
    {
        handle = -1;
        return;
    }
    if (acquiredKind == kManagedHandleWeak)
    {
        handle = NewWeakHandle(object, false);
        return;
    }
    handle = NewStrongHandle(object, true);
    cachedObject = AsObjectModelObject(object);
}

void ManagedObjectHandle::AcquireStrong(System::Object* object)
{
    Acquire(object, kManagedHandleStrong);
}

void ManagedObjectHandle::AcquireWeak(System::Object* object)
{
    Acquire(object, kManagedHandleWeak);
}

void ManagedObjectHandle::Release()
{
    FreeRuntimeHandle();
    *this = ManagedObjectHandle();
}

void ManagedObjectHandle::FreeRuntimeHandle()
{
    if (handle != -1)
        FreeHandle(static_cast<uint32_t>(handle));
}

System::Object* ManagedHandleGetTarget(uint32_t runtimeHandle)
{
    return HandleTarget(runtimeHandle);
}

System::Object* GetManagedObjectOfHandle(const ManagedObjectHandle& handle)
{
    if (handle.kind == kManagedHandleStrong)
        return AsRuntimeObject(handle.cachedObject);
    if (handle.handle == -1)
        return nullptr;
    return ManagedHandleGetTarget(static_cast<uint32_t>(handle.handle));
}

// ---------------------------------------------------------------------------------------------
// m_CachedPtr.

void* GetCachedPtr(System::Object* managed)
{
    return managed ? CachedPtrField(managed) : nullptr;
}

void SetCachedPtr(System::Object* managed, void* native)
{
    CachedPtrField(managed) = native;
}

int32_t InstanceIDOfManagedObject(System::Object* managed)
{
    const Object* native = static_cast<const Object*>(GetCachedPtr(managed));
    return native ? native->GetInstanceID() : 0;
}

// ---------------------------------------------------------------------------------------------
// Binding.

System::Object* GetOrCreateManagedObject(Object* native)
{
    if (native == nullptr)
        return nullptr;
    if (System::Object* existing = GetManagedObjectOfHandle(native->GetManagedObjectHandle()))
        return existing;
    if (native->HostsScriptInstance())
        return nullptr;

    // The table already holds each type's nearest ancestor's class; the walk only covers types
    // numbered after the table was built. The root itself is not consulted.
    const TypeRecord* root = TypeOf<Object>();
    for (const TypeRecord* type = GetTypeByRuntimeTypeIndex(native->GetRuntimeTypeIndex()); type != nullptr && type != root; type = type->base)
    {
        if (ManagedClass* klass = GetManagedClassForNativeType(type))
            return NewManagedObjectBound(klass, native);
    }
    return nullptr;
}

System::Object* BindManagedObjectToNative(System::Object* candidate, Object* native)
{
    Mutex::AutoLock lock(GetObjectMutex());
    const ManagedObjectHandle& handle = native->GetManagedObjectHandle();
    if (System::Object* existing = GetManagedObjectOfHandle(handle))
        return existing;
    // A weak handle whose object was collected: free it before taking the strong one.
    if (handle.handle != -1)
        native->SetCachedScriptingObject(nullptr);
    SetCachedPtr(candidate, native);
    native->SetCachedScriptingObject(AsObjectModelObject(candidate));
    return candidate;
}

System::Object* GetManagedObjectForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateManagedObject(ResolveInstanceID(instanceID));
}

ManagedClass* GetManagedClassForNativeType(const TypeRecord* type)
{
    const MonoManager* manager = FindMonoManager();
    return manager && type ? manager->GetClassForRuntimeTypeIndex(type->runtimeTypeIndex) : nullptr;
}

System::Object* GetOrCreateTrackedReferenceObject(ManagedObjectHandle* handle, ManagedClass* klass)
{
    if (handle == nullptr)
        return nullptr;
    if (handle->handle != -1)
    {
        if (System::Object* alive = GetManagedObjectOfHandle(*handle))
            return alive;
        handle->Release();
    }
    System::Object* managed = NewManagedObject(klass);
    if (managed == nullptr)
        return nullptr;
    handle->AcquireStrong(managed);
    SetCachedPtr(managed, handle);
    return managed;
}

void InstallManagedObjectBinding()
{
    SetManagedObjectBridge(&kBridge);
    SetManagedObjectBinder(&BindNewObject);
}

void UninstallManagedObjectBinding()
{
    SetManagedObjectBinder(nullptr);
    SetManagedObjectBridge(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Arrays.

System::Object** ManagedArrayElementAddress(System::ArrayBase* array, int32_t index)
{
    return static_cast<System::Object**>(ManagedArrayElementAddress(array, index, static_cast<int32_t>(sizeof(System::Object*))));
}

void ManagedArraySetElement(System::ArrayBase* array, int32_t index, System::Object* element)
{
    *ManagedArrayElementAddress(array, index) = element;
}

System::Object* ManagedArrayGetElement(System::ArrayBase* array, int32_t index)
{
    return *ManagedArrayElementAddress(array, index);
}
