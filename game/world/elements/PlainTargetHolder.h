// PlainTargetHolder: a target holder of its own type that keeps every default of the base.
#pragma once
#include "game/world/elements/TargetHolderBase.h"

class PlainTargetHolder final : public TargetHolderBase
{
    REDER_CLASS(PlainTargetHolder, TargetHolderBase);
};
