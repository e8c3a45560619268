// FollowingLimitElement: pushes the camera's left limit forward at its speed (catching up with a
// hero who runs too far ahead) and carries a blocking object along it; optionally the right limit
// and a second object follow a view's width further on.
#pragma once
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class FollowingLimitElement final : public PointElement
{
    REDER_CLASS(FollowingLimitElement, PointElement);
    static constexpr float kRightDamping = 0.1f;

    void ctor()
    {
        speed = 3.0f;
        leadDistance = 7.0f;
        bottomMargin = 3.0f;
        catchUp = 0.05f;
        scale = 1.0f;
    }
    // 0 enables, 1 disables.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInSpace(Ref<LevelSpace> space) override;
    void Update();
    Ref<System::String> get_ClassText() override;

    Ref<RederEngine::Transform> limitPrefab;
    Ref<RederEngine::Transform> secondPrefab;
    float speed;
    float leadDistance;
    float bottomMargin;
    float catchUp;
    bool followRight;
    float scale;
    Ref<RederEngine::Rigidbody2D> limitBody;
    Ref<RederEngine::Transform> limit;
    Ref<RederEngine::Rigidbody2D> secondBody;
    Ref<RederEngine::Transform> second;
    Ref<LevelRuntime> level;
    float startTime;

private:
    Ref<RederEngine::Transform> Place(Ref<RederEngine::Transform> prefab, Ref<RederEngine::Rigidbody2D>& body);
    static void MoveTo(const Ref<RederEngine::Rigidbody2D>& body, const Ref<RederEngine::Transform>& t, float x, float y);
};
