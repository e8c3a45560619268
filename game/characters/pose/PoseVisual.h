// PoseVisual: a pose character spawned from a saved placement (decoration, checkpoints), tinted
// and driven through its animation state player.
#pragma once
#include "api/core/Transform.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/presentation/decoration/PlacedItem.h"

class PoseVisual final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseVisual, RederEngine::MonoBehaviour);
    RederEngine::Color get_Color() { return statePlayer->get_PoseTarget()->get_Color(); }
    void SetColor(float r, float g, float b, float a) { statePlayer->get_PoseTarget()->SetColor(r, g, b, a); }
    Ref<RederEngine::Component> get_Target() { return statePlayer->animTarget; }
    // A copy of the prefab whose target sits under parent at the placement, tinted by it.
    static Ref<PoseVisual> Spawn(Ref<PoseVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent);

    Ref<PoseAnimStatePlayer> statePlayer;
};
