// A placed element whose object (made from a prefab at level start) follows the camera every
// frame: through its 2D body when it has one, else by its transform.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// Inputs: 0 switches the element and its follower on, 1 off.
class CameraFollowerElement final : public PointElement
{
    REDER_CLASS(CameraFollowerElement, PointElement);
    void ctor() { activeAtStart = true; }
    void StartInLevel(Ref<LevelRuntime> level) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Update();

    bool activeAtStart;
    Ref<RederEngine::Behaviour> follower;
    Ref<RederEngine::Transform> followerTransform;
    Ref<RederEngine::Rigidbody2D> followerBody;
};
