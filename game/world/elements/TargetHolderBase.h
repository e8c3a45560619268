// TargetHolderBase: a component holding one target for the level objects that act on it, with
// hooks its kinds override; the colour it lends the target is white unless a kind says
// otherwise.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

class TargetHolderBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TargetHolderBase, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> get_Target() { return target; }
    virtual void Prepare() {}
    virtual RederEngine::Color get_Color() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    virtual void Release() {}

    Ref<RederEngine::Object> target;
};
