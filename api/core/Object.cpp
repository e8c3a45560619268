#include "api/core/Object.h"

#include <cstring>
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/math/BindingAttributes.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
namespace
{
const char kObjectNullSourceMessage[] = "The Object you want to instantiate is null.";

Ref<Object> ObjectCheckedClone(System::Object* clone)
{
    Ref<Object> result(static_cast<Object*>(clone));
    if (!result)
        ThrowNew<RederException>(Str("Instantiate failed because the clone was destroyed during creation. This can happen if DestroyImmediate is called in MonoBehaviour.Awake."));
    return result;
}
} // namespace

int32_t Object::GetInstanceID()
{
    if (m_CachedPtr == nullptr)
        return 0;
    int32_t& offset = StaticsOf<Object>().s_InstanceIDOffset;
    if (offset == -1)
        offset = InternalCall<icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject>()();
    int32_t id;
    std::memcpy(&id, static_cast<const char*>(m_CachedPtr) + offset, sizeof id);
    return id;
}

bool Object::Equals(System::Object* other)
{
    Object* o = other ? ManagedDowncast<Object>(other) : nullptr;
    if (other != nullptr && o == nullptr)
        return false;
    return CompareEngineObjects(this, o);
}

bool Object::CompareEngineObjects(Object* lhs, Object* rhs)
{
    if (lhs == nullptr || rhs == nullptr)
        return (lhs == nullptr || lhs->m_CachedPtr == nullptr) && (rhs == nullptr || rhs->m_CachedPtr == nullptr);
    return lhs == rhs;
}

Ref<System::String> Object::get_name()
{
    return InternalCall<icall::Object_GetName>()(this);
}

void Object::set_name(Ref<System::String> value)
{
    InternalCall<icall::Object_SetName>()(this, {value.Get()});
}

HideFlags Object::get_hideFlags()
{
    return static_cast<HideFlags>(InternalCall<icall::Object_get_hideFlags>()(this));
}

void Object::set_hideFlags(HideFlags value)
{
    InternalCall<icall::Object_set_hideFlags>()(this, static_cast<int32_t>(value));
}

Ref<System::String> Object::ToString()
{
    return InternalCall<icall::Object_ToString>()(this);
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    EnsureArgumentNotNull(original, Str(kObjectNullSourceMessage));
    if (Is<ScriptableObject>(original))
        ThrowNew<System::ArgumentException>(Str("Cannot instantiate a ScriptableObject with a position and rotation"));
    return ObjectCheckedClone(Internal_InstantiateSingle(original, position, rotation).Get());
}

Ref<Object> Object::Instantiate(Ref<Object> original)
{
    EnsureArgumentNotNull(original, Str(kObjectNullSourceMessage));
    return ObjectCheckedClone(InternalCall<icall::Object_Internal_CloneSingle>()(original.Get()));
}

Ref<Object> Object::Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace)
{
    if (!parent)
        return Instantiate(original);
    EnsureArgumentNotNull(original, Str(kObjectNullSourceMessage));
    return ObjectCheckedClone(InternalCall<icall::Object_Internal_CloneSingleWithParent>()(original.Get(), parent.Get(), instantiateInWorldSpace));
}

Ref<Object> Object::Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation)
{
    const icall::Vector3ABI p{position.x, position.y, position.z};
    const icall::QuaternionABI r{rotation.x, rotation.y, rotation.z, rotation.w};
    return static_cast<Object*>(InternalCall<icall::Object_Internal_InstantiateSingle_Injected>()(data.Get(), &p, &r));
}

void Object::EnsureArgumentNotNull(Ref<System::Object> argument, Ref<System::String> message)
{
    if (argument.Get() == nullptr)
        ThrowNew<System::ArgumentException>(message);
}

void Object::Destroy(Ref<Object> object, float delay)
{
    InternalCall<icall::Object_Destroy>()(object.Get(), delay);
}

void Object::Destroy(Ref<Object> object)
{
    Destroy(object, 0.0f);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    InternalCall<icall::Object_DestroyImmediate>()(object.Get(), allowDestroyingAssets);
}

void Object::DestroyImmediate(Ref<Object> object)
{
    DestroyImmediate(object, false);
}

void Object::DontDestroyOnLoad(Ref<Object> target)
{
    InternalCall<icall::Object_DontDestroyOnLoad>()(target.Get());
}

Ref<System::Object> Object::FindObjectsOfType(Ref<System::Type> type)
{
    return InternalCall<icall::Object_FindObjectsOfType>()(type.Get());
}

Ref<Object> Object::FindObjectOfType(Ref<System::Type> type)
{
    Ref<System::ArrayBase> found = Cast<System::ArrayBase>(FindObjectsOfType(type));
    if (found->get_Length() == 0)
        return nullptr;
    return Cast<Object>(Ref<System::Object>(static_cast<System::Object**>(found->Data())[0]));
}

Ref<Object> Object::FindObjectFromInstanceID(int32_t instanceID)
{
    return static_cast<Object*>(InternalCall<icall::Object_FindObjectFromInstanceID>()(instanceID));
}

REDER_CLASS_BEGIN(Object, "RederEngine", "Object")
    // The native address belongs to this process only: stored object graphs leave it out.
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate | kFieldNotSerialized);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_InstanceIDOffset);
    REDER_METHOD(GetInstanceID);
    REDER_METHOD(Equals);
    REDER_METHOD(CompareEngineObjects);
    REDER_METHOD(HasNativeObject);
    REDER_METHOD(GetNativePointer);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(OperatorBool);
    REDER_METHOD(get_name);
    REDER_METHOD(set_name);
    REDER_METHOD(get_hideFlags);
    REDER_METHOD(set_hideFlags);
    REDER_METHOD(ToString);
    REDER_STATIC_METHOD_SIGNATURE(Instantiate, Ref<Object>(Ref<Object>, Vector3, Quaternion));
    REDER_STATIC_METHOD_SIGNATURE(Instantiate, Ref<Object>(Ref<Object>));
    REDER_STATIC_METHOD_SIGNATURE(Instantiate, Ref<Object>(Ref<Object>, Ref<Transform>, bool));
    REDER_METHOD(Internal_InstantiateSingle);
    REDER_METHOD(EnsureArgumentNotNull);
    REDER_STATIC_METHOD_SIGNATURE(Destroy, void(Ref<Object>, float))
        .Attribute<Bindings::BindingFreeFunctionAttribute>(Bindings::BindingText{"Scripting::DestroyObjectFromScripting"});
    REDER_STATIC_METHOD_SIGNATURE(Destroy, void(Ref<Object>));
    REDER_STATIC_METHOD_SIGNATURE(DestroyImmediate, void(Ref<Object>, bool));
    REDER_STATIC_METHOD_SIGNATURE(DestroyImmediate, void(Ref<Object>));
    REDER_METHOD(DontDestroyOnLoad);
    REDER_METHOD(FindObjectsOfType);
    REDER_METHOD(FindObjectOfType);
    REDER_METHOD(FindObjectFromInstanceID);
    REDER_INTERNAL_CALL_SITE(icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject);
    REDER_INTERNAL_CALL_SITE(icall::Object_GetName);
    REDER_INTERNAL_CALL_SITE(icall::Object_SetName);
    REDER_INTERNAL_CALL_SITE(icall::Object_get_hideFlags);
    REDER_INTERNAL_CALL_SITE(icall::Object_set_hideFlags);
    REDER_INTERNAL_CALL_SITE(icall::Object_ToString);
    REDER_INTERNAL_CALL_SITE(icall::Object_Internal_CloneSingle);
    REDER_INTERNAL_CALL_SITE(icall::Object_Internal_CloneSingleWithParent);
    REDER_INTERNAL_CALL_SITE(icall::Object_Internal_InstantiateSingle_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Object_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::Object_DestroyImmediate);
    REDER_INTERNAL_CALL_SITE(icall::Object_DontDestroyOnLoad);
    REDER_INTERNAL_CALL_SITE(icall::Object_FindObjectsOfType);
    REDER_INTERNAL_CALL_SITE(icall::Object_FindObjectFromInstanceID);
REDER_CLASS_END()
} // namespace RederEngine
