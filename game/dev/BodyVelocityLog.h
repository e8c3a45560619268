// BodyVelocityLog: a debugging component that logs its 2D body's velocity and spin every frame.
#pragma once
#include "api/core/MonoBehaviour.h"

class BodyVelocityLog final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BodyVelocityLog, RederEngine::MonoBehaviour);
    void Update();
};
