// Prefab pieces that play a clip of their pose animator: AnimatedPiece at a fixed speed,
// RandomAnimatedPiece possibly with a random clip and a random start frame. Each is the prefab's
// root component and the generator of its own copies.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/world/decoration/Placeable.h"

class AnimatedPiece final : public RederEngine::MonoBehaviour, public IPlaceable, public IPlacementGenerator
{
    REDER_CLASS(AnimatedPiece, RederEngine::MonoBehaviour);
    void ctor();
    Ref<IPoseAnimator> get_Animator() { return Cast<IPoseAnimator>(animator); }
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return get_Animator()->get_Color(); }
    void SetColor(RederEngine::Color c) override { get_Animator()->SetColor(c.r, c.g, c.b, c.a); }
    // Placed flat: the item's scale with depth 0.
    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_gameObject()->get_name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override {}
    void ClearCache() override {}

    int32_t clipIndex; // -1: none
    Ref<RederEngine::Object> animator;
    float clipSpeed;
};

class RandomAnimatedPiece final : public RederEngine::MonoBehaviour, public IPlaceable, public IPlacementGenerator
{
    REDER_CLASS(RandomAnimatedPiece, RederEngine::MonoBehaviour);
    void ctor();
    Ref<IPoseAnimator> get_Animator() { return Cast<IPoseAnimator>(animator); }
    // Restarts the prefab's own animation.
    void Prepare() override { StartClip(restartClipIndex, clipSpeed); }
    Ref<RederEngine::Transform> get_Transform() override { return root; }
    RederEngine::Color GetColor() override { return get_Animator()->get_Color(); }
    void SetColor(RederEngine::Color c) override { get_Animator()->SetColor(c.r, c.g, c.b, c.a); }
    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_gameObject()->get_name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override {}
    void ClearCache() override {}
    // Index -1: nothing; -2 or less: a random clip among the first -index. A negative speed plays
    // at -speed from a random frame.
    void StartClip(int32_t index, float speed);

    int32_t clipIndex;
    int32_t restartClipIndex;
    float clipSpeed;
    Ref<RederEngine::Transform> root;
    Ref<RederEngine::Object> animator;
};
