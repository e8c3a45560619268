// AnimatedHitArea: gives a pose-animated object a 2D box collider matching one of its configured
// areas and poses, and a one-shot trigger that plays the trigger animation, spawns an effect,
// tells its listener, fades the object out and destroys it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/framework/pools/PoolSlot.h"

class IPoseAnimator;

// One area: its rectangle in the target's local space, the pose shown while `state` is negative
// (else the animation state), and the animation played on trigger.
class HitAreaPose final : public System::Object
{
    REDER_CLASS(HitAreaPose, System::Object);
    void ctor() { state = -1; }

    RederEngine::Rect rect;
    int32_t pose;
    int32_t state;
    int32_t triggerAnimation;
};

class AnimatedHitArea final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatedHitArea, RederEngine::MonoBehaviour);
    static constexpr float kFadeDelay = 0.7f; // of the trigger animation's length
    static constexpr float kFadeLength = 0.3f;

    Ref<RederEngine::Transform> get_Target();
    Ref<IPoseAnimator> get_PoseTarget();
    void Start() { Apply(); }
    void Apply();
    void Trigger();
    // One step of the fade, at the fraction of its length.
    void Fade(float fraction);
    void OnDrawGizmos();

    Ref<AnimStatePlayer> player;
    Ref<System::Array<HitAreaPose>> areas;
    int32_t current;
    Ref<RederEngine::BoxCollider2D> collider;
    Ref<PoolSlot> effect;
    Ref<System::Action> triggered;

private:
    void StartFade(float length);
};
