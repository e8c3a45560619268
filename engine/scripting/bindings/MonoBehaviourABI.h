// Internal calls of RederEngine.MonoBehaviour and RederEngine.Coroutine that the scripting bridge
// serves. A self whose native behaviour is gone raises System.NullReferenceException.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// The managed Coroutine, or null when the coroutine finished in its first step.
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StartCoroutineManaged, "RederEngine.MonoBehaviour::StartCoroutineManaged", "(System.String,System.Object)",
                        System::Object*(System::Object* self, ManagedStringRef methodName, System::Object* argument));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StartCoroutineManaged2, "RederEngine.MonoBehaviour::StartCoroutineManaged2", "(System.Collections.IEnumerator)",
                        System::Object*(System::Object* self, System::Object* enumerator));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StopCoroutine, "RederEngine.MonoBehaviour::StopCoroutine", "(System.String)",
                        void(System::Object* self, ManagedStringRef methodName));
// The record pointer of a managed Coroutine (null for a null one).
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StopCoroutineManaged, "RederEngine.MonoBehaviour::StopCoroutineManaged", "(RederEngine.Coroutine)",
                        void(System::Object* self, void* coroutine));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StopCoroutineFromEnumeratorManaged, "RederEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged",
                        "(System.Collections.IEnumerator)", void(System::Object* self, System::Object* enumerator));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_StopAllCoroutines, "RederEngine.MonoBehaviour::StopAllCoroutines", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_get_useGUILayout, "RederEngine.MonoBehaviour::get_useGUILayout", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_set_useGUILayout, "RederEngine.MonoBehaviour::set_useGUILayout", "(System.Boolean)",
                        void(System::Object* self, bool value));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_IsObjectMonoBehaviour, "RederEngine.MonoBehaviour::IsObjectMonoBehaviour", "(RederEngine.Object)",
                        bool(System::Object* object));
// Invokes: the behaviour is an argument (System.NullReferenceException when null or destroyed); a
// null name schedules a call that finds no method, and cancels or matches nothing.
REDER_INTERNAL_CALL_ABI(MonoBehaviour_Internal_CancelInvokeAll, "RederEngine.MonoBehaviour::Internal_CancelInvokeAll", "(RederEngine.MonoBehaviour)",
                        void(System::Object* self));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_Internal_IsInvokingAll, "RederEngine.MonoBehaviour::Internal_IsInvokingAll", "(RederEngine.MonoBehaviour)",
                        bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_InvokeDelayed, "RederEngine.MonoBehaviour::InvokeDelayed",
                        "(RederEngine.MonoBehaviour,System.String,System.Single,System.Single)",
                        void(System::Object* self, ManagedStringRef methodName, float time, float repeatRate));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_CancelInvoke, "RederEngine.MonoBehaviour::CancelInvoke", "(RederEngine.MonoBehaviour,System.String)",
                        void(System::Object* self, ManagedStringRef methodName));
REDER_INTERNAL_CALL_ABI(MonoBehaviour_IsInvoking, "RederEngine.MonoBehaviour::IsInvoking", "(RederEngine.MonoBehaviour,System.String)",
                        bool(System::Object* self, ManagedStringRef methodName));
// The loaded script asset's class name, else the behaviour's managed class's, else "".
REDER_INTERNAL_CALL_ABI(MonoBehaviour_GetScriptClassName, "RederEngine.MonoBehaviour::GetScriptClassName", "()", System::String*(System::Object* self));
// From the managed Coroutine's finaliser thread: the release is posted to the main thread.
REDER_INTERNAL_CALL_ABI(Coroutine_ReleaseCoroutine, "RederEngine.Coroutine::ReleaseCoroutine", "(System.IntPtr)", void(void* coroutine));
} // namespace icall
