#include "game/services/input/LayerTriggerFilter.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void LayerTriggerFilter::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (other->get_isTrigger())
        return;
    const int32_t layer = other->get_gameObject()->get_layer();
    if (((kLayerMask >> layer) & 1) != 0 && Triggered)
        Triggered->Invoke(this);
}

void LayerTriggerFilter::add_Triggered(Ref<LayerTriggerHandler> handler)
{
    Triggered = System::CombineDelegates(Triggered, handler);
}

void LayerTriggerFilter::remove_Triggered(Ref<LayerTriggerHandler> handler)
{
    Triggered = static_cast<LayerTriggerHandler*>(System::Delegate::Remove(Triggered, handler).Get());
}

REDER_CLASS_BEGIN(LayerTriggerHandler, "", "LayerTriggerHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LayerTriggerFilter, "", "LayerTriggerFilter")
    REDER_FIELD_ACCESS(Triggered, kFieldPrivate);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(add_Triggered);
    REDER_METHOD(remove_Triggered);
REDER_CLASS_END()
