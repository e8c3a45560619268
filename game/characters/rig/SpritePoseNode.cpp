#include "game/characters/rig/SpritePoseNode.h"

#include "api/core/Transform.h"
#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/rig/SpritePosePlayer.h"

using RederEngine::Vector2;

void SpritePoseNode::ctor()
{
    children = New<NodeList>();
    blendSource = New<PoseKey>();
}

Ref<PoseElement> SpritePoseNode::GetElement()
{
    return (*player->get_Data()->rawElements)[elementIndex];
}

void SpritePoseNode::CaptureBlend(Ref<FrameCursor> cursor, float weight)
{
    if (elementIndex >= 0)
    {
        Ref<PoseElement> element = GetElement();
        const int32_t f = cursor->frameIndex;
        if (f + 1 >= element->keys->get_Length())
            // No key follows: this node keeps its old start pose.
            RederEngine::Debug::Log(System::String::Format(Str("{0} | {1} | {2}"), get_name(), Box(f), Box(element->keys->get_Length())));
        else
        {
            Pose p = PoseKey::Lerp((*element->keys)[f], (*element->keys)[f + 1], cursor->fraction);
            if (hasBlendSource)
                p = blendSource->get_Pose().Lerp(p, weight);
            blendSource->CopyFrom(p);
            hasBlendSource = true;
        }
    }
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->CaptureBlend(cursor, weight);
}

void SpritePoseNode::ClearBlend()
{
    hasBlendSource = false;
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->ClearBlend();
}

void SpritePoseNode::Apply(Ref<FrameCursor> cursor, Vector2 pivotOffset, float blendWeight, float depthIn, Vector2 spriteShift)
{
    Vector2 handedOffset = pivotOffset;
    Vector2 handedShift = spriteShift;
    if (elementIndex >= 0)
    {
        Ref<PoseElement> element = GetElement();
        const int32_t f = cursor->frameIndex;
        Pose p = PoseKey::Lerp((*element->keys)[f], (*element->keys)[f + 1], cursor->fraction);
        if (blendWeight < 1.0f)
            p = blendSource->get_Pose().Lerp(p, blendWeight);
        if (element->hasSprites)
        {
            const int32_t slot = element->SlotAt(f);
            if (element->sprites && slot >= 0 && slot < element->sprites->get_Length())
            {
                Ref<RederEngine::Sprite> sprite = (*element->sprites)[slot];
                spriteRenderer->set_sprite(sprite);
                if (sprite)
                {
                    const Vector2 offset = (*element->spriteOffsets)[slot - 1];
                    const Vector2 o{offset.x * 0.01f, offset.y * 0.01f};
                    p.position.x += o.x - pivotOffset.x;
                    p.position.y += o.y - pivotOffset.y;
                    handedOffset = o;
                    handedShift = {o.x - pivotOffset.x, o.y - pivotOffset.y};
                }
                else
                {
                    p.position.x += spriteShift.x;
                    p.position.y += spriteShift.y;
                    handedOffset = {spriteShift.x + pivotOffset.x, spriteShift.y + pivotOffset.y};
                }
            }
        }
        else
        {
            p.position.x += element->pivot.x - pivotOffset.x;
            p.position.y += element->pivot.y - pivotOffset.y;
            handedOffset = element->pivot;
        }
        p.position.z = (p.position.z + depthIn) * -0.001f;
        ApplyPose(p);
    }
    float childDepth = 0.0f;
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        childDepth += kDepthStep;
        Ref<SpritePoseNode> child = children->get_Item(i);
        if (child->get_gameObject()->get_activeSelf())
            child->Apply(cursor, handedOffset, blendWeight, childDepth, handedShift);
    }
}

void SpritePoseNode::ApplyPose(Pose pose)
{
    nodeTransform->set_localPosition(pose.position);
    // Euler angles (0, 0, rotation): a turn about z alone.
    const float half = pose.rotation * 0.017453292f * 0.5f;
    nodeTransform->set_localRotation({0.0f, 0.0f, std::sin(half), std::cos(half)});
    nodeTransform->set_localScale(pose.ScaleVector());
}

void SpritePoseNode::ResetTransform()
{
    nodeTransform->set_localPosition({0.0f, 0.0f, 0.0f});
    nodeTransform->set_localRotation(RederEngine::Quaternion::get_identity());
    nodeTransform->set_localScale({1.0f, 1.0f, 1.0f});
}

void SpritePoseNode::SetParentNode(Ref<SpritePoseNode> node)
{
    if (RederEngine::Object::OperatorBool(parentNode))
        parentNode->children->Remove(Ref<SpritePoseNode>(this));
    parentNode = node;
    if (RederEngine::Object::OperatorBool(node))
    {
        node->children->Add(Ref<SpritePoseNode>(this));
        nodeTransform->SetParent(node->nodeTransform);
    }
    else
        nodeTransform->SetParent(nullptr);
}

void SpritePoseNode::CollectChildren()
{
    children->Clear();
    for (int32_t i = 0; i < nodeTransform->get_childCount(); ++i)
    {
        Ref<SpritePoseNode> child = nodeTransform->GetChild(i)->get_gameObject()->GetComponent<SpritePoseNode>();
        if (!RederEngine::Object::OperatorBool(child))
            continue;
        child->parentNode = Ref<SpritePoseNode>(this);
        children->Add(child);
        child->CollectChildren();
    }
}

void SpritePoseNode::SetColorRecursive(float r, float g, float b, float a)
{
    if (RederEngine::Object::OperatorBool(spriteRenderer))
        spriteRenderer->set_color({r, g, b, a});
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->SetColorRecursive(r, g, b, a);
}

void SpritePoseNode::SetMaterialRecursive(Ref<RederEngine::Material> material)
{
    if (RederEngine::Object::OperatorBool(spriteRenderer))
        spriteRenderer->set_material(material);
    for (int32_t i = 0; i < children->get_Count(); ++i)
        children->get_Item(i)->SetMaterialRecursive(material);
}

Ref<SpritePoseNode::NodeList> SpritePoseNode::EnumerateDescendants()
{
    Ref<NodeList> list = New<NodeList>();
    AppendDescendants(list);
    return list;
}

void SpritePoseNode::AppendDescendants(Ref<NodeList> list)
{
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        list->Add(children->get_Item(i));
        children->get_Item(i)->AppendDescendants(list);
    }
}

REDER_CLASS_BEGIN(SpritePoseNode, "", "SpritePoseNode")
    REDER_FIELD(spriteRenderer);
    REDER_FIELD(nodeTransform);
    REDER_FIELD(children);
    REDER_FIELD(player);
    REDER_FIELD(elementIndex);
    REDER_FIELD(parentNode);
    REDER_FIELD_ACCESS(blendSource, kFieldPrivate);
    REDER_FIELD_ACCESS(hasBlendSource, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(CaptureBlend);
    REDER_METHOD(ClearBlend);
    REDER_METHOD(Apply);
    REDER_METHOD(ResetTransform);
    REDER_METHOD(GetElement);
    REDER_METHOD(SetParentNode);
    REDER_METHOD(CollectChildren);
    REDER_METHOD(SetColorRecursive);
    REDER_METHOD(SetMaterialRecursive);
    REDER_METHOD(EnumerateDescendants);
REDER_CLASS_END()
