#include "game/sample/SequenceProbe.h"

#include <cstdio>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/director/PlayableDirector.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using namespace RederEngine;

void SequenceProbe::LateUpdate()
{
    const int32_t frame = Time::get_frameCount();
    if (frame <= 0 || frame % 30 != 0 || frame > 150 || Object::OperatorEquals(mover, nullptr) || Object::OperatorEquals(switched, nullptr))
        return;
    Ref<Playables::PlayableDirector> director = get_gameObject()->GetComponent<Playables::PlayableDirector>();
    const double time = Object::OperatorEquals(director, nullptr) ? -1.0 : director->get_time();
    std::printf("SequenceProbe: frame=%d t=%.3f x=%.3f active=%d\n", frame, time, mover->get_localPosition().x, switched->get_activeSelf() ? 1 : 0);
}

REDER_CLASS_BEGIN(SequenceProbe, "", "SequenceProbe")
    REDER_FIELD(mover);
    REDER_FIELD(switched);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
