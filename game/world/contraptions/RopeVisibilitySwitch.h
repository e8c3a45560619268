#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/contraptions/Rope.h"

class Rope;
class RopeKind;

// Lets a sleeping rope's bodies simulate while its renderer is seen.
class RopeVisibilitySwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeVisibilitySwitch, RederEngine::MonoBehaviour);
    void OnBecameVisible();
    void OnBecameInvisible();
    void Update();
    Ref<Rope> rope;
};
