#include "game/characters/rig/PoseNode.h"
#include "api/core/GameObject.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

void PoseNode::ctor()
{
    SheetSprite::ctor();
    matrix = Matrix4x4::get_identity();
}

void PoseNode::ClearBlend()
{
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->ClearBlend();
}

void PoseNode::CaptureBlend(Ref<FrameCursor> cursor, float weight)
{
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->CaptureBlend(cursor, weight);
}

int32_t PoseNode::EvaluateChildren(Ref<FrameCursor> cursor, Vector2 pivotOffset, float blendWeight, float depthStart, Vector2 spriteShift)
{
    int32_t count = 0;
    float childDepth = depthStart;
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        childDepth += kDepthStep;
        Ref<PoseNode> child = children->get_Item(i);
        if (child->get_gameObject()->get_activeSelf())
            count += child->Evaluate(cursor, matrix, pivotOffset, blendWeight, childDepth, spriteShift);
    }
    return count;
}

int32_t PoseNode::Evaluate(Ref<FrameCursor> cursor, Matrix4x4 parentMatrix, Vector2 pivotOffset, float blendWeight, float, Vector2 spriteShift)
{
    // Scale and position only: a node's rotation comes from its matrix, not its transform.
    Ref<RederEngine::Transform> own = get_Transform();
    const Vector3 scale = own->get_localScale();
    const Vector3 position = own->get_localPosition();
    Matrix4x4 local = Matrix4x4::get_identity();
    local.e00 = scale.x;
    local.e11 = scale.y;
    local.e22 = scale.z;
    local.e03 = position.x;
    local.e13 = position.y;
    local.e23 = position.z;
    matrix = parentMatrix * local;
    return EvaluateChildren(cursor, pivotOffset, blendWeight, 0.0f, spriteShift);
}

int32_t PoseNode::WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k)
{
    if (IsDestroyed())
        return k + QuadCount();
    matrix.e23 = 0.0f;
    Vector2 p, q;
    GetCorners(p, q, frame->topLeft, frame->bottomRight);
    const Vector2 corners[4] = {{q.x, p.y}, p, {p.x, q.y}, q};
    for (int32_t i = 0; i < 4; ++i)
    {
        (*vertices)[4 * k + i] = matrix.TransformPointAffine({corners[i].x * 0.01f, corners[i].y * 0.01f, 0.0f});
        (*colors)[4 * k + i] = tint;
    }
    WriteFrameUvs(uvs, 4 * k);
    return k + 1;
}

void PoseNode::SetParentNode(Ref<PoseNode> node)
{
    if (RederEngine::Object::OperatorBool(parentNode))
        parentNode->children->Remove(Ref<PoseNode>(this));
    parentNode = node;
    if (RederEngine::Object::OperatorBool(node))
    {
        node->children->Add(Ref<PoseNode>(this));
        get_transform()->SetParent(node->get_Transform());
    }
    else
        get_transform()->SetParent(nullptr);
}

void PoseNode::InitRecursive(Ref<FrameAtlas> atlas)
{
    Init(atlas);
    if (!children)
        return;
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->InitRecursive(atlas);
}

void PoseNode::SetTintRecursive(float r, float g, float b, float a)
{
    tint = {r, g, b, a};
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->SetTintRecursive(r, g, b, a);
}

Ref<PoseNode::NodeList> PoseNode::EnumerateSelfAndDescendants()
{
    Ref<NodeList> list = New<NodeList>();
    AppendSelfAndDescendants(list);
    return list;
}

void PoseNode::AppendSelfAndDescendants(Ref<NodeList> list)
{
    list->Add(Ref<PoseNode>(this));
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->AppendSelfAndDescendants(list);
}

Ref<PoseNode> PoseNode::Create(Ref<System::String> name, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source)
{
    return AddTo(New<RederEngine::GameObject>(name), atlas, source);
}

Ref<PoseNode> PoseNode::AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> source)
{
    Ref<PoseNode> node = gameObject->AddComponent<PoseNode>();
    node->Init(atlas);
    node->CopyFrame(source);
    node->get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    node->children = New<NodeList>(0);
    return node;
}

void PoseGroupNode::SetFollowTransform(bool value)
{
    followTransform = value;
    Ref<RederEngine::Transform> own = get_transform();
    own->set_localPosition({0.0f, 0.0f, 0.0f});
    own->set_localScale({1.0f, 1.0f, 1.0f});
}

void PoseGroupNode::Start()
{
    cachedTransform = get_transform();
    SetFollowTransform(false);
}

int32_t PoseGroupNode::Evaluate(Ref<FrameCursor> cursor, Matrix4x4 parentMatrix, Vector2 pivotOffset, float blendWeight, float depthIn,
                                Vector2 spriteShift)
{
    matrix = parentMatrix;
    if (followTransform)
    {
        const float w = matrix.e33;
        const Vector3 world = get_Transform()->get_position();
        matrix.e03 = world.x * w;
        matrix.e13 = world.y * w;
        matrix.e23 = world.z * w;
    }
    depth = depthIn;
    return EvaluateChildren(cursor, pivotOffset, blendWeight, 0.0f, spriteShift);
}

REDER_CLASS_BEGIN(PoseNode, "", "PoseNode")
    REDER_FIELD(matrix);
    REDER_FIELD(children);
    REDER_FIELD(parentNode);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ClearBlend);
    REDER_METHOD(CaptureBlend);
    REDER_METHOD(Evaluate);
    REDER_METHOD(EvaluateUnblended);
    REDER_METHOD(get_Matrix);
    REDER_METHOD(get_ParentNode);
    REDER_METHOD(SetParentNode);
    REDER_METHOD(InitRecursive);
    REDER_METHOD(SetTintRecursive);
    REDER_METHOD(EnumerateSelfAndDescendants);
    REDER_METHOD(Create);
    REDER_METHOD(AddTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseGroupNode, "", "PoseGroupNode")
    REDER_FIELD(followTransform);
    REDER_METHOD(get_FollowTransform);
    REDER_METHOD(SetFollowTransform);
    REDER_METHOD(Start);
REDER_CLASS_END()
