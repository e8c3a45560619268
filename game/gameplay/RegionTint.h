// RegionTint: a character's colour, standing in until the gameplay components arrive: the given
// colour times the base colour, handed to the animation player as its tint.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

class AnimStatePlayer;

class RegionTint final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RegionTint, RederEngine::MonoBehaviour);
    void ctor() { baseColour = {1.0f, 1.0f, 1.0f, 1.0f}; }
    void ApplyColour(RederEngine::Color colour);

    RederEngine::Color baseColour;
    Ref<AnimStatePlayer> player;
    RederEngine::Color applied; // the last colour applied
};
