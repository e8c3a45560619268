// A scripting bridge for tests: script classes are plain records, managed values are records
// the bridge owns, and message deliveries are recorded.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "engine/objects/ScriptingBridgeInterface.h"

struct FakeScriptClass
{
    std::string name;
    std::string nameSpace;
    const FakeScriptClass* base = nullptr;
    bool hasAsset = true;
    int32_t status = kScriptUsable;
    bool singleInstance = false;
    std::vector<FakeScriptClass*> required;
};

struct FakeManagedValue
{
    std::string kind; // "int", "float", "string", "array"
    int32_t integer = 0;
    float number = 0.0f;
    std::string text;
    std::vector<const FakeManagedValue*> elements;
};

struct FakeDelivery
{
    std::string gameObject;
    std::string method;
    const FakeManagedValue* argument;
};

class FakeScriptingBridge : public IScriptingBridge
{
public:
    FakeScriptingBridge() { SetScriptingBridgeInterface(this); }
    ~FakeScriptingBridge() override { SetScriptingBridgeInterface(nullptr); }

    static ManagedClass* AsManaged(const FakeScriptClass* c) { return reinterpret_cast<ManagedClass*>(const_cast<FakeScriptClass*>(c)); }
    static const FakeScriptClass& AsFake(const ManagedClass& c) { return reinterpret_cast<const FakeScriptClass&>(c); }
    static const FakeManagedValue* AsValue(ManagedObject* o) { return reinterpret_cast<const FakeManagedValue*>(o); }

    ManagedClass* FindScriptClass(const char* name) override;
    ManagedClass* GetScriptClassOf(const Reder::Component& component) override;
    ManagedClass* GetManagedClassOfNativeType(const char* nativeClassName) override;
    const char* GetClassName(const ManagedClass& managedClass) override { return AsFake(managedClass).name.c_str(); }
    const char* GetClassNamespace(const ManagedClass& managedClass) override { return AsFake(managedClass).nameSpace.c_str(); }
    bool IsSubclassOf(const ManagedClass& managedClass, const ManagedClass& base) override;
    bool IsComponentOfManagedClass(Reder::Component& component, ManagedClass& managedClass) override;
    bool GetScriptAsset(const ManagedClass& managedClass, int32_t& status, const char*& scriptName) override;
    const ManagedClass* GetSingleInstanceClass(const ManagedClass& managedClass) override;
    void GetRequiredClasses(const ManagedClass& managedClass, dynamic_array<ManagedClass*>& out) override;
    void BindScript(Reder::Component& scriptComponent, ManagedClass& managedClass) override;
    void SetScriptFrom(Object& copy, Object& source) override;
    bool GetScriptInstance(Object&, const void*&, size_t&) override { return false; }
    bool IsScriptBeingDestroyed(const Reder::Component& scriptComponent) override;

    bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ManagedObject* argument) override;
    ManagedObject* NewBoxedInt(int32_t value) override;
    ManagedObject* NewBoxedFloat(float value) override;
    ManagedObject* NewString(const char* utf8, uint32_t length) override;
    ManagedObject* NewObjectArray(int32_t length) override;
    void SetArrayElement(ManagedObject* array, int32_t index, ManagedObject* element) override;

    std::deque<FakeScriptClass> classes;
    std::map<const Reder::Component*, const FakeScriptClass*> bound;
    std::vector<const Reder::Component*> beingDestroyed;
    bool receives = true;
    std::vector<FakeDelivery> deliveries;
    std::function<void()> onDelivery;

private:
    ManagedObject* Keep(FakeManagedValue value);
    std::deque<FakeManagedValue> m_Values;
};
