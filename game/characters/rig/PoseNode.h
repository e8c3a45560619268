// PoseNode: a sheet sprite placed by a matrix of its own in a tree of nodes, the base of the
// batched pose rig. Each evaluation multiplies the parent's matrix by the node's local one, hands
// it to the children and counts the quads the subtree collects. PoseGroupNode only groups.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/pose/FrameRange.h"
#include "game/characters/rig/SheetSprite.h"

class PoseNode : public SheetSprite
{
    REDER_CLASS(PoseNode, SheetSprite);
    using NodeList = System::Collections::Generic::List<PoseNode>;

    // Added to a child's depth per position among its siblings, inactive ones included.
    static constexpr float kDepthStep = 0.00001f;

    void ctor();
    virtual void ClearBlend();
    virtual void CaptureBlend(Ref<FrameCursor> cursor, float weight);
    // Places the node and its subtree; answers the number of quads the subtree collected.
    // blendWeight 1 or more: no cross-fade.
    virtual int32_t Evaluate(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                             float depthIn, RederEngine::Vector2 spriteShift);
    int32_t EvaluateUnblended(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset)
    {
        return Evaluate(cursor, parentMatrix, pivotOffset, 1.1f, 0.0f, {0.0f, 0.0f});
    }
    int32_t WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t quadIndex) override;

    RederEngine::Matrix4x4 get_Matrix() const { return matrix; }
    Ref<PoseNode> get_ParentNode() { return parentNode; }
    void SetParentNode(Ref<PoseNode> node);
    void InitRecursive(Ref<FrameAtlas> atlas);
    // Stored as given (the public colour setter halves).
    void SetTintRecursive(float r, float g, float b, float a);
    // The node, then each child's own sequence: parents before children.
    Ref<NodeList> EnumerateSelfAndDescendants();

    static Ref<PoseNode> Create(Ref<System::String> name, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source);
    static Ref<PoseNode> AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source);

    RederEngine::Matrix4x4 matrix;
    Ref<NodeList> children;
    Ref<PoseNode> parentNode;

protected:
    // Each active child in order, one depth step further per position.
    int32_t EvaluateChildren(Ref<FrameCursor> cursor, RederEngine::Vector2 pivotOffset, float blendWeight, float depthStart,
                             RederEngine::Vector2 spriteShift);

private:
    void AppendSelfAndDescendants(Ref<NodeList> list);
};

// Groups nodes without a picture: the parent's matrix passes on unchanged, or, following its own
// transform, takes the node's world position as translation.
class PoseGroupNode final : public PoseNode
{
    REDER_CLASS(PoseGroupNode, PoseNode);
    bool get_FollowTransform() const { return followTransform; }
    // Also puts the own transform back at the origin with unit scale.
    void SetFollowTransform(bool value);
    // Engine message.
    void Start();
    int32_t Evaluate(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                     float depthIn, RederEngine::Vector2 spriteShift) override;

    bool followTransform;
};
