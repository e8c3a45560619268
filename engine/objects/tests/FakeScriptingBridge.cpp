#include "engine/objects/tests/FakeScriptingBridge.h"
#include <algorithm>
#include "engine/objects/GameObject.h"

ManagedClass* FakeScriptingBridge::FindScriptClass(const char* name)
{
    for (const FakeScriptClass& c : classes)
        if (c.name == name)
            return AsManaged(&c);
    return nullptr;
}

ManagedClass* FakeScriptingBridge::GetScriptClassOf(const Reder::Component& component)
{
    auto found = bound.find(&component);
    return found != bound.end() ? AsManaged(found->second) : nullptr;
}

ManagedClass* FakeScriptingBridge::GetManagedClassOfNativeType(const char* nativeClassName)
{
    for (const FakeScriptClass& c : classes)
        if (c.name == nativeClassName && c.nameSpace == "RederEngine")
            return AsManaged(&c);
    return nullptr;
}

bool FakeScriptingBridge::IsSubclassOf(const ManagedClass& managedClass, const ManagedClass& base)
{
    for (const FakeScriptClass* c = &AsFake(managedClass); c != nullptr; c = c->base)
        if (c == &AsFake(base))
            return true;
    return false;
}

bool FakeScriptingBridge::IsComponentOfManagedClass(Reder::Component& component, ManagedClass& managedClass)
{
    ManagedClass* own = GetScriptClassOf(component);
    if (own == nullptr)
        own = GetManagedClassOfNativeType(component.GetType()->className);
    return own != nullptr && IsSubclassOf(*own, managedClass);
}

bool FakeScriptingBridge::GetScriptAsset(const ManagedClass& managedClass, int32_t& status, const char*& scriptName)
{
    const FakeScriptClass& c = AsFake(managedClass);
    status = c.status;
    scriptName = c.name.c_str();
    return c.hasAsset;
}

const ManagedClass* FakeScriptingBridge::GetSingleInstanceClass(const ManagedClass& managedClass)
{
    for (const FakeScriptClass* c = &AsFake(managedClass); c != nullptr; c = c->base)
        if (c->singleInstance)
            return AsManaged(c);
    return nullptr;
}

void FakeScriptingBridge::GetRequiredClasses(const ManagedClass& managedClass, dynamic_array<ManagedClass*>& out)
{
    for (FakeScriptClass* c : AsFake(managedClass).required)
        out.push_back(AsManaged(c));
}

void FakeScriptingBridge::BindScript(Reder::Component& scriptComponent, ManagedClass& managedClass)
{
    bound[&scriptComponent] = &AsFake(managedClass);
}

void FakeScriptingBridge::SetScriptFrom(Object& copy, Object& source)
{
    auto found = bound.find(static_cast<Reder::Component*>(&source));
    if (found != bound.end())
        bound[static_cast<Reder::Component*>(&copy)] = found->second;
}

bool FakeScriptingBridge::IsScriptBeingDestroyed(const Reder::Component& scriptComponent)
{
    return std::find(beingDestroyed.begin(), beingDestroyed.end(), &scriptComponent) != beingDestroyed.end();
}

bool FakeScriptingBridge::SendMessageToGameObject(GameObject& gameObject, const char* methodName, ManagedObject* argument)
{
    if (!receives)
        return false;
    deliveries.push_back(FakeDelivery{gameObject.GetName(), methodName, AsValue(argument)});
    if (onDelivery)
        onDelivery();
    return true;
}

ManagedObject* FakeScriptingBridge::Keep(FakeManagedValue value)
{
    m_Values.push_back(std::move(value));
    return reinterpret_cast<ManagedObject*>(&m_Values.back());
}

ManagedObject* FakeScriptingBridge::NewBoxedInt(int32_t value)
{
    FakeManagedValue v;
    v.kind = "int";
    v.integer = value;
    return Keep(v);
}

ManagedObject* FakeScriptingBridge::NewBoxedFloat(float value)
{
    FakeManagedValue v;
    v.kind = "float";
    v.number = value;
    return Keep(v);
}

ManagedObject* FakeScriptingBridge::NewString(const char* utf8, uint32_t length)
{
    FakeManagedValue v;
    v.kind = "string";
    v.text.assign(utf8, length);
    return Keep(v);
}

ManagedObject* FakeScriptingBridge::NewObjectArray(int32_t length)
{
    FakeManagedValue v;
    v.kind = "array";
    v.elements.resize(size_t(length), nullptr);
    return Keep(v);
}

void FakeScriptingBridge::SetArrayElement(ManagedObject* array, int32_t index, ManagedObject* element)
{
    reinterpret_cast<FakeManagedValue*>(array)->elements[size_t(index)] = AsValue(element);
}
