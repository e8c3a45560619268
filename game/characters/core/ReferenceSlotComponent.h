// A component holding one object reference for content to fill.
#pragma once
#include "api/core/MonoBehaviour.h"

class ReferenceSlotComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ReferenceSlotComponent, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Object> value) { reference = value; }

    Ref<RederEngine::Object> reference;
};
