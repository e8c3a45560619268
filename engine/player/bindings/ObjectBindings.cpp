#include "engine/scripting/bindings/core/CoreBindings.h"

#include <bit>
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectInstantiation.h"
#include "engine/objects/Transform.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/services/ScriptObjectServices.h"

namespace object_bindings
{
Object* NativeOrNull(System::Object* managed)
{
    return managed != nullptr ? static_cast<Object*>(GetCachedPtr(managed)) : nullptr;
}

// An engine operation that answers a managed object: the canonical one of its native object.
System::Object* CanonicalManaged(System::Object* managed)
{
    Object* native = NativeOrNull(managed);
    return native != nullptr ? GetOrCreateManagedObject(native) : managed;
}

void Destroy(System::Object* obj, float t)
{
    Scripting::DestroyObjectFromScripting(InstanceIDOfManagedObject(obj), t);
}

void DestroyImmediate(System::Object* obj, bool allowDestroyingAssets)
{
    System::Exception* exception = nullptr;
    Scripting::DestroyObjectFromScriptingImmediate(NativeOrNull(obj), allowDestroyingAssets, &exception);
    RaiseExceptionSlot(exception);
}

System::Object* FindObjectsOfTypeCall(System::Object* type)
{
    return reinterpret_cast<System::Object*>(FindObjectsOfType(reinterpret_cast<System::Type*>(type), 1));
}

void DontDestroyOnLoad(System::Object* target)
{
    GetSceneManager().DontDestroyOnLoad(GetNativeSelf<Object>(target));
}

int32_t GetHideFlags(System::Object* self)
{
    return int32_t(GetNativeSelf<Object>(self).GetHideFlags());
}

void SetHideFlags(System::Object* self, int32_t value)
{
    GetNativeSelf<Object>(self).SetHideFlags(uint32_t(value));
}

int32_t GetOffsetOfInstanceID()
{
    return int32_t(Object::GetOffsetOfInstanceIdMember());
}

System::Object* CloneSingle(System::Object* data)
{
    return ToManaged(CloneObject(GetNativeSelf<Object>(data)));
}

System::Object* CloneSingleWithParent(System::Object* data, System::Object* parent, bool worldPositionStays)
{
    Object& source = GetNativeSelf<Object>(data);
    Transform& newParent = GetNativeSelf<Transform>(parent);
    return ToManaged(CloneObject(source, newParent, worldPositionStays));
}

System::Object* InstantiateSingle(System::Object* data, const icall::Vector3ABI* position, const icall::QuaternionABI* rotation)
{
    Object& source = GetNativeSelf<Object>(data);
    return ToManaged(InstantiateObject(source, std::bit_cast<Vector3f>(*position), std::bit_cast<Quaternionf>(*rotation)));
}

System::String* ObjectToString(System::Object* obj)
{
    core::string text = GetObjectDisplayName(NativeOrNull(obj));
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

System::String* GetName(System::Object* obj)
{
    return NewManagedString(GetNativeSelf<Object>(obj).GetName());
}

void SetName(System::Object* obj, ManagedStringRef name)
{
    Object& object = GetNativeSelf<Object>(obj);
    ManagedStringArgument text(name);
    object.SetName(text.Text().c_str());
}

System::Object* FindObjectFromInstanceID(int32_t instanceID)
{
    return ToManaged(InstanceIDToObject(instanceID));
}

void CreateScriptableObjectCall(System::Object* self)
{
    CreateScriptableObject(self);
}

System::Object* CreateScriptableObjectInstanceFromTypeCall(System::Object* type)
{
    return CanonicalManaged(CreateScriptableObjectInstanceFromType(reinterpret_cast<System::Type*>(type), true));
}
} // namespace object_bindings

void RegisterObjectInternalCalls()
{
    using namespace object_bindings;
    RegisterInternalCall<icall::Object_Destroy>(&Destroy);
    RegisterInternalCall<icall::Object_DestroyImmediate>(&DestroyImmediate);
    RegisterInternalCall<icall::Object_FindObjectsOfType>(&FindObjectsOfTypeCall);
    RegisterInternalCall<icall::Object_DontDestroyOnLoad>(&DontDestroyOnLoad);
    RegisterInternalCall<icall::Object_get_hideFlags>(&GetHideFlags);
    RegisterInternalCall<icall::Object_set_hideFlags>(&SetHideFlags);
    RegisterInternalCall<icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject>(&GetOffsetOfInstanceID);
    RegisterInternalCall<icall::Object_Internal_CloneSingle>(&CloneSingle);
    RegisterInternalCall<icall::Object_Internal_CloneSingleWithParent>(&CloneSingleWithParent);
    RegisterInternalCall<icall::Object_Internal_InstantiateSingle_Injected>(&InstantiateSingle);
    RegisterInternalCall<icall::Object_ToString>(&ObjectToString);
    RegisterInternalCall<icall::Object_GetName>(&GetName);
    RegisterInternalCall<icall::Object_SetName>(&SetName);
    RegisterInternalCall<icall::Object_FindObjectFromInstanceID>(&FindObjectFromInstanceID);
}

void RegisterScriptableObjectInternalCalls()
{
    using namespace object_bindings;
    RegisterInternalCall<icall::ScriptableObject_CreateScriptableObject>(&CreateScriptableObjectCall);
    RegisterInternalCall<icall::ScriptableObject_CreateScriptableObjectInstanceFromType>(&CreateScriptableObjectInstanceFromTypeCall);
}
