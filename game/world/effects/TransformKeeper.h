#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Rect.h"

// At start destroys its target (when set), then itself, at once.
class SelfDestroyer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SelfDestroyer, RederEngine::MonoBehaviour);
    void Start();

    Ref<RederEngine::Object> target;
};

// Puts back the local position and Euler angles it started with, every frame, as asked.
class TransformKeeper final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TransformKeeper, RederEngine::MonoBehaviour);
    void Start();
    void Update();

    bool keepPosition;
    bool keepRotation;
    RederEngine::Vector3 startPosition;
    RederEngine::Vector3 startAngles;
};

// Enables its target and disables itself in the first frame with a touch or a primary click.
class EnableOnFirstInput final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EnableOnFirstInput, RederEngine::MonoBehaviour);
    void Update();

    Ref<RederEngine::Behaviour> target;
};
