// FacingContactAnimator: plays one of two reaction animations on its pose-animated target when a
// moving body enters its trigger, chosen by whether the body moves the way the component faces
// (its x scale's sign), then goes back to its idle animation. The reaction, and the idle entry
// queued after it, blend in over blendTime.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"

class IPoseAnimator;

class FacingContactAnimator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FacingContactAnimator, RederEngine::MonoBehaviour);
    void ctor() { blendTime = 0.5f; }
    void Awake();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void PlayIdle();
    void PlayReaction(int32_t index);
    Ref<IPoseAnimator> get_Target();
    // Stores only a component, else null.
    void set_Target(Ref<RederEngine::Object> value);

    int32_t idleAnimation;
    int32_t withFacingAnimation;
    int32_t againstFacingAnimation;
    float blendTime;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<RederEngine::Object> target;
};
