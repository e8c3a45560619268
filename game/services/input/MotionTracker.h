// MotionTracker: measures how far its GameObject moved each frame and steps the motion effects
// bound to it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/services/input/MotionEffect.h"

class MotionTracker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MotionTracker, RederEngine::MonoBehaviour);

    void Start();
    void Update();
    void Register(const Ref<MotionEffect>& effect);
    // The last frame's movement as a unit vector; the previous one while standing still.
    RederEngine::Vector3 get_Direction() const { return direction; }

    Ref<RederEngine::Transform> cachedTransform;
    RederEngine::Vector3 previousPosition;
    float distanceThisFrame;
    RederEngine::Vector3 direction;
    Ref<System::Collections::Generic::List<MotionEffect>> effects;
};
