// A sprite with a trigger box in its lower half, made at level start at the element's place.
#pragma once
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "game/levels/LevelElement.h"

class AtlasFrame;
class FrameAtlas;
class SheetSprite;

// The game's shared sprite sheet and frame, standing in until the game context hands them out.
class SharedSheetStandIn final : public System::Object
{
    REDER_CLASS(SharedSheetStandIn, System::Object);
    struct Statics
    {
        Ref<FrameAtlas> sheet;
        Ref<AtlasFrame> frame;
    };
    static void Set(Ref<FrameAtlas> sheet, Ref<AtlasFrame> frame);
    static Ref<FrameAtlas> get_Sheet();
    static Ref<AtlasFrame> get_Frame();
};

class SpriteTriggerElement final : public TargetedElement
{
    REDER_CLASS(SpriteTriggerElement, TargetedElement);
    static constexpr const char* kSpriteName = "SpriteTrigger";
    static constexpr int32_t kTriggerLayer = 15;
    static constexpr float kDepth = -0.01f;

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
