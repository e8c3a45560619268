// Searches over GameObjects and their components up and down the transform tree, broadcasts to
// the active GameObjects, and the names and paths that messages show for objects.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class GameObject;
class MessageId;
class Object;
class Transform;
struct ManagedClass;
struct MessageData;
struct TypeRecord;
namespace Reder
{
class Component;
}

int32_t CountComponentsOfType(const GameObject& gameObject, const TypeRecord* type);
// The GameObject itself first, then each ancestor's.
Reder::Component* GetComponentInParent(const GameObject& gameObject, const TypeRecord* type);
// Depth first, in child order; inactive GameObjects contribute only with includeInactive, but
// their children are still visited.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const TypeRecord* type, dynamic_array<Reder::Component*>& out);
// For script components (scriptClass given): the first whose script class is scriptClass or
// derives from it; for any other type the first component of the type.
Reder::Component* FindComponentOfScriptClass(const GameObject& gameObject, const TypeRecord* type, const ManagedClass* scriptClass);
// To every GameObject that still exists and is active when its turn comes.
void SendMessageToAllActiveGameObjects(const MessageId& message, const MessageData& data);
void CollectActiveGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& out);
// The first enabled Camera on an active GameObject tagged "MainCamera".
Reder::Component* FindMainCamera();
void ResetObjectCompletely(Object& object);
// The Transform of a GameObject or of a component's GameObject; null otherwise.
Transform* GetTransformOf(Object* object);
// "name (class)", the class being the script's class or "RederEngine." and the native class.
core::string GetObjectDisplayName(Object* object);
// The GameObject names from the root down, joined by "/"; empty for other objects.
core::string GetSceneHierarchyPath(Object* object);
// Scene hierarchy path "A/B", or empty.
core::string FormatSceneHierarchyPath(Object* object);
