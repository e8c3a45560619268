// The link between a native engine object and its managed counterpart. The managed object holds
// the native address in m_CachedPtr, the first field after the object header; the native object
// holds a ManagedObjectHandle on the managed object. Both directions are one pointer read.
#pragma once
#include <cstdint>
#include "engine/objects/ManagedObjectHandle.h"

class Object;
struct ManagedClass;
struct TypeRecord;
namespace System
{
class Object;
class ArrayBase;
} // namespace System

// The object model keeps managed objects as an opaque type; they are runtime objects.
inline System::Object* AsRuntimeObject(ManagedObject* object)
{
    return reinterpret_cast<System::Object*>(object);
}
inline ManagedObject* AsObjectModelObject(System::Object* object)
{
    return reinterpret_cast<ManagedObject*>(object);
}

// ---------------------------------------------------------------------------------------------
// Handles: ManagedObjectHandle's operations (ManagedObjectHandle.h) are defined here.

// Null when a weak handle's object has been collected.
System::Object* ManagedHandleGetTarget(uint32_t runtimeHandle);
// Strong: the cached object; otherwise the handle's target, or null without a handle.
System::Object* GetManagedObjectOfHandle(const ManagedObjectHandle& handle);

// ---------------------------------------------------------------------------------------------
// The managed engine object's native pointer.

void* GetCachedPtr(System::Object* managed);
// The object must not be null.
void SetCachedPtr(System::Object* managed, void* native);
// 0 for null or for an object whose native object is gone.
int32_t InstanceIDOfManagedObject(System::Object* managed);

// ---------------------------------------------------------------------------------------------
// Binding.

// Created and bound on first use. Null for null, for an object that hosts a script instance but
// has none alive, and for a native type without a managed class.
System::Object* GetOrCreateManagedObject(Object* native);
// Binds the candidate unless the native object already has a live managed object; answers the
// one bound afterwards. Serialised by the object registry's mutex.
System::Object* BindManagedObjectToNative(System::Object* candidate, Object* native);
// 0 gives null; the object is loaded when needed.
System::Object* GetManagedObjectForInstanceID(int32_t instanceID);
// The scripting manager's class for the type (its nearest ancestor's when it has none of its own).
ManagedClass* GetManagedClassForNativeType(const TypeRecord* type);
// For native objects that are not engine Objects but reach scripts as tracked references: their
// handle is their first member, and the managed object's first field holds its address.
System::Object* GetOrCreateTrackedReferenceObject(ManagedObjectHandle* handle, ManagedClass* klass);

// Installs the handle operations in the object model and the binder in the runtime; the scripting
// start-up does it, tests that bind objects without it call it themselves.
void InstallManagedObjectBinding();
void UninstallManagedObjectBinding();

// ---------------------------------------------------------------------------------------------
// Arrays of references handed to scripts. No bounds check: callers pass indices below the length.

void ManagedArraySetElement(System::ArrayBase* array, int32_t index, System::Object* element);
System::Object* ManagedArrayGetElement(System::ArrayBase* array, int32_t index);
System::Object** ManagedArrayElementAddress(System::ArrayBase* array, int32_t index);
