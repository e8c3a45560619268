// The weighted zones and the fader that cross-fades them. A weighted-zone element owns zones, each
// with a weight, and keeps the indices of the active ones (weight above 0.0001). The fader follows
// its owner's variant switch: each switch fades the variant's zone to 1 and every other active zone
// to 0 over the switch's duration, starting from the weights reached.
#pragma once
#include "game/world/level/LevelElement.h"

// The owner's variant switch: its current variant and the listeners told of each change with the
// change's fade duration.
class VariantHandler final : public DelegateOf<VariantHandler, void(int32_t, float)>
{
    REDER_CLASS(VariantHandler, System::MulticastDelegate);
};

class VariantSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VariantSwitch, RederEngine::MonoBehaviour);
    int32_t get_Current() const { return current; }
    void AddListener(Ref<VariantHandler> listener);
    void Switch(int32_t index, float duration);

    int32_t current;
    Ref<VariantHandler> listeners;
};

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
