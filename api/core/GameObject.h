// RederEngine.GameObject: the managed face of a scene object, the holder of components. Every
// member forwards to the engine; the generic lookups only pick the flags and convert the result.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
class GameObject final : public Object
{
    REDER_CLASS(GameObject, Object);

    // The engine names an object made without a name "New Game Object".
    void ctor();
    void ctor(Ref<System::String> name);
    // Adds the types in order; a null list raises System.NullReferenceException once the object
    // exists.
    void ctor(Ref<System::String> name, Ref<System::Array<System::Type>> components);

    // Null when the engine refuses the type (it logs why).
    Ref<Component> AddComponent(Ref<System::Type> componentType);
    Ref<Component> Internal_AddComponentWithType(Ref<System::Type> componentType);
    Ref<Component> GetComponent(Ref<System::Type> type);
    Ref<Component> GetComponentInChildren(Ref<System::Type> type, bool includeInactive);
    // Active objects only.
    Ref<Component> GetComponentInParent(Ref<System::Type> type);
    void GetComponentFastPath(Ref<System::Type> type, void* resultSlotEnd);
    // Flags in order: typed result, recursive, include inactive, search parents. Null when the
    // list was filled instead.
    Ref<System::Object> GetComponentsInternal(Ref<System::Type> type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive,
                                              bool reverse, Ref<System::Object> resultList);
    Ref<Transform> get_transform();
    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value, int32_t options);
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value);
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> value, int32_t options);
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> value);
    static Ref<GameObject> Find(Ref<System::String> name);
    Ref<GameObject> get_gameObject() { return this; }

    template<class T>
    Ref<T> AddComponent()
    {
        return As<T>(Internal_AddComponentWithType(TypeOfClass<T>()));
    }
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
    Ref<System::Array<T>> GetComponents()
    {
        System::Array<T>::ClassOf(); // the engine then makes the array as an Array<T>
        return Cast<System::Array<T>>(GetComponentsInternal(TypeOfClass<T>(), true, false, true, false, nullptr));
    }
    template<class T>
    void GetComponents(Ref<System::Collections::Generic::List<T>> results)
    {
        GetComponentsInternal(TypeOfClass<T>(), false, false, true, false, Ref<System::Object>(results.Get()));
    }
    template<class T>
    Ref<System::Array<T>> GetComponentsInChildren(bool includeInactive)
    {
        System::Array<T>::ClassOf();
        return Cast<System::Array<T>>(GetComponentsInternal(TypeOfClass<T>(), true, true, includeInactive, false, nullptr));
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, Ref<System::Collections::Generic::List<T>> results)
    {
        GetComponentsInternal(TypeOfClass<T>(), true, true, includeInactive, false, Ref<System::Object>(results.Get()));
    }
    template<class T>
    void GetComponentsInParent(bool includeInactive, Ref<System::Collections::Generic::List<T>> results)
    {
        GetComponentsInternal(TypeOfClass<T>(), true, true, includeInactive, true, Ref<System::Object>(results.Get()));
    }
};

template<class T>
Ref<T> Object::FindObjectOfTypeGeneric()
{
    return Cast<T>(FindObjectOfType(TypeOfClass<T>()));
}

template<class T>
Ref<System::Array<T>> Object::FindObjectsOfTypeGeneric()
{
    System::Array<T>::ClassOf(); // the engine then makes the array as an Array<T>
    return Cast<System::Array<T>>(FindObjectsOfType(TypeOfClass<T>()));
}

template<class T>
Ref<System::Collections::Generic::List<T>> Object::FindAllComponentsGeneric()
{
    System::Array<GameObject>::ClassOf();
    Ref<System::Array<GameObject>> gameObjects = Cast<System::Array<GameObject>>(FindObjectsOfType(TypeOfClass<GameObject>()));
    Ref<System::Collections::Generic::List<T>> result = New<System::Collections::Generic::List<T>>();
    for (int32_t index = 0; index < gameObjects->get_Length(); ++index)
    {
        Ref<System::Array<T>> components = (*gameObjects)[index]->template GetComponents<T>();
        for (int32_t component = 0; component < components->get_Length(); ++component)
            result->Add((*components)[component]);
    }
    return result;
}
} // namespace RederEngine
