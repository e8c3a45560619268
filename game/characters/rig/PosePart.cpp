#include "game/characters/rig/PosePart.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/rig/PoseRig.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;

void PosePart::ctor()
{
    PoseNode::ctor();
    blendSource = New<PoseKey>();
    elementIndex = -1;
}

Ref<PoseElement> PosePart::GetElement()
{
    return (*rig->get_Data()->rawElements)[elementIndex];
}

Matrix4x4 PosePart::LocalMatrix(Ref<PoseElement> element, Ref<FrameCursor> cursor, float blendWeight)
{
    const int32_t f = cursor->frameIndex;
    const float u = cursor->fraction;
    if (blendWeight < 1.0f)
    {
        const Pose p = PoseKey::Lerp((*element->keys)[f], (*element->keys)[f + 1], u);
        return blendSource->get_Pose().Lerp(p, blendWeight).ToMatrix();
    }
    const float w = (*element->bendWeights)[f];
    if (!(w >= 0.0f))
        return PoseKey::Lerp((*element->keys)[f], (*element->keys)[f + 1], u).ToMatrix();
    const Matrix4x4& m0 = (*element->frameMatrices)[f];
    const Matrix4x4& m1 = (*element->frameMatrices)[f + 1];
    const float k = 1.0f - w * cursor->bend;
    Matrix4x4 local = m0;
    local.e00 = MatrixLerp::Lerp(m0.e00, m1.e00, u) * k;
    local.e10 = MatrixLerp::Lerp(m0.e10, m1.e10, u) * k;
    local.e01 = MatrixLerp::Lerp(m0.e01, m1.e01, u) * k;
    local.e11 = MatrixLerp::Lerp(m0.e11, m1.e11, u) * k;
    local.e03 = MatrixLerp::Lerp(m0.e03, m1.e03, u);
    local.e13 = MatrixLerp::Lerp(m0.e13, m1.e13, u);
    return local;
}

int32_t PosePart::Evaluate(Ref<FrameCursor> cursor, Matrix4x4 parentMatrix, Vector2 pivotOffset, float blendWeight, float depthIn,
                           Vector2 spriteShift)
{
    depth = 0.0f;
    int32_t n = 0;
    float ownDepth = 0.0f;
    Vector2 handedOffset = pivotOffset;
    Vector2 handedShift = spriteShift;
    if (elementIndex < 0)
        matrix = parentMatrix;
    else
    {
        Ref<PoseElement> element = GetElement();
        Matrix4x4 local = LocalMatrix(element, cursor, blendWeight);
        if (element->hasSprites)
        {
            rig->quads->Add(Ref<SheetSprite>(this));
            n = 1;
            // The sprite change in force: the last key at or before the frame.
            searchKey.frame = cursor->frameIndex;
            const int32_t slot = element->SlotAt(searchKey.frame);
            // Before the first key the part keeps its image.
            if (slot >= 0 && slot < element->sheetFrames->get_Length())
            {
                frame = (*element->sheetFrames)[slot];
                if (frame->alignSize.x > 0.0f)
                {
                    const Vector2 offset = (*element->spriteOffsets)[slot - 1];
                    const Vector2 o{offset.x * 0.01f, offset.y * 0.01f};
                    local.e03 += o.x - pivotOffset.x;
                    local.e13 += o.y - pivotOffset.y;
                    handedOffset = o;
                    handedShift = {o.x - pivotOffset.x, o.y - pivotOffset.y};
                }
                else
                {
                    local.e03 += spriteShift.x;
                    local.e13 += spriteShift.y;
                    handedOffset = {spriteShift.x + pivotOffset.x, spriteShift.y + pivotOffset.y};
                }
            }
        }
        else
        {
            local.e03 += element->pivot.x - pivotOffset.x;
            local.e13 += element->pivot.y - pivotOffset.y;
            handedOffset = element->pivot;
        }
        ownDepth = -local.e23;
        matrix = parentMatrix * local;
    }
    const float depthSum = ownDepth + depthOffset + depthIn;
    depth = depthSum;
    n += EvaluateChildren(cursor, handedOffset, blendWeight, depthSum, handedShift);
    const float z = rig->get_Transform()->get_position().z;
    matrix.e23 = z;
    depth += z;
    return n;
}

void PosePart::ClearBlend()
{
    hasBlendSource = false;
    PoseNode::ClearBlend();
}

void PosePart::CaptureBlend(Ref<FrameCursor> cursor, float weight)
{
    if (elementIndex >= 0)
    {
        Ref<PoseElement> element = GetElement();
        const int32_t f = cursor->frameIndex;
        if (f + 1 >= element->keys->get_Length())
            // No key follows: this part keeps its old start pose.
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
    PoseNode::CaptureBlend(cursor, weight);
}

void PosePart::CollectChildren()
{
    children->Clear();
    Ref<RederEngine::Transform> own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Ref<PosePart> child = own->GetChild(i)->get_gameObject()->GetComponent<PosePart>();
        if (!RederEngine::Object::OperatorBool(child))
            continue;
        child->parentNode = Ref<PoseNode>(this);
        if (!child->children)
            child->children = New<NodeList>();
        children->Add(child);
        child->CollectChildren();
    }
}

void PosePart::LogFrameMatrices()
{
    Ref<System::Text::StringBuilder> text = New<System::Text::StringBuilder>();
    Ref<System::Array<Matrix4x4>> matrices = GetElement()->frameMatrices;
    for (int32_t i = 0; i < matrices->get_Length(); ++i)
    {
        const Matrix4x4& m = (*matrices)[i];
        for (int32_t column : {2, 3, 0, 1})
        {
            const RederEngine::Vector4 c = m.GetColumn(column);
            text->Append(System::String::Format(Str("({0}, {1}, {2}, "), Box(c.x), Box(c.y), Box(c.z)));
            text->Append(System::String::Format(Str("{0}) "), Box(c.w)));
        }
        text->Append(u'\n');
    }
    RederEngine::Debug::Log(text->ToString());
}

REDER_CLASS_BEGIN(PosePart, "", "PosePart")
    REDER_FIELD(rig);
    REDER_FIELD(elementIndex);
    REDER_FIELD_ACCESS(blendSource, kFieldPrivate);
    REDER_FIELD_ACCESS(searchKey, kFieldPrivate);
    REDER_FIELD_ACCESS(hasBlendSource, kFieldPrivate);
    REDER_FIELD(depthOffset);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetElement);
    REDER_METHOD(EvaluateUnshifted);
    REDER_METHOD(ClearBlend);
    REDER_METHOD(CaptureBlend);
    REDER_METHOD(CollectChildren);
    REDER_METHOD(LogFrameMatrices);
REDER_CLASS_END()
