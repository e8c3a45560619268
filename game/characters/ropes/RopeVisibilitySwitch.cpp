#include "game/characters/ropes/RopeVisibilitySwitch.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;
using PointList = System::Collections::Generic::List<Vector2>;

void RopeVisibilitySwitch::OnBecameVisible()
{
    rope->SetSimulated(true);
}

void RopeVisibilitySwitch::OnBecameInvisible()
{
    rope->SetSimulated(false);
}

void RopeVisibilitySwitch::Update()
{
    if (!Object::OperatorBool(rope))
        Object::Destroy(this);
}

REDER_CLASS_BEGIN(RopeVisibilitySwitch, "", "RopeVisibilitySwitch")
    REDER_FIELD(rope);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
    REDER_METHOD(Update);
REDER_CLASS_END()
