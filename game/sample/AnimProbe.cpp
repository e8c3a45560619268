#include "game/sample/AnimProbe.h"

#include <cstdio>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using namespace RederEngine;

void AnimProbe::LateUpdate()
{
    const int32_t frame = Time::get_frameCount();
    if (frame <= 0 || frame % 30 != 0 || frame > 120)
        return;
    Ref<Animation> animation = get_gameObject()->GetComponent<Animation>();
    if (Object::OperatorEquals(animation, nullptr) || animation->GetStateCount() == 0)
        return;
    const float time = animation->GetStateAtIndex(0)->get_time();
    std::printf("AnimProbe: t=%.3f x=%.3f\n", time, get_transform()->get_localPosition().x);
}

REDER_CLASS_BEGIN(AnimProbe, "", "AnimProbe")
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
