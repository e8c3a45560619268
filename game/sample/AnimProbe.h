// A game script beside a legacy Animation: every 30th frame, after animation has run, it says on
// the console its first state's time and its own local x, so a run shows the clip moving the object.
#pragma once
#include "api/core/MonoBehaviour.h"

class AnimProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimProbe, RederEngine::MonoBehaviour);

    void LateUpdate();
};
