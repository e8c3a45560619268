// A placed element that recolours a character with one of its palettes: at once when the
// character is handed over (paletteIndex 0 or more), or as a timed blend later. Level wiring hands
// the character over on input 0 and asks for a blend to a palette index on input 1.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class LayoutPalette;
class PlacedSet;

// The character's painter is the placed set of its decoration builder; its palettes are the
// placed layout's.
class CharacterPalette final : public PointElement
{
    REDER_CLASS(CharacterPalette, PointElement);
    void ctor();
    Ref<System::String> get_ClassText() override;
    // A character without a painter is logged with this element and raised; it stays stored.
    void SetCharacter(const Ref<RederEngine::Component>& value);
    void BlendTo(int32_t index);
    // 0: the value (a component of the character) is handed over; 1: a blend to the boxed float's
    // rounded index.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float blendTime;
    int32_t paletteIndex;
    Ref<RederEngine::Component> character;

private:
    Ref<PlacedSet> Painter();
    // Out of the list: the index error.
    static Ref<LayoutPalette> PaletteAt(const Ref<PlacedSet>& painter, int32_t index);
};
