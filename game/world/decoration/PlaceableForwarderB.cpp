#include "game/world/decoration/PlaceableForwarderB.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/animation/Animation.h"

using RederEngine::Vector3;

REDER_CLASS_BEGIN(InvokerBase, "", "InvokerBase")
    d.Flags(kTypeAttributeAbstract);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlaceableForwarderB, "", "PlaceableForwarderB")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

float ClipDurationQuery::PlayTime(float length, float startFraction, float speed)
{
    if (startFraction < 0.0f)
        return length / std::fabs(speed); // a reversed clip takes as long
    return speed < 0.0f ? length * startFraction / -speed : length * (1.0f - startFraction) / speed;
}

Ref<System::Object> ClipDurationQuery::Get(int32_t index)
{
    Ref<AnimationStep> step = player->steps->get_Item(index);
    step->state = player->animation->get_Item(step->clipName);
    if (!step->state)
        return nullptr;
    return Box(PlayTime(step->state->get_length(), step->startFraction, step->speed));
}

REDER_CLASS_BEGIN(ClipDurationQuery, "", "ClipDurationQuery")
    REDER_FIELD(player);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Get);
    REDER_METHOD(PlayTime);
REDER_CLASS_END()
