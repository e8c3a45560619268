// A sprite with a trigger box in its lower half, made at level start at the element's place from
// the game's shared sprite sheet and the game context's shared frame.
#pragma once
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class AtlasFrame;
class FrameAtlas;
class SheetSprite;

class SpriteTriggerElement final : public TargetedElement
{
    REDER_CLASS(SpriteTriggerElement, TargetedElement);
    static constexpr const char* kSpriteName = "SpriteTrigger";
    static constexpr int32_t kTriggerLayer = 15;
    static constexpr float kDepth = -0.01f;
    // The asset registry's slot of the game's shared sprite sheet.
    static constexpr int32_t kSheetSlot = 31;

    void ctor() { rotation = RederEngine::Quaternion::get_identity(); }
    static int32_t get_Kind() { return 3; }
    static RederEngine::Vector2 get_SpritePivot() { return {0.0f, -0.5f}; }
    // The override, else the live space's root, else the element's parent.
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space);
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space) override;
    void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value) override;
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<SheetSprite> CreateSprite(Ref<LevelSpace> space);
    Ref<System::String> get_ClassText() override;

    RederEngine::Vector3 localPosition;
    RederEngine::Quaternion rotation;
    Ref<RederEngine::Transform> parentOverride;
};
