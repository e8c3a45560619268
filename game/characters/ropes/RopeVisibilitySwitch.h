// Wakes a rope while its renderer is seen.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/characters/ropes/Rope.h"

class Rope;

// Lets a sleeping rope's bodies simulate while its renderer is seen.
class RopeVisibilitySwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeVisibilitySwitch, RederEngine::MonoBehaviour);
    void OnBecameVisible();
    void OnBecameInvisible();
    void Update();
    Ref<Rope> rope;
};
