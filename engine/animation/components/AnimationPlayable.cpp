#include "engine/animation/components/AnimationPlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/Object.h"
#include "engine/scripting/runtime/ManagedLookup.h"

AnimationPlayable::AnimationPlayable() : Playable(kPlayableKindAnimation) {}

namespace
{
// Calls visit(input, index) for each animation input in index order, skipping the missing ones.
template<class Visit>
void ForEachAnimationInput(Playable& playable, Visit visit)
{
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* source = FindAnimationInput(&playable, i))
            visit(*source, i);
}
} // namespace

void AnimationPlayable::CreateInputResults(dynamic_array<ravidez::AnimationNodeResult*>& results, size_t count, const AnimationBindingContext& context)
{
    results.resize_initialized(count, nullptr);
    const uint32_t flags = context.skipSecondPose ? ravidez::kNodeResultSingleHumanPose : 0;
    for (ravidez::AnimationNodeResult*& result : results)
        if ((result = ravidez::CreateAnimationNodeResult(*context.valueConstant, context.isHumanoid, flags, m_BindingAllocator)) == nullptr)
            FatalErrorString("Out of memory for an animation playable's input results");
}

float HumanScaleOf(const AnimationBindingContext& context)
{
    return context.isHumanoid && context.avatar != nullptr && !context.avatar->m_Human.IsNull() ? context.avatar->m_Human->scale : 1.0f;
}

TransformSlots RootSlotsOf(const AnimationBindingContext& context)
{
    return {context.rootPositionSlot, context.rootRotationSlot, context.rootScaleSlot};
}

TransformSlots MarkedRootSlotsOf(const AnimationBindingContext& context, const ValueArrayMask& mask)
{
    const auto marked = [](int32_t slot, const uint8_t* flags) { return slot != -1 && flags[slot] != 0 ? slot : -1; };
    return {marked(context.rootPositionSlot, mask.m_PositionValues), marked(context.rootRotationSlot, mask.m_QuaternionValues),
            marked(context.rootScaleSlot, mask.m_ScaleValues)};
}

const ValueArray& DefaultValuesOf(const AnimationBindingContext& context, const AnimationPassInput& input)
{
    return input.defaultValues != nullptr ? *input.defaultValues : *context.defaultValues;
}

void AnimationPlayable::ReleaseBindingBlock()
{
    if (m_MemoryAllocated)
        m_BindingAllocator.Reset();
}

AnimationPlayable* FindAnimationInput(Playable* playable, int32_t index)
{
    while (playable != nullptr)
    {
        if (index < 0 || index >= playable->GetInputCount())
            return nullptr;
        const PlayableInput& entry = playable->GetInputEntry(index);
        Playable* source = entry.source;
        if (source == nullptr)
            return nullptr;
        if (source->GetKind() == kPlayableKindAnimation)
            return static_cast<AnimationPlayable*>(source);
        playable = source;
        index = entry.sourcePort;
    }
    return nullptr;
}

Playable* FindTopmostAnimationPlayable(Playable* playable, PlayableKind kind)
{
    Playable* current = playable;
    while (current != nullptr && current->GetOutputCount() <= 1)
    {
        Playable* output = current->GetOutputCount() == 1 ? current->GetOutput(0) : nullptr;
        if (output == nullptr)
            return current->GetKind() == kind ? current : nullptr;
        if (output->GetKind() != kind)
            return current;
        current = output;
    }
    return nullptr;
}

void MarkNeedsRebind(AnimationPlayable& playable)
{
    playable.SetNeedsReallocation();
    Playable* topmost = FindTopmostAnimationPlayable(&playable, kPlayableKindAnimation);
    if (topmost != nullptr && topmost != &playable)
        static_cast<AnimationPlayable*>(topmost)->SetSubtreeNeedsRebind();
}

bool ConnectAnimationInput(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort)
{
    const bool connected = PlayableGraph::Connect(source, destination, sourcePort, destinationPort);
    for (Playable* playable : {source, destination})
        if (playable != nullptr && playable->GetKind() == kPlayableKindAnimation)
            static_cast<AnimationPlayable*>(playable)->ClearTopologyChanged();
    return connected;
}

void RebindPlayableTree(AnimationPlayable& root, const AnimationBindingContext& context, bool full)
{
    if (full || root.NeedsReallocation() || !root.IsMemoryAllocated())
    {
        root.FreeMemory();
        root.AllocateMemory(context);
    }
    root.ClearSubtreeNeedsRebind();
    ForEachAnimationInput(root, [&](AnimationPlayable& input, int32_t) { RebindPlayableTree(input, context, full); });
}

void FreePlayableTree(AnimationPlayable& root)
{
    root.FreeMemory();
    ForEachAnimationInput(root, [](AnimationPlayable& input, int32_t) { FreePlayableTree(input); });
}

void AnimationPlayable::RetainClip(const Object* object)
{
    m_RetainedClip = AssetReference(object != nullptr ? object->GetInstanceID() : 0);
}

void AnimationPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.ProcessRootMotion(context, input, out); });
}

void AnimationPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.ProcessAnimation(context, input, out); });
}

void AnimationPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.CollectClips(clips); });
}

void AnimationPlayable::AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result)
{
    m_TopologyChanged = false;
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.AfterEvaluation(context, result); });
}

void AnimationPlayable::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t index) { source.CollectEventClips(list, weight * GetInputWeight(index)); });
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.CollectControllerPlayables(list); });
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.CollectClipPlayables(list); });
}

void AnimationPlayable::CollectReferencedObjects(GenericSlowGarbageCollector& collector)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { source.CollectReferencedObjects(collector); });
}

void AnimationPlayable::AllocateMemory(const AnimationBindingContext&)
{
    m_MemoryAllocated = true;
    m_NeedsReallocation = false;
}

bool AnimationPlayable::HasTopologyChanged()
{
    // Every input is asked, so each can answer for its own subtree.
    bool changed = m_TopologyChanged;
    ForEachAnimationInput(*this, [&](AnimationPlayable& source, int32_t) { changed = source.HasTopologyChanged() || changed; });
    return changed;
}

bool AnimationPlayable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort)
{
    const bool connected = Playable::ConnectInput(source, inputPort, sourcePort);
    m_TopologyChanged = true;
    return connected;
}

void AnimationPlayable::DisconnectOutput(int32_t index)
{
    Playable::DisconnectOutput(index);
    m_TopologyChanged = true;
}

void AnimationPlayable::Cleanup()
{
    FreeMemory();
    Playable::Cleanup();
}

ManagedClass* AnimationScriptClass(const char* name)
{
    return FindManagedClass("RederEngine.AnimationModule.dll", "RederEngine.Animations", name);
}
