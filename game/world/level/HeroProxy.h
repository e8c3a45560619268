// HeroProxy: a kinematic body that follows the hero's model, so that level bodies can
// meet the hero through a plain collider (layer 20).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"

class HeroProxy final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HeroProxy, RederEngine::MonoBehaviour);
    void FixedUpdate();
    Ref<RederEngine::Transform> target;
};
