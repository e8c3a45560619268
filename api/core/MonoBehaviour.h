// RederEngine.Component, Behaviour, MonoBehaviour and ScriptableObject: the managed side of
// components and of game scripts. A game script derives from MonoBehaviour and declares its
// message methods (Awake, Start, Update ...), which the engine finds by name.
#pragma once
#include <atomic>
#include "api/core/Object.h"
#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System::Collections::Generic { template<class T> class List; }

namespace RederEngine
{
class GameObject;
class Transform;

// The System.Type of a managed class, as typeof(T). The runtime keeps each type object for its
// whole life, so a found one is kept; a class whose module is not loaded yet has none, and is
// looked up again the next time.
template<class T>
Ref<System::Type> TypeOfClass()
{
    static std::atomic<System::Type*> s_Type{nullptr};
    System::Type* type = s_Type.load(std::memory_order_acquire);
    if (type == nullptr)
    {
        type = static_cast<System::Type*>(ManagedClassTypeObject(T::ClassOf()));
        s_Type.store(type, std::memory_order_release);
    }
    return type;
}

class Component : public Object
{
    REDER_CLASS(Component, Object);

    // RederEngine.RederException "The component is not attached to any game object!" without one.
    Ref<Transform> get_transform();
    Ref<GameObject> get_gameObject();
    // These three ask the game object; System.NullReferenceException when there is none.
    Ref<Component> GetComponent(Ref<System::Type> type);
    Ref<Component> GetComponentInChildren(Ref<System::Type> type, bool includeInactive);
    Ref<Component> GetComponentInParent(Ref<System::Type> type);
    // The engine writes the component into the pointer-sized word that ends at resultSlotEnd.
    void GetComponentFastPath(Ref<System::Type> type, void* resultSlotEnd);
    void GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Object> resultList);
    void GetComponents(Ref<System::Type> type, Ref<System::Object> results) { GetComponentsForListInternal(type, results); }

    // Allocation-free: the engine only writes components of the requested type.
    template<class T>
    Ref<T> GetComponent()
    {
        System::Object* slot[2] = {nullptr, nullptr};
        GetComponentFastPath(TypeOfClass<T>(), &slot[1]);
        return static_cast<T*>(slot[0]);
    }
    template<class T>
    Ref<T> GetComponentInChildren(bool includeInactive)
    {
        return Cast<T>(GetComponentInChildren(TypeOfClass<T>(), includeInactive));
    }
    template<class T>
    Ref<T> GetComponentInParent()
    {
        return Cast<T>(GetComponentInParent(TypeOfClass<T>()));
    }
    template<class T>
    void GetComponents(Ref<System::Collections::Generic::List<T>> results)
    {
        GetComponentsForListInternal(TypeOfClass<T>(), Ref<System::Object>(results.Get()));
    }
};

class Behaviour : public Component
{
    REDER_CLASS(Behaviour, Component);

    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

class MonoBehaviour : public Behaviour
{
    REDER_CLASS(MonoBehaviour, Behaviour);

    bool IsInvoking();
    void CancelInvoke();
    // Calls the method of that name after time seconds.
    void Invoke(Ref<System::String> methodName, float time);
    // Then every repeatRate seconds; 0 calls once. RederEngine.RederException for other rates up
    // to 0.00001, negative ones included.
    void InvokeRepeating(Ref<System::String> methodName, float time, float repeatRate);
    void CancelInvoke(Ref<System::String> methodName);
    bool IsInvoking(Ref<System::String> methodName);

    // Runs the enumerator as a coroutine of this behaviour; its first step runs now. Null when the
    // engine started nothing (inactive game object: logged). System.NullReferenceException for a
    // null enumerator, System.ArgumentException when this is no script component.
    Ref<Coroutine> StartCoroutine(Ref<System::Collections::IEnumerator> routine);
    // The older entry point of the same start, kept for the scripts that call it.
    Ref<Coroutine> StartCoroutine_Auto(Ref<System::Collections::IEnumerator> routine) { return StartCoroutine(routine); }
    // Calls the method of that name (with the value as its argument) and runs a returned
    // enumerator as a coroutine. System.NullReferenceException for a null or empty name.
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName);
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value);
    // The same checks as starting by enumerator.
    void StopCoroutine(Ref<System::Collections::IEnumerator> routine);
    void StopCoroutine(Ref<Coroutine> routine);
    // No checks: an unknown name stops nothing.
    void StopCoroutine(Ref<System::String> methodName);
    void StopAllCoroutines();
    bool get_useGUILayout();
    void set_useGUILayout(bool value);
    // Debug.Log of the message.
    static void print(Ref<System::Object> message);
    Ref<System::String> GetScriptClassName();
    static bool IsObjectMonoBehaviour(Ref<Object> object);

private:
    // System.ArgumentException unless the engine object behind this is a script component.
    void RequireScriptComponent();
};

// A data asset of a script class. `new` works but logs that CreateInstance is the way.
class ScriptableObject : public Object
{
    REDER_CLASS(ScriptableObject, Object);

    void ctor();
    // Null when the engine cannot bind the type.
    static Ref<ScriptableObject> CreateInstance(Ref<System::Type> type);
    // InvalidCastException when the engine made something other than a T.
    template<class T>
    static Ref<T> CreateInstanceGeneric()
    {
        return Cast<T>(CreateInstance(TypeOfClass<T>()));
    }
};
} // namespace RederEngine
