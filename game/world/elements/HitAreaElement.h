// HitAreaElement: places a copy of an animated hit area into the level at level start and passes
// its trigger on as output 0; input 0 shows the copy, 1 hides it and 2 tints it.
#pragma once
#include "api/core/math/Color.h"
#include "game/world/elements/AnimatedHitArea.h"
#include "game/world/elements/PlacedPointElements.h"

class HitAreaElement final : public AttachedElement
{
    REDER_CLASS(HitAreaElement, AttachedElement);
    void ctor();
    void StartInSpace(Ref<LevelSpace> space) override;
    // The placed copy; none without a prefab.
    Ref<AnimatedHitArea> Spawn(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> SpawnTarget(Ref<RederEngine::Transform> parent);
    // Gives an existing object the element's world point, scale, rotation, area and tint.
    void PlaceOn(Ref<RederEngine::Transform> transform);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    Ref<AnimatedHitArea> prefab;
    Ref<AnimatedHitArea> spawned;
    int32_t area;
    float scale;
    float depth;
    RederEngine::Color colour;
    Ref<RederEngine::Object> extra;

private:
    void Tint(const Ref<AnimatedHitArea>& copy);
};
