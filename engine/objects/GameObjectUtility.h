// The rules around a GameObject's component set and the destruction of objects: required
// components are added first, conflicting and duplicate ones refused, script components tested;
// removal is refused while another component depends on the component; destruction is refused
// during activation, twice, or while immediate destroys are forbidden. Add and remove operations
// return their failure text; destroy checks log their refusals.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "engine/core/string/CoreString.h"

class GameObject;
class Object;
struct ManagedClass;
struct TypeRecord;
namespace Reder
{
class Component;
}

// A leading "RederEngine." is dropped; a native component class or else a script class of that
// name is added. Null, with the reason in error, on failure.
Reder::Component* AddComponentByName(GameObject& gameObject, const char* name, core::string& error);
// Adds missing required components first and answers the requested one (scriptClass: the
// script of a script component, else null).
Reder::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, core::string& error);
// Produces, appends and awakens a component without any rule and without "OnDidAddComponent".
Reder::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type);
// An active GameObject with the named components; a name that fails logs its error.
GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, std::initializer_list<const char*> componentNames);

bool CanRemoveComponent(Reder::Component& component, core::string& error);
// Logs the refusal. Null is allowed.
bool CanDestroyObject(Object* object, bool skipRemoveCheck);
// The destroy sequence of a component, a GameObject with its subtree, or any other object.
void DestroyObjectHighLevel(Object* object);
void DestroyObjectIfAllowed(Object* object, bool skipRemoveCheck = false);
// Objects marked not to be unloaded are refused (logged).
bool CheckDestroyAllowedByHideFlags(Object* object);
// Destroys the objects of the scenes a newly loaded scene replaces; objects kept out of scenes
// stay.
void DestroySceneObjectsOnLoad();
