#include "game/world/contraptions/ShrinkAwayPart.h"

#include "api/core/Transform.h"
#include "game/framework/timing/ActionManager.h"

void ShrinkAwayPart::Remember()
{
    rememberedScale = get_transform()->get_localScale().x;
}

void ShrinkAwayPart::Restore()
{
    get_transform()->set_localScale({rememberedScale, rememberedScale, rememberedScale});
}

void ShrinkAwayPart::Shrink()
{
    Ref<RederEngine::Transform> transform = get_transform();
    const RederEngine::Vector3 from = transform->get_localScale();
    ActionManager::CreateTimedAction(ProgressCallback::FromLambda([transform, from](float t) {
                                         const float left = 1.0f - t;
                                         transform->set_localScale({from.x * left, from.y * left, from.z * left});
                                     }),
                                     kShrinkSeconds);
}

REDER_CLASS_BEGIN(ShrinkAwayPart, "", "ShrinkAwayPart")
    REDER_FIELD(rememberedScale);
    REDER_METHOD(Remember);
    REDER_METHOD(Restore);
    REDER_METHOD(Shrink);
REDER_CLASS_END()
