// PoseVisual: a pose character spawned from a saved placement (decoration, checkpoints), tinted
// and driven through its animation state player. PoseRangeVisual is the same for objects with a
// pose player but no state player: it plays one range, chosen by the placement's variant.
#pragma once
#include "api/core/Transform.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PlacedItem.h"

class PoseVisual final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseVisual, RederEngine::MonoBehaviour);
    static Ref<System::String> GetName(Ref<PoseVisual> visual) { return visual->get_name(); }
    bool get_IsAnimated() { return true; }
    RederEngine::Color get_Color() { return statePlayer->get_PoseTarget()->get_Color(); }
    void SetColor(float r, float g, float b, float a) { statePlayer->get_PoseTarget()->SetColor(r, g, b, a); }
    Ref<RederEngine::Component> get_Target() { return statePlayer->animTarget; }
    // A copy of the prefab whose target sits under parent at the placement, tinted by it.
    static Ref<PoseVisual> Spawn(Ref<PoseVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent);

    Ref<PoseAnimStatePlayer> statePlayer;
};

class PoseRangeVisual final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseRangeVisual, RederEngine::MonoBehaviour);
    Ref<System::String> get_Name() { return get_name(); }
    bool get_IsAnimated() { return true; }
    bool get_IsStatic() { return false; }
    // Placement notifications a range visual has nothing to do for.
    void OnPlaced() {}
    void OnShown() {}
    void OnHidden() {}
    // Engine message: an enabled visual starts its last requested range again; one not yet given
    // its pose player (just added) waits for its first Play.
    void OnEnable();
    // Ranges shown by a visual run at this speed, whatever the range declares.
    static constexpr float kSpeed = 0.5f;

    Ref<RederEngine::Transform> get_Target() { return target; }
    // Refuses (with an error, keeping the old one) a dead transform or one of another object.
    void set_Target(Ref<RederEngine::Transform> value);
    Ref<IPoseAnimator> get_PoseTarget();
    void set_PoseTarget(Ref<System::Object> value);
    RederEngine::Color get_Color() { return get_PoseTarget()->get_Color(); }
    void SetColor(float r, float g, float b, float a) { get_PoseTarget()->SetColor(r, g, b, a); }
    void Play(int32_t range);
    void Replay();
    int32_t get_RangeCount() { return get_PoseTarget()->get_RangeCount(); }
    Ref<System::String> GetRangeName(int32_t index) { return get_PoseTarget()->GetRange(index)->name; }
    // A copy placed under parent (local scale z 0), tinted, playing the placement's variant when
    // it is one.
    static Ref<PoseRangeVisual> Spawn(Ref<PoseRangeVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent);

    Ref<RederEngine::Transform> target;
    Ref<RederEngine::Object> poseTarget;
    int32_t currentRange; // negative: none
};
