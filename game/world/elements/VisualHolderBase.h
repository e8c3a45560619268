// A component that holds a visual for others to play, stop and tint: the base answers its visual
// transform and white, and does nothing on play, stop, tint or refresh.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

class VisualHolderBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VisualHolderBase, RederEngine::MonoBehaviour);
    virtual Ref<RederEngine::Transform> get_VisualTransform() { return visual; }
    virtual RederEngine::Color GetColor() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    virtual void SetColor(RederEngine::Color colour) { (void)colour; }
    virtual void Play() {}
    virtual void Stop() {}
    virtual void Refresh() {}

    Ref<RederEngine::Transform> visual;
};
