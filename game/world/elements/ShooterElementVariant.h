// The shooter's second placed class.
#pragma once
#include "game/world/elements/ShooterElement.h"

class ShooterElement;

// A second placed class of the same shooter.
class ShooterElementVariant final : public ShooterElement
{
    REDER_CLASS(ShooterElementVariant, ShooterElement);
    void ctor() { ShooterElement::ctor(); }
    void StartInLevel(Ref<LevelRuntime> runtime) override { ShooterElement::StartInLevel(runtime); }
};
