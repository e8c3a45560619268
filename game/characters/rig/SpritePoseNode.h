// SpritePoseNode: one element of a pose animation shown by an engine sprite renderer on its own
// child object, placed by writing the pose into its transform (position, z rotation, scale; a
// sprite renderer cannot skew). SpritePosePlayer is the top node.
#pragma once
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/pose/PoseAnimation.h"

class SpritePosePlayer;

class SpritePoseNode : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpritePoseNode, RederEngine::MonoBehaviour);
    using NodeList = System::Collections::Generic::List<SpritePoseNode>;

    // Added to a child's depth per position among its siblings, inactive ones included.
    static constexpr float kDepthStep = 0.0001f;

    void ctor();
    virtual void CaptureBlend(Ref<FrameCursor> cursor, float weight);
    virtual void ClearBlend();
    void Apply(Ref<FrameCursor> cursor, RederEngine::Vector2 pivotOffset, float blendWeight, float depthIn, RederEngine::Vector2 spriteShift);
    void ApplyPose(Pose pose);
    void ResetTransform();
    Ref<PoseElement> GetElement();
    Ref<SpritePoseNode> get_ParentNode() { return parentNode; }
    void SetParentNode(Ref<SpritePoseNode> node);
    void CollectChildren();
    void SetColorRecursive(float r, float g, float b, float a);
    void SetMaterialRecursive(Ref<RederEngine::Material> material);
    // The nodes below this one, each child before its own descendants.
    Ref<NodeList> EnumerateDescendants();

    Ref<RederEngine::SpriteRenderer> spriteRenderer;
    Ref<RederEngine::Transform> nodeTransform;
    Ref<NodeList> children;
    Ref<SpritePosePlayer> player;
    int32_t elementIndex;
    Ref<SpritePoseNode> parentNode;
    Ref<PoseKey> blendSource;
    bool hasBlendSource;

private:
    void AppendDescendants(Ref<NodeList> list);
};
