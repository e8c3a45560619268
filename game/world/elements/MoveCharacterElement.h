// Puts the hero at the element's point on input 0: turned to the element's rotation, standing
// still and out of any ability.
#pragma once
#include "game/world/elements/PlacedPointElements.h"

class MoveCharacterElement final : public RotatedPointElement
{
    REDER_CLASS(MoveCharacterElement, RotatedPointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;
    // The level the element sits in, else the director's current one; null when there is none.
    Ref<LevelRuntime> FindLevel();
};
