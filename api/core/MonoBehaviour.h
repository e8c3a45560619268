// RederEngine.Component, Behaviour, MonoBehaviour and ScriptableObject: the managed side of
// components and of game scripts. A game script derives from MonoBehaviour and declares its
// message methods (Awake, Start, Update ...), which the engine finds by name.
#pragma once
#include "api/core/Object.h"
#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

namespace RederEngine
{
class Component : public Object
{
    REDER_CLASS(Component, Object);
};

class Behaviour : public Component
{
    REDER_CLASS(Behaviour, Component);
};

class MonoBehaviour : public Behaviour
{
    REDER_CLASS(MonoBehaviour, Behaviour);

    // Runs the enumerator as a coroutine of this behaviour; null when it finished in its first
    // step. System.NullReferenceException for a null enumerator or a destroyed behaviour.
    Ref<Coroutine> StartCoroutine(Ref<System::Collections::IEnumerator> routine);
    // Calls the method of that name (with the value as its argument) and runs a returned
    // enumerator as a coroutine.
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName);
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value);
    void StopCoroutine(Ref<System::Collections::IEnumerator> routine);
    void StopCoroutine(Ref<Coroutine> routine);
    void StopCoroutine(Ref<System::String> methodName);
    void StopAllCoroutines();
    bool get_useGUILayout();
    void set_useGUILayout(bool value);
    static bool IsObjectMonoBehaviour(Ref<Object> object);
};

class ScriptableObject : public Object
{
    REDER_CLASS(ScriptableObject, Object);
};
} // namespace RederEngine
