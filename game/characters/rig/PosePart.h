// PosePart: the node one element of a pose animation drives. Each evaluation interpolates the
// element's matrices (or keys) between the cursor's frame and the next, cross-fades from a captured
// pose, picks the image the sprite timeline shows, keeps changing images on their pivots, sorts by
// depth and registers its quad with the rig.
#pragma once
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/rig/PoseNode.h"

class PoseRig;

class PosePart : public PoseNode
{
    REDER_CLASS(PosePart, PoseNode);
    void ctor();
    Ref<PoseElement> GetElement();
    int32_t Evaluate(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                     float depthIn, RederEngine::Vector2 spriteShift) override;
    int32_t EvaluateUnshifted(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                              float depthIn)
    {
        return Evaluate(cursor, parentMatrix, pivotOffset, blendWeight, depthIn, {0.0f, 0.0f});
    }
    void ClearBlend() override;
    // A second capture during a cross-fade keeps what is seen: the old start blended by weight.
    void CaptureBlend(Ref<FrameCursor> cursor, float weight) override;
    // Rebuilds the subtree's child lists from the transform hierarchy.
    void CollectChildren();
    void LogFrameMatrices();

    Ref<PoseRig> rig;
    int32_t elementIndex; // -1: the rig itself
    Ref<PoseKey> blendSource;
    SpriteKey searchKey;
    bool hasBlendSource;
    float depthOffset;

private:
    RederEngine::Matrix4x4 LocalMatrix(Ref<PoseElement> element, Ref<FrameCursor> cursor, float blendWeight);
};
