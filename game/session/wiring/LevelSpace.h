// The space a group of level elements is placed in.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"

// The owner of a group of elements while it places them (the running level, a compound group):
// elements placed "in a space" are expressed against its root.
class LevelSpace
{
    REDER_INTERFACE(LevelSpace);
    virtual Ref<RederEngine::Transform> get_SpaceRoot() = 0;
};
