#include "engine/animation/components/AnimationLayerMixerPlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

AnimationLayerMixerPlayable* AnimationLayerMixerPlayable::Create(PlayableGraph& graph, int32_t inputCount)
{
    AnimationLayerMixerPlayable* playable = graph.CreatePlayableOfType<AnimationLayerMixerPlayable>();
    playable->SetInputCount(inputCount);
    return playable;
}

void AnimationLayerMixerPlayable::SyncLayers()
{
    if (m_Layers.size() == size_t(GetInputCount()))
        return;
    m_Layers.resize_initialized(size_t(GetInputCount()), AnimationLayer());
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

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].additive = additive;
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
    CreateInputResults(m_Results, m_Layers.size(), *context.valueConstant);
    if (m_ValuesBelow == nullptr)
        FatalErrorString("Out of memory for an animation layer mixer's results");
}

void AnimationLayerMixerPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Results.clear();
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
            (source->*pass)(context, single, out);
        }
        return;
    }
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (m_Layers.empty() || m_ValuesBelow == nullptr || m_Results.size() < m_Layers.size())
        return;
    const ValueArray& defaults = input.defaultValues != nullptr ? *input.defaultValues : *context.defaultValues;
    ValueArrayCopy(defaults, *m_ValuesBelow);
    const bool blendMotion = pass == &AnimationPlayable::ProcessRootMotion && input.rootMotionRequested && result.m_Motion != nullptr;
    const HumanPoseMask mask = input.bodyMask != nullptr ? *input.bodyMask : FullHumanPoseMask();
    if (blendMotion)
        ResetNodeMotion(result);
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
        layerInput.valuesBelow = m_ValuesBelow;
        AnimationResultHolder holder{m_Results[i], 0, 0};
        SetValueArrayMask(*holder.result->m_ValuesMask, 0);
        (source->*pass)(context, layerInput, holder);
        ValueArrayLayerBlend(defaults, *holder.result->m_Values, *holder.result->m_ValuesMask, m_Layers[i].additive, *result.m_Values,
                             *result.m_ValuesMask, weight);
        // Additive layers move no root.
        if (blendMotion && holder.result->m_MotionValid != 0 && !m_Layers[i].additive)
        {
            BlendRootMotionResult(*result.m_Motion, *holder.result->m_Motion, context.isHumanoid, mask, weight);
            result.m_MotionValid = 1;
        }
        out.footIKRequested |= holder.footIKRequested;
        out.secondRequest |= holder.secondRequest;
    }
}

void AnimationLayerMixerPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (AnimationPlayable* source = FindAnimationInput(this, int32_t(i)))
            if (m_Layers[i].weight > 0.0f)
                source->CollectEventClips(list, GetInputWeight(int32_t(i)) * weight);
}
