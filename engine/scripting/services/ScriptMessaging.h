// Calling script methods by name: SendMessage to one GameObject's scripts, BroadcastMessage to a
// GameObject and its descendants, and the Invoke family (call a parameterless method by name
// after a delay, optionally repeating).
#pragma once

class GameObject;
class MonoBehaviour;
namespace System
{
class Object;
}

namespace Scripting
{
// The options are accepted and not used: a message without a receiver reports nothing.
bool SendScriptingMessage(GameObject& gameObject, const char* methodName, System::Object* argument, int options);
bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, System::Object* argument, int options);
} // namespace Scripting

// True when at least one script had the method. An inactive GameObject reaches nobody; the send
// ends when a receiver destroyed the GameObject.
bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, System::Object* argument);
// The GameObject, then each child's subtree in child order (children taken before any call).
bool BroadcastMessageToHierarchy(GameObject& gameObject, const char* methodName, System::Object* argument);

// First call after time seconds, then every repeatRate seconds when it is not 0. A null name
// finds no method.
void InvokeDelayed(MonoBehaviour& behaviour, const char* methodName, float time, float repeatRate);
// Removes the behaviour's pending invokes of that name (none for a null name).
void CancelInvoke(MonoBehaviour& behaviour, const char* methodName);
void CancelAllInvokes(MonoBehaviour& behaviour);
bool IsInvoking(MonoBehaviour& behaviour, const char* methodName);
bool IsInvokingAny(MonoBehaviour& behaviour);
