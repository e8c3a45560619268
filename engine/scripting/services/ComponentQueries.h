// The one query engine behind the component look-ups of scripts (GetComponent, GetComponents,
// GetComponentInChildren, GetComponentInParent and their list forms): by an engine class with a
// native counterpart (its native type range), by a script class (hosted scripts of that class or
// derived), or by an interface (implemented by a script or by an engine class).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class GameObject;
struct ManagedClass;
namespace Reder
{
class Component;
}
namespace System
{
class Exception;
class Object;
class Type;
} // namespace System

struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    System::Type* type = nullptr;
    System::Object* resultList = nullptr; // a List`1 to fill instead of making an array
    uint8_t recursive = 0;                // also children (or parents)
    uint8_t single = 1;                   // the first match only
    uint8_t includeInactive = 1;
    int32_t reverse = 0;                  // 0 children, 1 parents, other values find nothing
    uint8_t typedResult = 1;              // array of the requested class, else of Component
};

// The settings of GameObject.GetComponent(Type).
ComponentQuery MakeGetComponentQuery(GameObject& gameObject, System::Type* type);

// A component, an array, or null (also after filling a result list). A null type or a
// hierarchy still being loaded gives null with the exception in *exception.
System::Object* QueryComponentsForScript(const ComponentQuery& query, System::Exception** exception);
System::Object* QueryComponentsForScriptOrThrow(const ComponentQuery& query);
// The generic GetComponent: an engine class goes straight to the first component in its range.
System::Object* GetComponentFastPathForScript(GameObject& gameObject, System::Type* type);
// The managed class that a script component or a class record answers queries with has changed
// (a script assigned or released, the class tables rebuilt): every remembered answer is dropped.
void InvalidateComponentClassAnswers();
// Writes the components' managed objects into the list's own array (a new one of exactly that
// length when it is too short), sets its count and bumps its version.
void FillManagedComponentList(System::Object* list, ManagedClass* elementClass, const dynamic_array<Reder::Component*>& found);
