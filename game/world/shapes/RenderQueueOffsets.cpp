#include "game/world/shapes/RenderQueueOffsets.h"

#include "api/core/Material.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void RenderQueueOffsets::Start()
{
    for (const Ref<RenderQueueOffset>& entry : *entries)
        entry->renderer->get_sharedMaterial()->set_renderQueue(QueueFor(entry->offset));
}

REDER_CLASS_BEGIN(RenderQueueOffset, "", "RenderQueueOffset")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(renderer);
    REDER_FIELD(offset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RenderQueueOffsets, "", "RenderQueueOffsets")
    REDER_FIELD(entries);
    REDER_METHOD(Start);
    REDER_METHOD(QueueFor);
REDER_CLASS_END()
