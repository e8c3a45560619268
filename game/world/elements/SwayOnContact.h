// Sways a plant or prop with the body that passes it: with the body's motion when it moves the
// way the prop faces, against it otherwise, then back to idle.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Animation;
class Collider2D;
}

class SwayOnContact final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SwayOnContact, RederEngine::MonoBehaviour);
    static constexpr float kFade = 0.3f;

    void Awake();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    // The clip for a body moving at vx past a prop of x scale sx; null when the body stands.
    Ref<System::String> ClipFor(float vx, float sx);

    Ref<RederEngine::Animation> animation;
    Ref<System::String> idleClip;
    Ref<System::String> swayWithClip;
    Ref<System::String> swayAgainstClip;
    Ref<RederEngine::Transform> cachedTransform;
};
