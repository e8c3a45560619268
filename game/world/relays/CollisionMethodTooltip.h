// The tooltip attributes of the collision fields.
#pragma once
#include "game/world/relays/PairMethodTooltip.h"

struct ManagedField;

class CollisionMethodTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(CollisionMethodTooltip, FieldTooltipAttribute);
    static constexpr const char* kText =
        "Method must have two parameters; Collision2D Second parameter is true for enter and false for exit action.";
};

class OnlyColliderTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(OnlyColliderTooltip, FieldTooltipAttribute);
    static constexpr const char* kText = "If this property is set, class notifies collisions only touches to this collider.";
};

// The text of the field's tooltip attribute; null without one.
const char* FindFieldTooltip(ManagedField* field);
