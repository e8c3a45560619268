// A game script beside an Animator whose controller has a bool "go": it sets go at its 30th
// Update and clears it at its 120th, and every 15th frame, after animation has run, it says the
// current state (Idle or Slide) and its own local x, so a run shows the controller switching.
#pragma once
#include "api/core/MonoBehaviour.h"

class AnimatorDriver : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatorDriver, RederEngine::MonoBehaviour);

    void Update();
    void LateUpdate();

    int32_t m_Updates;
};
