#include "engine/animation/components/AnimationLayerMixerPlayable.h"

#include <algorithm>

#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

#include <utility>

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

const ravidez::AnimationNodeResult* AnimationLayerMixerPlayable::GetLayerResult(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Results.size() ? m_Results[size_t(index)] : nullptr;
}

// Layer 0 and unmasked layers move the root; a masked one only when it keeps the avatar's
// root-motion bone (a humanoid's root belongs to its body mask instead).
bool AnimationLayerMixerPlayable::LayerAffectsRoot(const AnimationBindingContext& context, const AnimationLayer& layer, size_t index)
{
    if (index == 0 || layer.skeletonMask.empty())
        return true;
    const ravidez::AvatarConstant* avatar = context.avatar;
    if (avatar == nullptr || !avatar->m_Human.IsNull() || avatar->m_RootMotionBoneIndex < 0 || avatar->m_AvatarSkeleton.IsNull())
        return false;
    const ravidez::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    if (avatar->m_RootMotionBoneIndex >= skeleton.nodeCount)
        return false;
    const uint32_t rootPath = skeleton.nodeIds[avatar->m_RootMotionBoneIndex];
    for (const LayerMaskEntry& entry : layer.skeletonMask)
        if (entry.pathHash == rootPath)
            return entry.weight > 0.0f;
    return false;
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    if (IsMemoryAllocated())
        return;
    AnimationPlayable::AllocateMemory(context);
    SyncLayers();
    if (context.valueConstant == nullptr)
        return;
    ravidez::memory::BlockAllocator& allocator = GetBindingAllocator();
    m_DefaultValues = CreateValueArray(*context.valueConstant, allocator);
    if (m_DefaultValues == nullptr)
        FatalErrorString("Out of memory for an animation layer mixer's results");
    CreateInputResults(m_Results, m_Layers.size(), context);
    m_LayerMasks.resize_initialized(m_Layers.size(), nullptr);
    m_AffectsRoot.resize_initialized(m_Layers.size(), 0);
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        ValueArrayCopy(*context.defaultValues, *m_Results[i]->m_Values);
        if ((m_LayerMasks[i] = CreateValueArrayMask(*context.valueConstant, allocator)) == nullptr)
            FatalErrorString("Out of memory for an animation layer mixer's masks");
        BuildLayerMask(context, m_Layers[i], *m_LayerMasks[i]);
        m_AffectsRoot[i] = LayerAffectsRoot(context, m_Layers[i], i) ? 1 : 0;
    }
}

void AnimationLayerMixerPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Results.clear();
    m_LayerMasks.clear();
    m_AffectsRoot.clear();
    m_DefaultValues = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationLayerMixerPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, true);
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, false);
}

void AnimationLayerMixerPlayable::Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, bool rootPass)
{
    SyncLayers();
    if (m_Layers.size() == 1 && !m_Layers[0].additive)
    {
        EvaluateSingleLayer(context, input, out, rootPass);
        return;
    }
    ravidez::AnimationNodeResult& result = *out.result;
    if (rootPass)
        ResetNodeMotion(result);
    else
        ResetNodeHumanPoses(result);
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (m_Layers.empty() || m_DefaultValues == nullptr || m_Results.size() < m_Layers.size() || m_LayerMasks.size() < m_Layers.size())
        return;
    ValueArrayCopy(*result.m_Values, *m_DefaultValues);
    const Pass pass = rootPass ? &AnimationPlayable::ProcessRootMotion : &AnimationPlayable::ProcessAnimation;
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        const float weight = GetInputWeight(int32_t(i));
        AnimationPlayable* source = weight > 0.0f ? FindAnimationInput(this, int32_t(i)) : nullptr;
        if (source == nullptr || source->GetDelay() > 0.0)
            continue;
        AnimationPassInput layerInput = input;
        layerInput.additive = m_Layers[i].additive;
        layerInput.bodyMask = &m_Layers[i].bodyMask;
        layerInput.valuesBelow = m_DefaultValues;
        // A layer sees everything below it as its lower values.
        ValueArrayMaskedCopy(*result.m_Values, *m_DefaultValues, *result.m_ValuesMask);
        AnimationResultHolder holder{m_Results[i], 0, 0};
        SetValueArrayMask(*holder.result->m_ValuesMask, 0);
        (source->*pass)(context, layerInput, holder);
        if (rootPass)
            BlendRootPassLayer(context, layerInput, i, weight, result);
        else
            BlendValuePassLayer(context, layerInput, holder, i, weight, out);
    }
}

// The lone layer evaluates straight into the mixer's result over the values it last produced;
// its own result keeps a copy for the pose playables.
void AnimationLayerMixerPlayable::EvaluateSingleLayer(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out,
                                                      bool rootPass)
{
    AnimationPlayable* source = FindAnimationInput(this, 0);
    if (source == nullptr)
        return;
    AnimationPassInput single = input;
    single.additive = false;
    single.bodyMask = &m_Layers[0].bodyMask;
    if (!m_Results.empty())
        single.valuesBelow = m_Results[0]->m_Values;
    if (rootPass)
        source->ProcessRootMotion(context, single, out);
    else
        source->ProcessAnimation(context, single, out);
    if (!m_Results.empty() && !m_LayerMasks.empty())
        PostSingle(context, single, *out.result, rootPass);
}

void AnimationLayerMixerPlayable::PostSingle(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result,
                                             bool rootPass)
{
    ravidez::AnimationNodeResult& layer = *m_Results[0];
    ValueArrayMask& mask = *result.m_ValuesMask;
    if (rootPass)
    {
        if (input.rootMotionRequested)
            CopyNodeMotion(result, layer, context.isHumanoid, m_Layers[0].bodyMask);
        if (!context.hasRootTransformValues && !input.needsGenericValues)
            return;
        ValueArrayMaskAnd(*m_LayerMasks[0], mask);
        if (input.needsGenericValues)
        {
            ValueArrayCopy(*result.m_Values, *layer.m_Values);
            CopyValueArrayMask(mask, *layer.m_ValuesMask);
            return;
        }
        XformCopy(RootSlotsOf(context), *result.m_Values, *layer.m_Values);
        CopyXformMask(RootSlotsOf(context), mask, *layer.m_ValuesMask);
        return;
    }
    ValueArrayMaskAnd(*m_LayerMasks[0], mask);
    ValueArrayMaskedCopy(*result.m_Values, *layer.m_Values, mask);
    CopyValueArrayMask(mask, *layer.m_ValuesMask);
    if (!context.isHumanoid)
        return;
    for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
        if (pose != nullptr)
            ResetHumanPoseOutsideMask(*pose, m_Layers[0].bodyMask);
    CopyNodeHumanPoses(result, layer, FullHumanPoseMask());
    layer.m_HumanPoseValid = result.m_HumanPoseValid;
}

void AnimationLayerMixerPlayable::BlendRootPassLayer(const AnimationBindingContext& context, const AnimationPassInput& layerInput, size_t layer, float weight,
                                                     ravidez::AnimationNodeResult& result)
{
    ravidez::AnimationNodeResult& r = *m_Results[layer];
    const AnimationLayer& settings = m_Layers[layer];
    const bool affectsRoot = m_AffectsRoot[layer] != 0;
    if (context.hasRootTransformValues || layerInput.needsGenericValues)
        ValueArrayMaskAnd(*m_LayerMasks[layer], *r.m_ValuesMask);
    const TransformSlots marked = MarkedRootSlotsOf(context, *r.m_ValuesMask);
    if (layerInput.needsGenericValues)
    {
        // The root values blend on their own terms below.
        if (context.hasRootTransformValues)
            SetXformMask(RootSlotsOf(context), *r.m_ValuesMask, 0);
        ValueArrayLayerBlend(DefaultValuesOf(context, layerInput), *r.m_Values, *r.m_ValuesMask, settings.additive, *result.m_Values, *result.m_ValuesMask, weight);
    }
    // An absolute-root pass takes the root only from the layers that move it.
    const bool rootAllowed = !layerInput.absoluteRootPass || (context.isHumanoid ? settings.bodyMask.Test(kMaskRootBit) && affectsRoot : affectsRoot);
    if (context.hasRootTransformValues && rootAllowed)
        XformLayerBlend(marked, DefaultValuesOf(context, layerInput), *r.m_Values, settings.additive, *result.m_Values, *result.m_ValuesMask, weight);
    if (r.m_MotionValid == 0)
        return;
    if (layerInput.rootMotionRequested && !settings.additive && affectsRoot && result.m_Motion != nullptr && r.m_Motion != nullptr)
        BlendRootMotionResult(*result.m_Motion, *r.m_Motion, context.isHumanoid, settings.bodyMask, weight);
    result.m_MotionValid |= r.m_MotionValid;
}

void AnimationLayerMixerPlayable::BlendValuePassLayer(const AnimationBindingContext& context, const AnimationPassInput& layerInput,
                                                      const AnimationResultHolder& holder, size_t layer, float weight, AnimationResultHolder& out)
{
    ravidez::AnimationNodeResult& r = *m_Results[layer];
    ravidez::AnimationNodeResult& result = *out.result;
    ValueArrayMaskAnd(*m_LayerMasks[layer], *r.m_ValuesMask);
    ValueArrayLayerBlend(DefaultValuesOf(context, layerInput), *r.m_Values, *r.m_ValuesMask, m_Layers[layer].additive, *result.m_Values, *result.m_ValuesMask,
                         weight);
    if (!context.isHumanoid)
        return;
    out.footIKRequested |= holder.footIKRequested;
    out.secondRequest |= holder.secondRequest;
    BlendLayerPose(context, r, m_Layers[layer], weight, result);
}

// Over the layers below within the layer's body mask: added when additive, else overriding by the
// weight; the second pose only when the mask holds the body root. Fingers of a hand the avatar
// lacks are left out.
void AnimationLayerMixerPlayable::BlendLayerPose(const AnimationBindingContext& context, const ravidez::AnimationNodeResult& layer,
                                                 const AnimationLayer& settings, float weight, ravidez::AnimationNodeResult& result)
{
    if (layer.m_HumanPoseValid == 0)
        return;
    result.m_HumanPoseValid = 1;
    HumanPoseMask mask = settings.bodyMask;
    const ravidez::HumanConstant* human = context.avatar != nullptr ? context.avatar->m_Human.Get() : nullptr;
    for (const auto& [bit, present] : {std::pair{kMaskLeftHandBit, human != nullptr && human->hasLeftHand},
                                       std::pair{kMaskRightHandBit, human != nullptr && human->hasRightHand}})
        if (!present)
            mask.words[bit / 32] &= ~(1u << (bit % 32));
    const auto blend = [&](HumanPose* destination, const HumanPose* source) {
        if (destination == nullptr || source == nullptr)
            return;
        if (settings.additive)
            AddHumanPoseMasked(*destination, *source, mask, weight);
        else
            BlendHumanPoseMasked(*destination, *source, mask, weight);
    };
    blend(result.m_HumanPose, layer.m_HumanPose);
    if (mask.Test(kMaskRootBit))
        blend(result.m_HumanPoseB, layer.m_HumanPoseB);
}

void AnimationLayerMixerPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (AnimationPlayable* source = FindAnimationInput(this, int32_t(i)))
            if (m_Layers[i].weight > 0.0f)
                source->CollectEventClips(list, GetInputWeight(int32_t(i)) * weight);
}
