#include "game/characters/rig/PlacedPoseNodes.h"
#include "api/core/GameObject.h"
#include "api/core/Graphics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/rig/PoseRig.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;

int32_t PoseMeshNode::Evaluate(Ref<FrameCursor> cursor, Matrix4x4 parentMatrix, Vector2 pivotOffset, float blendWeight, float depthIn,
                               Vector2 spriteShift)
{
    const int32_t count = PoseNode::Evaluate(cursor, parentMatrix, pivotOffset, blendWeight, depthIn, spriteShift);
    if (RederEngine::Object::OperatorBool(nodeMesh))
        RederEngine::Graphics::DrawMesh(nodeMesh, matrix, nodeMaterial, 0);
    return count;
}

Ref<PoseElement> TransformPosePart::GetElement()
{
    return (*rig->get_Data()->rawElements)[elementIndex];
}

int32_t TransformPosePart::Evaluate(Ref<FrameCursor> cursor, Matrix4x4 parentMatrix, Vector2 pivotOffset, float blendWeight, float depthIn,
                                    Vector2 spriteShift)
{
    Ref<RederEngine::Transform> own = get_Transform();
    const Matrix4x4 local = Matrix4x4::TRS(own->get_localPosition(), own->get_localRotation(), own->get_localScale());
    matrix = parentMatrix * local;
    if (elementIndex >= 0)
    {
        Ref<PoseElement> element = GetElement();
        searchKey.frame = cursor->frameIndex;
        const int32_t slot = element->SlotAt(searchKey.frame);
        if (slot >= 0 && slot < element->sheetFrames->get_Length())
            frame = (*element->sheetFrames)[slot];
    }
    depth = depthIn - local.e23;
    const int32_t count = EvaluateChildren(cursor, pivotOffset, blendWeight, depthIn, spriteShift);
    matrix.e23 = 0.0f;
    return count;
}

Ref<TransformPosePart> TransformPosePart::AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source)
{
    Ref<TransformPosePart> part = gameObject->AddComponent<TransformPosePart>();
    part->Init(atlas);
    part->CopyFrame(source);
    part->get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    part->children = New<NodeList>(0);
    return part;
}

Ref<TransformPosePart> TransformPosePart::InsertUnder(Ref<PoseNode> node, bool takeOver, Ref<PoseRig> owner, int32_t index)
{
    Ref<TransformPosePart> part = AddTo(New<RederEngine::GameObject>(Str("Placed part")), node->sheet, node->frame);
    if (takeOver)
    {
        part->set_enabled(node->get_enabled());
        node->set_enabled(false);
        part->rig = owner;
        part->elementIndex = index;
    }
    else
        part->set_enabled(false);
    while (node->children->get_Count() > 0)
        node->children->get_Item(0)->SetParentNode(part);
    part->SetParentNode(node);
    part->get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    part->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
    return part;
}

REDER_CLASS_BEGIN(PoseMeshNode, "", "PoseMeshNode")
    REDER_FIELD(nodeMesh);
    REDER_FIELD(nodeMaterial);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformPosePart, "", "TransformPosePart")
    REDER_FIELD(rig);
    REDER_FIELD(elementIndex);
    REDER_FIELD_ACCESS(searchKey, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetElement);
    REDER_METHOD(AddTo);
REDER_CLASS_END()
