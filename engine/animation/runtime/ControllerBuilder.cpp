#include "engine/animation/runtime/ControllerBuilder.h"

#include <algorithm>
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"

namespace
{
template<class T>
T* Carve(RuntimeBaseAllocator& allocator, uint32_t count, uint64_t alignment = 8)
{
    T* elements = allocator.ConstructArray<T>(std::max(count, 1u), alignment);
    if (elements == nullptr)
        FatalErrorString("Out of memory for a controller");
    return elements;
}

bool FindParameter(const ControllerDescription& description, const std::string& name, uint32_t& kind)
{
    for (const ControllerParameterDescription& parameter : description.parameters)
        if (parameter.name == name)
        {
            kind = parameter.kind;
            return true;
        }
    return false;
}

ConditionConstant* BuildCondition(const ControllerConditionDescription& description, RuntimeBaseAllocator& allocator)
{
    ConditionConstant* condition = CreateControllerRecord<ConditionConstant>(allocator);
    condition->m_ConditionMode = description.mode;
    condition->m_EventID = ControllerNameHash(description.parameter);
    condition->m_EventThreshold = description.threshold;
    return condition;
}

TransitionConstant* BuildTransition(const ControllerTransitionDescription& description, const std::string& destination, RuntimeBaseAllocator& allocator)
{
    TransitionConstant* transition = CreateControllerRecord<TransitionConstant>(allocator);
    transition->m_ConditionConstantCount = uint32_t(description.conditions.size());
    transition->m_ConditionConstantArray = Carve<OffsetPtr<ConditionConstant>>(allocator, transition->m_ConditionConstantCount);
    for (uint32_t i = 0; i < transition->m_ConditionConstantCount; ++i)
        transition->m_ConditionConstantArray[i] = BuildCondition(description.conditions[i], allocator);
    transition->m_DestinationState = description.to;
    transition->m_FullPathID = ControllerNameHash(destination);
    transition->m_TransitionDuration = description.duration;
    transition->m_TransitionOffset = description.offset;
    transition->m_ExitTime = description.exitTime;
    transition->m_HasExitTime = description.hasExitTime;
    transition->m_HasFixedDuration = description.fixedDuration;
    transition->m_InterruptionSource = description.interruptionSource;
    transition->m_CanTransitionToSelf = description.canTransitionToSelf;
    return transition;
}

BlendTreeNodeConstant* BuildLeaf(int32_t clip, RuntimeBaseAllocator& allocator)
{
    BlendTreeNodeConstant* leaf = Carve<BlendTreeNodeConstant>(allocator, 1);
    leaf->m_ClipID = uint32_t(clip);
    leaf->m_Duration = 1.0f;
    return leaf;
}

// A root 1D node over one leaf per clip.
BlendTreeConstant* BuildBlendTree(const ControllerStateDescription& description, RuntimeBaseAllocator& allocator)
{
    const uint32_t children = uint32_t(description.blendClips.size());
    BlendTreeConstant* tree = CreateControllerRecord<BlendTreeConstant>(allocator);
    tree->m_NodeCount = children + 1;
    tree->m_NodeArray = Carve<OffsetPtr<BlendTreeNodeConstant>>(allocator, children + 1);
    BlendTreeNodeConstant* root = Carve<BlendTreeNodeConstant>(allocator, 1);
    root->m_BlendType = kBlendTree1D;
    root->m_BlendEventID = ControllerNameHash(description.blendParameter);
    root->m_ChildCount = children;
    root->m_ChildIndices = Carve<uint32_t>(allocator, children, 4);
    Blend1dDataConstant* data = Carve<Blend1dDataConstant>(allocator, 1);
    data->m_ChildCount = children;
    data->m_ChildThresholdArray = Carve<float>(allocator, children, 4);
    root->m_Blend1dData = data;
    tree->m_NodeArray[0] = root;
    for (uint32_t i = 0; i < children; ++i)
    {
        root->m_ChildIndices[i] = i + 1;
        data->m_ChildThresholdArray[i] = i < description.blendThresholds.size() ? description.blendThresholds[i] : float(i);
        tree->m_NodeArray[i + 1] = BuildLeaf(description.blendClips[i], allocator);
    }
    return tree;
}

BlendTreeConstant* BuildClipTree(const ControllerStateDescription& description, RuntimeBaseAllocator& allocator)
{
    if (!description.blendClips.empty())
        return BuildBlendTree(description, allocator);
    BlendTreeConstant* tree = CreateControllerRecord<BlendTreeConstant>(allocator);
    tree->m_NodeCount = 1;
    tree->m_NodeArray = Carve<OffsetPtr<BlendTreeNodeConstant>>(allocator, 1);
    tree->m_NodeArray[0] = BuildLeaf(description.clip, allocator);
    return tree;
}

StateConstant* BuildState(const ControllerLayerDescription& layer, uint32_t index, RuntimeBaseAllocator& allocator)
{
    const ControllerStateDescription& description = layer.states[index];
    StateConstant* state = CreateControllerRecord<StateConstant>(allocator);
    state->m_NameID = ControllerNameHash(description.name);
    state->m_PathID = state->m_FullPathID = ControllerNameHash(layer.name + "." + description.name);
    state->m_Speed = description.speed;
    state->m_Loop = description.loop;
    state->m_WriteDefaultValues = description.writeDefaults;
    state->m_Mirror = description.mirror;
    state->m_IKOnFeet = description.ikOnFeet;
    state->m_TagID = description.tag.empty() ? 0 : ControllerNameHash(description.tag);
    state->m_TimeParamID = description.timeParameter.empty() ? 0 : ControllerNameHash(description.timeParameter);
    state->m_BlendTreeConstantIndexCount = 1;
    state->m_BlendTreeConstantIndexArray = Carve<int32_t>(allocator, 1, 4);
    const bool motion = description.clip >= 0 || !description.blendClips.empty();
    state->m_BlendTreeConstantIndexArray[0] = motion ? 0 : -1;
    if (motion)
    {
        state->m_BlendTreeCount = 1;
        state->m_BlendTreeConstantArray = Carve<OffsetPtr<BlendTreeConstant>>(allocator, 1);
        state->m_BlendTreeConstantArray[0] = BuildClipTree(description, allocator);
    }
    uint32_t count = 0;
    for (const ControllerTransitionDescription& transition : layer.transitions)
        count += transition.from == int32_t(index) ? 1 : 0;
    state->m_TransitionConstantCount = count;
    state->m_TransitionConstantArray = Carve<OffsetPtr<TransitionConstant>>(allocator, count);
    uint32_t k = 0;
    for (const ControllerTransitionDescription& transition : layer.transitions)
        if (transition.from == int32_t(index))
            state->m_TransitionConstantArray[k++] = BuildTransition(transition, layer.name + "." + layer.states[transition.to].name, allocator);
    return state;
}

StateMachineConstant* BuildStateMachine(const ControllerLayerDescription& layer, RuntimeBaseAllocator& allocator)
{
    StateMachineConstant* machine = CreateControllerRecord<StateMachineConstant>(allocator);
    machine->m_SynchronizedLayerCount = 1;
    machine->m_DefaultState = layer.defaultState;
    machine->m_StateConstantCount = uint32_t(layer.states.size());
    machine->m_StateConstantArray = Carve<OffsetPtr<StateConstant>>(allocator, machine->m_StateConstantCount);
    for (uint32_t i = 0; i < machine->m_StateConstantCount; ++i)
        machine->m_StateConstantArray[i] = BuildState(layer, i, allocator);
    uint32_t any = 0;
    for (const ControllerTransitionDescription& transition : layer.transitions)
        any += transition.from < 0 ? 1 : 0;
    machine->m_AnyStateTransitionConstantCount = any;
    machine->m_AnyStateTransitionConstantArray = Carve<OffsetPtr<TransitionConstant>>(allocator, any);
    uint32_t k = 0;
    for (const ControllerTransitionDescription& transition : layer.transitions)
        if (transition.from < 0)
            machine->m_AnyStateTransitionConstantArray[k++] = BuildTransition(transition, layer.name + "." + layer.states[transition.to].name, allocator);
    return machine;
}

void BuildParameters(const ControllerDescription& description, ControllerConstant& constant, RuntimeBaseAllocator& allocator)
{
    const uint32_t count = uint32_t(description.parameters.size());
    ValueArrayConstant* values = Carve<ValueArrayConstant>(allocator, 1);
    values->m_Count = count;
    ValueConstant* entries = Carve<ValueConstant>(allocator, count, 4);
    uint32_t floats = 0, ints = 0, bools = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t kind = description.parameters[i].kind;
        const uint32_t slot = kind == kValueFloat ? floats++ : kind == kValueInt ? ints++ : bools++;
        entries[i] = {ControllerNameHash(description.parameters[i].name), kind, slot};
    }
    values->m_ValueArray = entries;
    constant.m_Values = values;
    ValueArray* defaults = CreateValueArray(*values, allocator);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ControllerParameterDescription& parameter = description.parameters[i];
        const uint32_t slot = entries[i].m_Index;
        if (parameter.kind == kValueFloat)
            defaults->m_FloatValues[slot] = parameter.defaultValue;
        else if (parameter.kind == kValueInt)
            defaults->m_IntValues[slot] = int32_t(parameter.defaultValue);
        else
            defaults->m_BoolValues[slot] = parameter.defaultValue != 0.0f;
    }
    constant.m_DefaultValues = defaults;
}
} // namespace

uint32_t ControllerNameHash(const std::string& name)
{
    return name.empty() ? 0 : ComputeCrc32(std::string_view(name));
}

bool CheckControllerDescription(const ControllerDescription& description, uint32_t clipCount, std::string* reason)
{
    auto fail = [reason](const std::string& text) {
        if (reason != nullptr)
            *reason = text;
        return false;
    };
    for (const ControllerParameterDescription& parameter : description.parameters)
        if (parameter.kind != kValueFloat && parameter.kind != kValueInt && parameter.kind != kValueBool && parameter.kind != kValueTrigger)
            return fail("parameter '" + parameter.name + "' has an unknown kind");
    if (description.layers.empty())
        return fail("the controller has no layer");
    for (const ControllerLayerDescription& layer : description.layers)
    {
        if (layer.states.empty() || layer.defaultState >= layer.states.size())
            return fail("layer '" + layer.name + "' has no default state");
        for (const ControllerStateDescription& state : layer.states)
        {
            if (state.clip >= int32_t(clipCount))
                return fail("state '" + state.name + "' plays a clip past the clip list");
            for (int32_t clip : state.blendClips)
                if (clip < 0 || clip >= int32_t(clipCount))
                    return fail("state '" + state.name + "' blends a clip past the clip list");
            uint32_t kind = 0;
            if (!state.timeParameter.empty() && (!FindParameter(description, state.timeParameter, kind) || kind != kValueFloat))
                return fail("state '" + state.name + "' takes its time from '" + state.timeParameter + "', which is no float parameter");
        }
        for (const ControllerTransitionDescription& transition : layer.transitions)
        {
            if (transition.from >= int32_t(layer.states.size()) || transition.to >= layer.states.size())
                return fail("a transition of layer '" + layer.name + "' names a missing state");
            for (const ControllerConditionDescription& condition : transition.conditions)
            {
                uint32_t kind = 0;
                if (!FindParameter(description, condition.parameter, kind))
                    return fail("a condition names the missing parameter '" + condition.parameter + "'");
            }
        }
    }
    return true;
}

ControllerConstant* BuildControllerConstant(const ControllerDescription& description, RuntimeBaseAllocator& allocator)
{
    ControllerConstant* constant = CreateControllerRecord<ControllerConstant>(allocator);
    const uint32_t layers = uint32_t(description.layers.size());
    constant->m_LayerCount = constant->m_StateMachineCount = layers;
    constant->m_LayerArray = Carve<OffsetPtr<LayerConstant>>(allocator, layers);
    constant->m_StateMachineArray = Carve<OffsetPtr<StateMachineConstant>>(allocator, layers);
    for (uint32_t i = 0; i < layers; ++i)
    {
        const ControllerLayerDescription& layer = description.layers[i];
        LayerConstant* record = CreateControllerRecord<LayerConstant>(allocator);
        record->m_StateMachineIndex = i;
        record->m_DefaultWeight = layer.weight;
        record->m_LayerBlendingMode = layer.additive ? 1 : 0;
        record->m_BodyMask = FullHumanPoseMask();
        if (!layer.maskPaths.empty())
        {
            SkeletonMask* mask = CreateControllerRecord<SkeletonMask>(allocator);
            mask->m_Count = uint32_t(layer.maskPaths.size());
            SkeletonMaskElement* elements = Carve<SkeletonMaskElement>(allocator, mask->m_Count, 4);
            for (uint32_t k = 0; k < mask->m_Count; ++k)
                elements[k] = {ControllerNameHash(layer.maskPaths[k]), 1.0f};
            mask->m_Data = elements;
            record->m_SkeletonMask = mask;
        }
        constant->m_LayerArray[i] = record;
        constant->m_StateMachineArray[i] = BuildStateMachine(layer, allocator);
    }
    BuildParameters(description, *constant, allocator);
    return constant;
}
