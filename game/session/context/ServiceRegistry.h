// Small typed lookups of the game context's helpers: services registered by type, components
// cached by type, and a payload object read as a given type.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedType.h"

class ServiceRegistry final : public System::Object
{
    REDER_CLASS(ServiceRegistry, System::Object);

    void ctor() { services = New<System::Collections::Generic::Dictionary<System::Type, System::Object>>(); }
    // Replaces any service registered earlier under T.
    template<class T>
    void Register(Ref<T> service)
    {
        services->set_Item(RederEngine::TypeOfClass<T>(), Ref<System::Object>(service.Get()));
    }
    template<class T>
    Ref<T> Get()
    {
        Ref<System::Object> service;
        services->TryGetValue(RederEngine::TypeOfClass<T>(), service);
        return Cast<T>(service);
    }

    Ref<System::Collections::Generic::Dictionary<System::Type, System::Object>> services;
};

class ComponentCache final : public System::Object
{
    REDER_CLASS(ComponentCache, System::Object);

    void ctor() { components = New<System::Collections::Generic::Dictionary<System::Type, RederEngine::Component>>(); }
    // Looked up on the source once, a missing one included; InvalidCastException for a stored
    // component of another type.
    template<class T>
    Ref<T> Get(Ref<RederEngine::Component> source)
    {
        const Ref<System::Type> key = RederEngine::TypeOfClass<T>();
        Ref<RederEngine::Component> found;
        if (!components->TryGetValue(key, found))
        {
            found = source->GetComponent(key);
            components->set_Item(key, found);
        }
        return Cast<T>(found);
    }

    Ref<System::Collections::Generic::Dictionary<System::Type, RederEngine::Component>> components;
};

class Payload final : public System::Object
{
    REDER_CLASS(Payload, System::Object);

    void ctor(Ref<System::Object> item) { value = item; }
    // Null stays null; InvalidCastException for another type.
    template<class T>
    Ref<T> As()
    {
        return Cast<T>(value);
    }

    Ref<System::Object> value;
};
