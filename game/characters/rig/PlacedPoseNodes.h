// Hand-placed nodes in a pose tree: PoseMeshNode draws a mesh of its own at the node's matrix and
// adds no quad; TransformPosePart is placed by its whole transform (rotation included) but still
// shows its element's images, and can be inserted between a node and its children.
#pragma once
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "game/characters/pose/FrameRange.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/rig/PoseNode.h"
#include "game/characters/rig/FrameAtlas.h"

class PoseRig;

class PoseMeshNode final : public PoseNode
{
    REDER_CLASS(PoseMeshNode, PoseNode);
    int32_t QuadCount() override { return 0; }
    int32_t WriteQuad(Ref<Vertices>, Ref<Uvs>, Ref<Colors>, int32_t quadIndex) override { return quadIndex; }
    int32_t Evaluate(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                     float depthIn, RederEngine::Vector2 spriteShift) override;

    Ref<RederEngine::Mesh> nodeMesh;
    Ref<RederEngine::Material> nodeMaterial;
};

class TransformPosePart final : public PoseNode
{
    REDER_CLASS(TransformPosePart, PoseNode);
    void ctor()
    {
        PoseNode::ctor();
        elementIndex = -1;
    }
    Ref<PoseElement> GetElement();
    int32_t Evaluate(Ref<FrameCursor> cursor, RederEngine::Matrix4x4 parentMatrix, RederEngine::Vector2 pivotOffset, float blendWeight,
                     float depthIn, RederEngine::Vector2 spriteShift) override;
    static Ref<TransformPosePart> AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source);
    // A new part between the node and all its children (in their order). Taking over moves the
    // node's enabled flag and the element to the new part; otherwise the new part starts disabled.
    static Ref<TransformPosePart> InsertUnder(Ref<PoseNode> node, bool takeOver, Ref<PoseRig> owner, int32_t index);
    Ref<TransformPosePart> InsertUnder(bool takeOver) { return InsertUnder(Ref<PoseNode>(this), takeOver, rig, elementIndex); }

    Ref<PoseRig> rig;
    int32_t elementIndex; // -1: no element
    SpriteKey searchKey;
};
