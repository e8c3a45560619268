// A placed station that offers the hero one gear item: a touch asks the level runtime to hand it
// over; once taken the station closes (its icon goes after 0.35 s) and, by default, the hero's
// place becomes a checkpoint. The item reaches the shared progress record only at the next
// checkpoint or level end, so an item taken just before a failure is not kept.
#pragma once
#include "api/core/Renderer.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelStateRegistry.h"

class CheckpointElement;
class ItemCatalogue;
class LevelEndInfo;

class GearTouchHandler final : public DelegateOf<GearTouchHandler, void(Ref<RederEngine::Collider2D>)>
{
    REDER_CLASS(GearTouchHandler, System::MulticastDelegate);
};

// The station prefab's root: it calls its touch callback with the touching collider.
class GearStationVisual final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GearStationVisual, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    Ref<GearTouchHandler> touched;
    Ref<RederEngine::SpriteRenderer> icon;
    Ref<RederEngine::GameObject> takeEffect;
    Ref<RederEngine::Transform> takeEffectTarget;
    Ref<RederEngine::Behaviour> trigger;
    Ref<RederEngine::Behaviour> second;
};

class GearStationElement final : public PointElement, public IStatefulObject
{
    REDER_CLASS(GearStationElement, PointElement);
    static constexpr uint8_t kOffered = 0;
    static constexpr uint8_t kWritten = 1;
    static constexpr uint8_t kTaken = 2;
    static constexpr uint8_t kAwaitingCheckpoint = 3;
    static constexpr float kHideDelay = 0.35f;

    void ctor() { setsCheckpoint = true; }
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    Ref<System::Object> GetState() override { return Box(static_cast<int32_t>(state)); }
    // Restores a snapshot: 1 closes at once with output 0, 2 also gives the hero the item again.
    void SetState(Ref<System::Object> value) override;
    void FireTaken();
    void Close(bool fireOutput, uint8_t newState, float delay);
    // Checkpoints, the level end and the offer move a taken item on toward the record.
    void Advance();
    void OnCheckpoint(Ref<CheckpointElement>) { Advance(); }
    void OnEnded(Ref<LevelEndInfo>) { Advance(); }
    void OnTouched(Ref<RederEngine::Collider2D> collider);
    void SaveToRecord();
    Ref<GearStationVisual> CreateVisual(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> CreateVisualTransform(Ref<RederEngine::Transform> parent);
    // The item catalogue of the game's asset registry: its gear icons by kind, in index order.
    static Ref<ItemCatalogue> get_Catalogue();
    void ApplyIcon(Ref<GearStationVisual> target);
    void ApplyPreview(Ref<RederEngine::GameObject> preview);
    void HideIcon();
    void HideIconIfAlive();

    Ref<GearStationVisual> visual;
    int32_t gearIndex;
    int32_t gearKind;
    uint8_t state;
    Ref<LevelRuntime> runtime;
    bool setsCheckpoint;
};
