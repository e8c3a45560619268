// A game script beside a particle system: every 30th frame, after the particles have moved, it
// says how many are alive, their mean height and a hash of their positions, so a run shows the
// system repeating exactly.
#pragma once
#include "api/core/MonoBehaviour.h"

class ParticleWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParticleWatcher, RederEngine::MonoBehaviour);

    void LateUpdate();
};
