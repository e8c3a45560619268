// ResourcePrefabSingleton: a component made from the prefab that the build stores as a resource
// under its class's full name.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Resources.h"

namespace RederEngine
{
// A component of T made from the prefab stored as a resource under T's full class name.
template<class T>
struct ResourcePrefabSingleton
{
    // InvalidCastException when the clone is not a game object; null without a T on it.
    static Ref<T> Create()
    {
        Ref<Object> prefab = Resources::Load(TypeOfClass<T>()->ToString());
        Ref<GameObject> clone = Cast<GameObject>(Object::Instantiate(prefab));
        return clone->template GetComponent<T>();
    }
};
} // namespace RederEngine
