// TrailTimeEffect: keeps a trail at about `length` world units whatever the speed of the object
// that carries it, up to maxTime seconds for slow or resting objects.
#pragma once
#include "api/core/Renderer.h"
#include "game/services/input/MotionEffect.h"

class TrailTimeEffect final : public MotionEffect
{
    REDER_CLASS(TrailTimeEffect, MotionEffect);

    static constexpr float kDefaultMaxTime = 100.0f;

    // maxTime is set before the base registers the effect with its tracker.
    void ctor(Ref<RederEngine::GameObject> gameObject);
    void ctor(Ref<MotionTracker> owner);
    // A frame without time (time scale 0) keeps the trail's time.
    void Step() override;

    Ref<RederEngine::TrailRenderer> trail;
    float length;
    float maxTime;
};

// The touch target's base: a behaviour without members of its own.
class TouchTargetBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TouchTargetBase, RederEngine::MonoBehaviour);
};

// A plain class without operations; nothing makes one.
class EmptyRecord final : public System::Object
{
    REDER_CLASS(EmptyRecord, System::Object);
};
