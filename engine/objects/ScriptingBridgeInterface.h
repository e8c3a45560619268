// What the object model asks of the scripting bridge: script classes of script components, the
// rules script classes add to component changes, and message delivery to scripts. The bridge
// installs its implementation when scripting starts; without one there are no script
// components and no script receives a message.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class GameObject;
class Object;
class Transform;
struct ManagedClass;  // a class of the scripting runtime
struct ManagedObject; // an object of the scripting runtime
namespace Reder
{
class Component;
}

// Status of a script asset.
enum ScriptStatus : int32_t
{
    kScriptUsable = 0,
    kScriptCompiling = -1,
    kScriptNameMismatch = -3,
    kScriptAbstract = -4,
    kScriptInterface = -5,
    kScriptGeneric = -6,
};

class IScriptingBridge
{
public:
    virtual ~IScriptingBridge() = default;

    // Script classes.
    virtual ManagedClass* FindScriptClass(const char* name) = 0;
    // The class of the script a component hosts; null for native components.
    virtual ManagedClass* GetScriptClassOf(const Reder::Component& component) = 0;
    // The managed class of a native component class; null when it has none.
    virtual ManagedClass* GetManagedClassOfNativeType(const char* nativeClassName) = 0;
    virtual const char* GetClassName(const ManagedClass& managedClass) = 0;
    virtual const char* GetClassNamespace(const ManagedClass& managedClass) = 0;
    // True for the class itself too.
    virtual bool IsSubclassOf(const ManagedClass& managedClass, const ManagedClass& base) = 0;
    // Whether a component is, in managed terms, of the class or a subclass: a script component by its
    // script's class, any other by the managed class kept for its native type.
    virtual bool IsComponentOfManagedClass(Reder::Component& component, ManagedClass& managedClass) = 0;
    // False when the class has no script asset; otherwise the asset's status and name.
    virtual bool GetScriptAsset(const ManagedClass& managedClass, int32_t& status, const char*& scriptName) = 0;
    // The class itself or the base class that allows one instance per GameObject, or null.
    virtual const ManagedClass* GetSingleInstanceClass(const ManagedClass& managedClass) = 0;
    virtual void GetRequiredClasses(const ManagedClass& managedClass, dynamic_array<ManagedClass*>& out) = 0;

    // Script components.
    virtual void BindScript(Reder::Component& scriptComponent, ManagedClass& managedClass) = 0;
    // A clone's script: the source's script asset, or its script class when it has no asset.
    virtual void SetScriptFrom(Object& copy, Object& source) = 0;
    // The managed instance of a script-hosting object and its class's instance size; false when
    // it carries none.
    virtual bool GetScriptInstance(Object& host, const void*& instance, size_t& size) = 0;
    // Makes sure the scripting manager lists a script asset for the class, creating one when missing.
    virtual void RegisterScriptClass(ManagedClass&) {}
    // The script component's own being-destroyed flag.
    virtual bool IsScriptBeingDestroyed(const Reder::Component& scriptComponent) = 0;

    // Messages by name: invokes the method on the active GameObject's scripts; false when no
    // script has it.
    virtual bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ManagedObject* argument) = 0;
    virtual ManagedObject* NewBoxedInt(int32_t value) = 0;
    virtual ManagedObject* NewBoxedFloat(float value) = 0;
    virtual ManagedObject* NewString(const char* utf8, uint32_t length) = 0;
    virtual ManagedObject* NewObjectArray(int32_t length) = 0;
    virtual void SetArrayElement(ManagedObject* array, int32_t index, ManagedObject* element) = 0;

    // Calls the managed static RectTransform.SendReapplyDrivenProperties with the transform's
    // managed object (made when missing), when the scripting manager exists. Nothing by default.
    virtual void SendReapplyDrivenProperties(Transform&) {}
};

// Null removes the bridge.
void SetScriptingBridgeInterface(IScriptingBridge* bridge);
IScriptingBridge* GetScriptingBridgeInterface();
