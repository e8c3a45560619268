// The weighted zones and the fader that cross-fades them. A weighted-zone element owns zones, each
// with a weight, and keeps the indices of the active ones (weight above 0.0001). The fader follows
// its owner's variant switch: each switch fades the variant's zone to 1 and every other active zone
// to 0 over the switch's duration, starting from the weights reached.
#pragma once
#include "game/world/level/LevelSpace.h"
#include "game/world/level/LevelElement.h"
#include "game/world/level/ObjectOperationsElement.h"

class WeightedZone final : public System::Object
{
    REDER_CLASS(WeightedZone, System::Object);
    RederEngine::Vector2 center;
    RederEngine::Vector2 size;
    float weight;
};

class WeightedZoneElement : public PointElement
{
    REDER_CLASS(WeightedZoneElement, PointElement);
    static constexpr float kActiveWeight = 0.0001f;

    void Init();
    void SetWeight(int32_t index, float weight);
    float GetWeight(int32_t index) { return (*zones)[index]->weight; }
    // Tells the users of the zones that weights changed since the last mark.
    void MarkChanged() { ++changeCount; }

    Ref<System::Array<WeightedZone>> zones;
    Ref<System::Collections::Generic::List<int32_t>> active;
    int32_t changeCount;
};

struct WeightFade
{
    float from;
    float to;
    int32_t index;
    float Evaluate(float t) const { return from + (to - from) * t; }
};
REDER_VALUE_TYPE(WeightFade);

class ZoneWeightFader final : public WeightedZoneElement
{
    REDER_CLASS(ZoneWeightFader, WeightedZoneElement);
    void Init(Ref<RederEngine::GameObject> owner);
    void FadeTo(int32_t index, float duration);
    void Update();

    Ref<System::Collections::Generic::List<WeightFade>> fades;
    float startTime;
    float duration;
    bool fading;
};
