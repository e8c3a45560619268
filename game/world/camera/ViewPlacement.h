// ViewPlacement: a scale and position handed to something placed relative to the view, and the
// interface of what can be placed that way. TransformPlacementTarget places a transform: scale is
// its local scale x, y and position its local position x, y.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ClassRegistration.h"

struct ViewPlacement
{
    RederEngine::Vector2 scale;
    RederEngine::Vector2 position;
    bool normalised; // fractions of the view instead of view units
};
REDER_VALUE_TYPE(ViewPlacement);

class IViewPlacementTarget
{
    REDER_INTERFACE(IViewPlacementTarget);
    virtual ViewPlacement GetPlacement() = 0;
    virtual void SetPlacement(ViewPlacement placement) = 0;
};

class TransformPlacementTarget final : public System::Object, public IViewPlacementTarget
{
    REDER_CLASS(TransformPlacementTarget, System::Object);
    void ctor(Ref<RederEngine::Transform> placed) { transform = placed; }
    ViewPlacement GetPlacement() override;
    void SetPlacement(ViewPlacement placement) override;

    Ref<RederEngine::Transform> transform;
};
