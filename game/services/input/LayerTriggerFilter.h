// Passes on trigger contacts of solid colliders on the default layer and layer 7 only: a touching
// collider that is itself a trigger, or one on another layer, is ignored.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class LayerTriggerFilter;

class LayerTriggerHandler final : public DelegateOf<LayerTriggerHandler, void(Ref<LayerTriggerFilter>)>
{
    REDER_CLASS(LayerTriggerHandler, System::MulticastDelegate);
};

class LayerTriggerFilter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LayerTriggerFilter, RederEngine::MonoBehaviour);
    static constexpr int32_t kLayerMask = 129; // layers 0 and 7

    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void add_Triggered(Ref<LayerTriggerHandler> handler);
    void remove_Triggered(Ref<LayerTriggerHandler> handler);

    Ref<LayerTriggerHandler> Triggered;
};
