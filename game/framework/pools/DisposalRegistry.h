// DisposalRegistry: the scene's holder of level-long services, released together when the level
// is unloaded or the registry's object goes. Its entries are the services, one per class.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

// A service the registry holds until it releases everything.
class DisposalService : public System::Object
{
    REDER_CLASS(DisposalService, System::Object);
    virtual void Release() {}
};

class DisposalRegistry final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DisposalRegistry, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<DisposalRegistry> instance;
    };

    // The live registry of the scene, or null.
    static Ref<DisposalRegistry> get_Instance();
    // Makes the component's object the registry when the scene has none.
    static void Create(Ref<RederEngine::Component> component);
    // Becomes the scene's registry.
    void Awake();
    // Once only: releases every service, then stops being the scene's registry.
    void Release();
    void OnDestroy() { Release(); }

    // The held service of class T, made by the factory when missing.
    template<class T, class Factory>
    Ref<T> GetOrAddService(Factory make)
    {
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            if (Ref<T> found = As<T>(entries->get_Item(i)))
                return found;
        Ref<T> made = make();
        entries->Add(made);
        return made;
    }

    // Holds every pool container of the scene.
    Ref<RederEngine::Transform> get_PoolParent() { return get_transform(); }

    // The component the registry was made for.
    Ref<RederEngine::Component> owner;
    Ref<System::Collections::Generic::List<DisposalService>> entries;
    bool disposed;
};
