// A placed element that recolours a character with one of its palettes: at once when the
// character is handed over (paletteIndex 0 or more), or as a timed blend later.
#pragma once
#include "game/levels/LevelElement.h"

// Stands in for the character's palette painter until the camera subsystem's palettes arrive: it
// keeps the palette it shows and the blend it runs.
class PalettePainterStandIn final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PalettePainterStandIn, RederEngine::MonoBehaviour);
    void ctor() { shownIndex = -1; }
    void Apply(int32_t index);
    // Starts from the palette last set, over the whole duration.
    void BlendTo(int32_t index, float duration);

    int32_t paletteCount;
    int32_t shownIndex;
    int32_t blendFrom;
    float blendStart;
    float blendDuration;
};

class CharacterPalette final : public PointElement
{
    REDER_CLASS(CharacterPalette, PointElement);
    void ctor();
    Ref<System::String> get_ClassText() override;
    // A character without a painter is logged with this element and raised; it stays stored.
    void SetCharacter(const Ref<RederEngine::Component>& value);
    void BlendTo(int32_t index);

    float blendTime;
    int32_t paletteIndex;
    Ref<RederEngine::Component> character;

private:
    Ref<PalettePainterStandIn> Painter();
};
