#include "engine/animation/components/AnimationLayerMixerPlayable.h"

#include <algorithm>

#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"

AnimationLayerMixerPlayable* AnimationLayerMixerPlayable::Create(PlayableGraph& graph, int32_t inputCount)
{
    AnimationLayerMixerPlayable* playable = graph.CreatePlayableOfType<AnimationLayerMixerPlayable>();
    playable->SetInputCount(inputCount);
    return playable;
}

void AnimationLayerMixerPlayable::SyncLayers()
{
    const size_t count = size_t(std::max(GetInputCount(), 0));
    if (m_Layers.size() == count)
        return;
    // Layers that go stop following their masks.
    dynamic_array<const AvatarMask*> dropped(kMemTempAlloc);
    for (size_t i = count; i < m_Layers.size(); ++i)
        dropped.push_back(m_Layers[i].source);
    m_Layers.resize_initialized(count, AnimationLayer());
    for (const AvatarMask* mask : dropped)
        ReleaseMaskSource(mask);
    MarkNeedsRebind(*this);
}

void AnimationLayerMixerPlayable::SetInputCount(int32_t count, System::Exception** exception)
{
    AnimationPlayable::SetInputCount(count, exception);
    SyncLayers();
}

void AnimationLayerMixerPlayable::SetInputWeight(int32_t index, float weight)
{
    SyncLayers();
    AnimationPlayable::SetInputWeight(index, weight);
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].weight = GetInputWeight(index);
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort)
{
    const bool connected = AnimationPlayable::ConnectInput(source, inputPort, sourcePort);
    if (connected)
        SyncLayers();
    return connected;
}

void AnimationLayerMixerPlayable::SetLayerWeight(int32_t index, float weight)
{
    SyncLayers();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].weight = weight;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].additive = additive;
}

void AnimationLayerMixerPlayable::SetLayerMasks(int32_t index, const HumanPoseMask& bodyMask, const dynamic_array<LayerMaskEntry>& skeletonMask)
{
    SyncLayers();
    if (index < 0 || size_t(index) >= m_Layers.size())
        return;
    const AvatarMask* previous = m_Layers[size_t(index)].source;
    m_Layers[size_t(index)].source = nullptr;
    ReleaseMaskSource(previous);
    m_Layers[size_t(index)].bodyMask = bodyMask;
    m_Layers[size_t(index)].skeletonMask = skeletonMask;
    MarkNeedsRebind(*this);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    for (const AnimationLayer& layer : m_Layers)
        if (layer.source != nullptr)
            const_cast<AvatarMask*>(layer.source)->RemoveUser(this);
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(int32_t index, const AvatarMask& mask)
{
    SyncLayers();
    if (index < 0 || size_t(index) >= m_Layers.size())
        return;
    const AvatarMask* previous = m_Layers[size_t(index)].source;
    m_Layers[size_t(index)].source = &mask;
    if (previous != &mask)
        ReleaseMaskSource(previous);
    const_cast<AvatarMask&>(mask).AddUser(this, &AnimationLayerMixerPlayable::OnAvatarMaskChanged);
    CopyAvatarMask(size_t(index), mask);
}

void AnimationLayerMixerPlayable::CopyAvatarMask(size_t index, const AvatarMask& mask)
{
    dynamic_array<LayerMaskEntry> entries(kMemTempAlloc);
    ravidez::memory::HeapAllocator scratch(kMemTempAlloc);
    if (ravidez::SkeletonMask* skeleton = mask.CreateSkeletonMask(scratch))
    {
        for (int32_t i = 0; i < skeleton->count; ++i)
            entries.push_back({skeleton->elements[i].m_PathHash, skeleton->elements[i].m_Weight});
        ravidez::DestroySkeletonMask(skeleton, scratch);
    }
    AnimationLayer& layer = m_Layers[index];
    layer.bodyMask = mask.GetHumanPoseMask();
    layer.skeletonMask = entries;
    MarkNeedsRebind(*this);
}

void AnimationLayerMixerPlayable::ReleaseMaskSource(const AvatarMask* mask)
{
    if (mask == nullptr)
        return;
    for (const AnimationLayer& layer : m_Layers)
        if (layer.source == mask)
            return;
    const_cast<AvatarMask*>(mask)->RemoveUser(this);
}

void AnimationLayerMixerPlayable::OnAvatarMaskChanged(void* user, const AvatarMask& mask, bool goingAway)
{
    AnimationLayerMixerPlayable& mixer = *static_cast<AnimationLayerMixerPlayable*>(user);
    for (size_t i = 0; i < mixer.m_Layers.size(); ++i)
    {
        AnimationLayer& layer = mixer.m_Layers[i];
        if (layer.source != &mask)
            continue;
        if (!goingAway)
        {
            mixer.CopyAvatarMask(i, mask);
            continue;
        }
        layer.source = nullptr;
        layer.bodyMask = FullHumanPoseMask();
        layer.skeletonMask.clear();
        MarkNeedsRebind(mixer);
    }
    if (goingAway)
        const_cast<AvatarMask&>(mask).RemoveUser(user);
}

namespace
{
// The root (path 0) is in the mask when any path is.
bool PathAllowed(const dynamic_array<LayerMaskEntry>& mask, uint32_t path)
{
    for (const LayerMaskEntry& entry : mask)
        if (entry.weight > 0.0f && (entry.pathHash == path || path == 0))
            return true;
    return false;
}
} // namespace

void AnimationLayerMixerPlayable::BuildLayerMask(const AnimationBindingContext& context, const AnimationLayer& layer, ValueArrayMask& mask) const
{
    SetValueArrayMask(mask, 1);
    if (layer.skeletonMask.empty())
        return;
    const ValueArrayConstant& constant = *context.valueConstant;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        const ValueConstant& value = constant.m_ValueArray[i];
        const uint8_t allowed = PathAllowed(layer.skeletonMask, value.m_ID) ? 1 : 0;
        if (value.m_Type == kValuePosition && value.m_Index < mask.m_PositionCount)
            mask.m_PositionValues[value.m_Index] = allowed;
        else if (value.m_Type == kValueQuaternion && value.m_Index < mask.m_QuaternionCount)
            mask.m_QuaternionValues[value.m_Index] = allowed;
        else if (value.m_Type == kValueScale && value.m_Index < mask.m_ScaleCount)
            mask.m_ScaleValues[value.m_Index] = allowed;
    }
    // Integers by the paths of their bindings: the discrete ones, then the object references.
    for (uint64_t k = 0; k < context.discreteBindingCount && k < mask.m_IntCount; ++k)
        mask.m_IntValues[k] = PathAllowed(layer.skeletonMask, context.discreteBindings[k].path) ? 1 : 0;
    for (uint64_t k = 0; k < context.objectReferenceBindingCount && context.discreteBindingCount + k < mask.m_IntCount; ++k)
        mask.m_IntValues[context.discreteBindingCount + k] = PathAllowed(layer.skeletonMask, context.objectReferenceBindings[k].path) ? 1 : 0;
}

const AnimationLayer* AnimationLayerMixerPlayable::GetLayer(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Layers.size() ? &m_Layers[size_t(index)] : nullptr;
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    AnimationPlayable::AllocateMemory(context);
    SyncLayers();
    if (context.valueConstant == nullptr)
        return;
    ravidez::memory::BlockAllocator& allocator = GetBindingAllocator();
    m_ValuesBelow = CreateValueArray(*context.valueConstant, allocator);
    CreateInputResults(m_Results, m_Layers.size(), context);
    m_LayerMasks.resize_initialized(m_Layers.size(), nullptr);
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        if ((m_LayerMasks[i] = CreateValueArrayMask(*context.valueConstant, allocator)) == nullptr)
            FatalErrorString("Out of memory for an animation layer mixer's masks");
        BuildLayerMask(context, m_Layers[i], *m_LayerMasks[i]);
    }
    if (m_ValuesBelow == nullptr)
        FatalErrorString("Out of memory for an animation layer mixer's results");
}

void AnimationLayerMixerPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Results.clear();
    m_LayerMasks.clear();
    m_ValuesBelow = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationLayerMixerPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, &AnimationPlayable::ProcessRootMotion);
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, &AnimationPlayable::ProcessAnimation);
}

void AnimationLayerMixerPlayable::Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, Pass pass)
{
    ravidez::AnimationNodeResult& result = *out.result;
    SyncLayers();
    if (m_Layers.size() == 1 && !m_Layers[0].additive)
    {
        if (AnimationPlayable* source = FindAnimationInput(this, 0))
        {
            AnimationPassInput single = input;
            single.additive = false;
            single.bodyMask = &m_Layers[0].bodyMask;
            (source->*pass)(context, single, out);
            if (!m_LayerMasks.empty())
                ValueArrayMaskAnd(*m_LayerMasks[0], *result.m_ValuesMask);
        }
        return;
    }
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (m_Layers.empty() || m_ValuesBelow == nullptr || m_Results.size() < m_Layers.size() || m_LayerMasks.size() < m_Layers.size())
        return;
    const ValueArray& defaults = input.defaultValues != nullptr ? *input.defaultValues : *context.defaultValues;
    ValueArrayCopy(defaults, *m_ValuesBelow);
    const bool blendMotion = pass == &AnimationPlayable::ProcessRootMotion && input.rootMotionRequested && result.m_Motion != nullptr;
    if (blendMotion)
        ResetNodeMotion(result);
    const bool blendPoses = pass == &AnimationPlayable::ProcessAnimation && context.isHumanoid;
    if (blendPoses)
        ResetNodeHumanPoses(result);
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        const float weight = GetInputWeight(int32_t(i));
        AnimationPlayable* source = FindAnimationInput(this, int32_t(i));
        if (weight <= 0.0f || source == nullptr)
            continue;
        // A layer sees everything below it as its lower values.
        ValueArrayMaskedCopy(*result.m_Values, *m_ValuesBelow, *result.m_ValuesMask);
        AnimationPassInput layerInput = input;
        layerInput.additive = m_Layers[i].additive;
        layerInput.bodyMask = &m_Layers[i].bodyMask;
        layerInput.valuesBelow = m_ValuesBelow;
        AnimationResultHolder holder{m_Results[i], 0, 0};
        SetValueArrayMask(*holder.result->m_ValuesMask, 0);
        (source->*pass)(context, layerInput, holder);
        ValueArrayMaskAnd(*m_LayerMasks[i], *holder.result->m_ValuesMask);
        ValueArrayLayerBlend(defaults, *holder.result->m_Values, *holder.result->m_ValuesMask, m_Layers[i].additive, *result.m_Values,
                             *result.m_ValuesMask, weight);
        // Additive layers, and masked ones above the first (no avatar root bone here), move no root.
        const bool affectsRoot = i == 0 || m_Layers[i].skeletonMask.empty();
        if (blendMotion && holder.result->m_MotionValid != 0 && !m_Layers[i].additive && affectsRoot)
        {
            BlendRootMotionResult(*result.m_Motion, *holder.result->m_Motion, context.isHumanoid, m_Layers[i].bodyMask, weight);
            result.m_MotionValid = 1;
        }
        if (blendPoses)
            BlendLayerPose(*holder.result, m_Layers[i], weight, result);
        out.footIKRequested |= holder.footIKRequested;
        out.secondRequest |= holder.secondRequest;
    }
}

// Over the layers below within the layer's body mask: added when additive, else overriding by the
// weight; the second pose only when the mask holds the body root.
void AnimationLayerMixerPlayable::BlendLayerPose(const ravidez::AnimationNodeResult& layer, const AnimationLayer& settings, float weight,
                                                 ravidez::AnimationNodeResult& result)
{
    if (layer.m_HumanPoseValid == 0)
        return;
    result.m_HumanPoseValid = 1;
    const auto blend = [&](HumanPose* destination, const HumanPose* source) {
        if (destination == nullptr || source == nullptr)
            return;
        if (settings.additive)
            AddHumanPoseMasked(*destination, *source, settings.bodyMask, weight);
        else
            BlendHumanPoseMasked(*destination, *source, settings.bodyMask, weight);
    };
    blend(result.m_HumanPose, layer.m_HumanPose);
    if (settings.bodyMask.Test(0))
        blend(result.m_HumanPoseB, layer.m_HumanPoseB);
}

void AnimationLayerMixerPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (AnimationPlayable* source = FindAnimationInput(this, int32_t(i)))
            if (m_Layers[i].weight > 0.0f)
                source->CollectEventClips(list, GetInputWeight(int32_t(i)) * weight);
}
