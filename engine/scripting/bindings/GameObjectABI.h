// Internal calls of RederEngine.GameObject, RederEngine.Component and RederEngine.Behaviour.
// Every call with a self raises System.NullReferenceException (empty message) when the self is
// null or its native object is gone. Types cross as System.Type objects.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// RederEngine.RederException "The component is not attached to any game object!" without one.
REDER_INTERNAL_CALL_ABI(Component_get_transform, "RederEngine.Component::get_transform", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Component_get_gameObject, "RederEngine.Component::get_gameObject", "()", System::Object*(System::Object* self));
// The result goes to the pointer-sized slot that ends at resultSlotEnd.
REDER_INTERNAL_CALL_ABI(Component_GetComponentFastPath, "RederEngine.Component::GetComponentFastPath", "(System.Type,System.IntPtr)",
                        void(System::Object* self, System::Object* type, void* resultSlotEnd));
REDER_INTERNAL_CALL_ABI(Component_GetComponentsForListInternal, "RederEngine.Component::GetComponentsForListInternal", "(System.Type,System.Object)",
                        void(System::Object* self, System::Object* type, System::Object* resultList));
// A number that changes whenever the component's game object gains or loses a component; 0
// without a game object. The UI toolkit keeps what it read of an element until it changes.
REDER_INTERNAL_CALL_ABI(Component_GetComponentListStamp, "RederEngine.Component::GetComponentListStamp", "()", uint64_t(System::Object* self));
// Where the number lies that changes whenever any game object's components, any game object's or
// behaviour's activity, or any transform's children change: read with a relaxed atomic load. The
// UI toolkit keeps what it read of the layout's elements (their parts, children and activity)
// while it holds, and looks at it before every use. Null: the host keeps no such number, and
// nothing read is kept.
REDER_INTERNAL_CALL_ABI(GameObject_GetStructureStampLocation, "RederEngine.GameObject::GetStructureStampLocation", "()",
                        const std::atomic<uint64_t>*());

REDER_INTERNAL_CALL_ABI(GameObject_GetComponent, "RederEngine.GameObject::GetComponent", "(System.Type)",
                        System::Object*(System::Object* self, System::Object* type));
REDER_INTERNAL_CALL_ABI(GameObject_GetComponentFastPath, "RederEngine.GameObject::GetComponentFastPath", "(System.Type,System.IntPtr)",
                        void(System::Object* self, System::Object* type, void* resultSlotEnd));
REDER_INTERNAL_CALL_ABI(GameObject_GetComponentInChildren, "RederEngine.GameObject::GetComponentInChildren", "(System.Type,System.Boolean)",
                        System::Object*(System::Object* self, System::Object* type, bool includeInactive));
REDER_INTERNAL_CALL_ABI(GameObject_GetComponentInParent, "RederEngine.GameObject::GetComponentInParent", "(System.Type)",
                        System::Object*(System::Object* self, System::Object* type));
// Null when a result list was given (filled instead), else a new array.
REDER_INTERNAL_CALL_ABI(GameObject_GetComponentsInternal, "RederEngine.GameObject::GetComponentsInternal",
                        "(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)",
                        System::Object*(System::Object* self, System::Object* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                        bool includeInactive, bool reverse, System::Object* resultList));
REDER_INTERNAL_CALL_ABI(GameObject_Internal_AddComponentWithType, "RederEngine.GameObject::Internal_AddComponentWithType", "(System.Type)",
                        System::Object*(System::Object* self, System::Object* type));
REDER_INTERNAL_CALL_ABI(GameObject_get_transform, "RederEngine.GameObject::get_transform", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(GameObject_get_layer, "RederEngine.GameObject::get_layer", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(GameObject_set_layer, "RederEngine.GameObject::set_layer", "(System.Int32)", void(System::Object* self, int32_t layer));
REDER_INTERNAL_CALL_ABI(GameObject_SetActive, "RederEngine.GameObject::SetActive", "(System.Boolean)", void(System::Object* self, bool active));
REDER_INTERNAL_CALL_ABI(GameObject_get_activeSelf, "RederEngine.GameObject::get_activeSelf", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(GameObject_get_activeInHierarchy, "RederEngine.GameObject::get_activeInHierarchy", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(GameObject_SendMessage, "RederEngine.GameObject::SendMessage", "(System.String,System.Object,RederEngine.SendMessageOptions)",
                        void(System::Object* self, ManagedStringRef methodName, System::Object* value, int32_t options));
REDER_INTERNAL_CALL_ABI(GameObject_BroadcastMessage, "RederEngine.GameObject::BroadcastMessage",
                        "(System.String,System.Object,RederEngine.SendMessageOptions)",
                        void(System::Object* self, ManagedStringRef methodName, System::Object* value, int32_t options));
// Binds the managed object under construction to a new GameObject ("New Game Object" for null).
REDER_INTERNAL_CALL_ABI(GameObject_Internal_CreateGameObject, "RederEngine.GameObject::Internal_CreateGameObject",
                        "(RederEngine.GameObject,System.String)", void(System::Object* self, ManagedStringRef name));
REDER_INTERNAL_CALL_ABI(GameObject_Find, "RederEngine.GameObject::Find", "(System.String)", System::Object*(ManagedStringRef name));

REDER_INTERNAL_CALL_ABI(Behaviour_get_enabled, "RederEngine.Behaviour::get_enabled", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Behaviour_set_enabled, "RederEngine.Behaviour::set_enabled", "(System.Boolean)", void(System::Object* self, bool enabled));
REDER_INTERNAL_CALL_ABI(Behaviour_get_isActiveAndEnabled, "RederEngine.Behaviour::get_isActiveAndEnabled", "()", bool(System::Object* self));
} // namespace icall
