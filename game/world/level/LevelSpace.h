#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelElement;
class LevelRuntime;

// The owner of a group of elements while it places them (the running level, a compound group):
// elements placed "in a space" are expressed against its root.
class LevelSpace
{
    REDER_INTERFACE(LevelSpace);
    virtual Ref<RederEngine::Transform> get_SpaceRoot() = 0;
};
