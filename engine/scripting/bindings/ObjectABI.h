// Internal calls of RederEngine.Object and RederEngine.ScriptableObject. The Object calls are
// static: the object is an argument; calls that need its native object raise
// System.NullReferenceException (empty message) when it is null or destroyed.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// Null or destroyed objects are ignored.
REDER_INTERNAL_CALL_ABI(Object_Destroy, "RederEngine.Object::Destroy", "(RederEngine.Object,System.Single)", void(System::Object* obj, float t));
REDER_INTERNAL_CALL_ABI(Object_DestroyImmediate, "RederEngine.Object::DestroyImmediate", "(RederEngine.Object,System.Boolean)",
                        void(System::Object* obj, bool allowDestroyingAssets));
REDER_INTERNAL_CALL_ABI(Object_FindObjectsOfType, "RederEngine.Object::FindObjectsOfType", "(System.Type)", System::Object*(System::Object* type));
REDER_INTERNAL_CALL_ABI(Object_DontDestroyOnLoad, "RederEngine.Object::DontDestroyOnLoad", "(RederEngine.Object)", void(System::Object* target));
REDER_INTERNAL_CALL_ABI(Object_get_hideFlags, "RederEngine.Object::get_hideFlags", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Object_set_hideFlags, "RederEngine.Object::set_hideFlags", "(RederEngine.HideFlags)", void(System::Object* self, int32_t value));
REDER_INTERNAL_CALL_ABI(Object_GetOffsetOfInstanceIDInCPlusPlusObject, "RederEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", "()", int32_t());
REDER_INTERNAL_CALL_ABI(Object_Internal_CloneSingle, "RederEngine.Object::Internal_CloneSingle", "(RederEngine.Object)",
                        System::Object*(System::Object* data));
REDER_INTERNAL_CALL_ABI(Object_Internal_CloneSingleWithParent, "RederEngine.Object::Internal_CloneSingleWithParent",
                        "(RederEngine.Object,RederEngine.Transform,System.Boolean)",
                        System::Object*(System::Object* data, System::Object* parent, bool worldPositionStays));
REDER_INTERNAL_CALL_ABI(Object_Internal_InstantiateSingle_Injected, "RederEngine.Object::Internal_InstantiateSingle_Injected",
                        "(RederEngine.Object,RederEngine.Vector3&,RederEngine.Quaternion&)",
                        System::Object*(System::Object* data, const Vector3ABI* position, const QuaternionABI* rotation));
// "null" for null or destroyed, else "name (class)".
REDER_INTERNAL_CALL_ABI(Object_ToString, "RederEngine.Object::ToString", "(RederEngine.Object)", System::String*(System::Object* obj));
REDER_INTERNAL_CALL_ABI(Object_GetName, "RederEngine.Object::GetName", "(RederEngine.Object)", System::String*(System::Object* obj));
REDER_INTERNAL_CALL_ABI(Object_SetName, "RederEngine.Object::SetName", "(RederEngine.Object,System.String)",
                        void(System::Object* obj, ManagedStringRef name));
REDER_INTERNAL_CALL_ABI(Object_FindObjectFromInstanceID, "RederEngine.Object::FindObjectFromInstanceID", "(System.Int32)",
                        System::Object*(int32_t instanceID));

REDER_INTERNAL_CALL_ABI(ScriptableObject_CreateScriptableObject, "RederEngine.ScriptableObject::CreateScriptableObject",
                        "(RederEngine.ScriptableObject)", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(ScriptableObject_CreateScriptableObjectInstanceFromType, "RederEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
                        "(System.Type)", System::Object*(System::Object* type));
} // namespace icall
