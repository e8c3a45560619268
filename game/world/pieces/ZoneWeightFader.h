// The fader of a region space's weights: it follows its owner's variant switch (the palette set
// its decoration was built into), and each switch
// fades the variant's weight slot to 1 and every other active slot to 0 over the switch's
// duration, starting from the weights reached. The tints of the space blend with the weights.
#pragma once
#include "game/characters/core/RegionSpace.h"

class DecorationPieceBuilder;
class PaletteChangedHandler;
class PlacedSet;

struct WeightFade
{
    float from;
    float to;
    int32_t index;
    float Evaluate(float t) const { return from + (to - from) * t; }
};
REDER_VALUE_TYPE(WeightFade);

class ZoneWeightFader final : public RegionSpace
{
    REDER_CLASS(ZoneWeightFader, RegionSpace);
    void Initialise() override { Init(get_gameObject()); }
    // The space's own set-up, then the binding to the owner's variant switch.
    void Init(Ref<RederEngine::GameObject> owner);
    // Binds to the builder's current palette set when it differs from the one followed.
    void Follow();
    float GetWeight(int32_t slot) { return (*weights)[slot].weight; }
    void FadeTo(int32_t index, float duration);
    void Update();

    Ref<System::Collections::Generic::List<WeightFade>> fades;
    float startTime;
    float duration;
    bool fading;
    Ref<DecorationPieceBuilder> builder;
    Ref<PlacedSet> variants;
    Ref<PaletteChangedHandler> follower;
};
