// Component lists that the timeline package and the game gather: a game object's components of
// one class, or the elements of an array that are of one class.
#pragma once
#include "api/core/GameObject.h"

namespace RederEngine::ComponentListHelper
{
// Empty for a destroyed game object; from its children too (inactive ones included) when asked.
template<class T>
Ref<System::Collections::Generic::List<T>> Collect(Ref<GameObject> gameObject, bool includeChildren)
{
    Ref<System::Collections::Generic::List<T>> result = New<System::Collections::Generic::List<T>>();
    if (!Object::OperatorBool(gameObject))
        return result;
    if (includeChildren)
        gameObject->GetComponentsInChildren<T>(true, result);
    else
        gameObject->GetComponents<T>(result);
    return result;
}

// The elements that are Ts, in order; a null array is empty.
template<class T, class Element>
Ref<System::Collections::Generic::List<T>> Filter(Ref<System::Array<Element>> elements)
{
    Ref<System::Collections::Generic::List<T>> result = New<System::Collections::Generic::List<T>>();
    const int32_t count = elements.Get() != nullptr ? elements->get_Length() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        // By class only: a destroyed element still counts.
        Ref<T> element = As<T>((*elements)[index]);
        if (element.Get() != nullptr)
            result->Add(element);
    }
    return result;
}
} // namespace RederEngine::ComponentListHelper
