// State machine frames over a double of the layer mixers: exit-time windows, conditions, triggers,
// self transitions, interruption rules, zero durations and zero speeds, selectors.
#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include "engine/animation/runtime/StateMachine.h"

using ravidez::memory::ChainedAllocator;

namespace
{
constexpr uint32_t kGo = 100, kTrigger = 101, kCount = 102, kSpeed = 103, kOther = 104;

// One synchronized layer: the roles' clip weight, times and bound state, swapped as the mixer
// swaps its inputs.
class MotionsDouble final : public IStateMachineMotions
{
public:
    struct Role
    {
        uint32_t state = 0xFFFFFFFFu;
        float weight = 0.0f;
        float time = 0.0f;
        bool bound = false;
    };

    void BindState(uint32_t, StateRole role, const StateConstant& state, const BlendTreeConstant* tree) override
    {
        roles[role].state = state.m_NameID;
        roles[role].bound = tree != nullptr;
    }
    uint32_t CountWeightedStateMotions(uint32_t, StateRole role) const override
    {
        return (poseAtZero && role == kRoleCurrent) || roles[role].weight > 0.0f ? 1 : 0;
    }
    void ClearClipWeights(uint32_t, StateRole role) override { roles[role].weight = 0.0f; }
    void ApplyLeaves(uint32_t, StateRole role, const StateConstant&, const BlendTreeOutput& leaves, bool, float) override
    {
        roles[role].weight = roles[role].bound && leaves.leaves[0].clipIndex >= 0 ? leaves.leaves[0].weight : 0.0f;
    }
    bool SetTimes(uint32_t, StateRole role, float, float normalizedTime, float, float, float, bool) override
    {
        roles[role].time = normalizedTime;
        return roles[role].weight > 0.0f;
    }
    void SetHoldPose(uint32_t, StateRole, bool) override {}
    void SetMixerWeights(uint32_t, float current, float next) override { weights = {current, next}; }
    void CaptureInterruptionPose(uint32_t, bool, bool replaced) override
    {
        poseAtZero = true;
        currentReplaced = replaced;
        ++captures;
    }
    void ReleaseInterruptionPose(uint32_t) override
    {
        poseAtZero = false;
        std::swap(roles[0], roles[1]);
        roles[1] = Role{};
    }
    void RestartInterruptionPose(uint32_t) override {}
    bool IsCurrentReplaced(uint32_t) const override { return poseAtZero && currentReplaced; }

    Role roles[2];
    std::pair<float, float> weights{1.0f, 0.0f};
    bool poseAtZero = false;
    bool currentReplaced = false;
    int captures = 0;
};

class StateMachines : public testing::Test
{
protected:
    StateMachines()
    {
        machine = CreateControllerRecord<StateMachineConstant>(allocator);
        machine->m_SynchronizedLayerCount = 1;
        machine->m_StateConstantArray = Slots<StateConstant>();
        machine->m_AnyStateTransitionConstantArray = Slots<TransitionConstant>();
        machine->m_SelectorStateConstantArray = Slots<SelectorStateConstant>();
        parameters.m_Count = 5;
        parameters.m_ValueArray = allocator.ConstructArray<ValueConstant>(5, 4);
        const ValueConstant entries[] = {{kGo, kValueBool, 0}, {kTrigger, kValueTrigger, 1}, {kCount, kValueInt, 0}, {kSpeed, kValueFloat, 0},
                                         {kOther, kValueBool, 2}};
        std::copy(std::begin(entries), std::end(entries), parameters.m_ValueArray.Get());
        values = CreateValueArray(parameters, allocator);
        leafTree = CreateControllerRecord<BlendTreeConstant>(allocator);
        leafTree->m_NodeCount = 1;
        leafTree->m_NodeArray = Slots<BlendTreeNodeConstant>();
        BlendTreeNodeConstant* leaf = new (allocator.Allocate(sizeof(BlendTreeNodeConstant), 8)) BlendTreeNodeConstant();
        leaf->m_ClipID = 0;
        leaf->m_Duration = 1.0f;
        leafTree->m_NodeArray[0] = leaf;
    }

    ~StateMachines() override
    {
        DestroyStateMachineMemory(memory, allocator);
        DestroyStateMachineWorkspace(workspace, allocator);
    }

    template<class T>
    OffsetPtr<T>* Slots()
    {
        return allocator.ConstructArray<OffsetPtr<T>>(8, 8);
    }

    StateConstant* AddState(uint32_t name, float speed = 1.0f)
    {
        StateConstant* state = CreateControllerRecord<StateConstant>(allocator);
        state->m_NameID = state->m_PathID = state->m_FullPathID = name;
        state->m_Speed = speed;
        state->m_TransitionConstantArray = Slots<TransitionConstant>();
        state->m_BlendTreeConstantIndexCount = 1;
        state->m_BlendTreeConstantIndexArray = allocator.ConstructArray<int32_t>(1, 4);
        state->m_BlendTreeConstantIndexArray[0] = 0;
        state->m_BlendTreeCount = 1;
        state->m_BlendTreeConstantArray = Slots<BlendTreeConstant>();
        state->m_BlendTreeConstantArray[0] = leafTree;
        machine->m_StateConstantArray[machine->m_StateConstantCount++] = state;
        return state;
    }

    // from null: an any-state transition.
    TransitionConstant* AddTransition(StateConstant* from, uint32_t destination, float duration = 0.25f)
    {
        TransitionConstant* transition = CreateControllerRecord<TransitionConstant>(allocator);
        transition->m_DestinationState = destination;
        transition->m_TransitionDuration = duration;
        transition->m_ConditionConstantArray = Slots<ConditionConstant>();
        if (from != nullptr)
            from->m_TransitionConstantArray[from->m_TransitionConstantCount++] = transition;
        else
            machine->m_AnyStateTransitionConstantArray[machine->m_AnyStateTransitionConstantCount++] = transition;
        return transition;
    }

    void AddCondition(TransitionConstant& transition, uint32_t mode, uint32_t parameter, float threshold = 0.0f)
    {
        ConditionConstant* condition = CreateControllerRecord<ConditionConstant>(allocator);
        condition->m_ConditionMode = mode;
        condition->m_EventID = parameter;
        condition->m_EventThreshold = threshold;
        transition.m_ConditionConstantArray[transition.m_ConditionConstantCount++] = condition;
    }

    void Start()
    {
        memory = CreateStateMachineMemory(*machine, allocator);
        workspace = CreateStateMachineWorkspace(*machine, 0, allocator);
        workspace->m_TriggerConsumed = consumed;
        output.m_Motions = &motions;
    }

    void Step(float dt)
    {
        StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_ClipLengths = &clipLength;
        input.m_ClipCount = 1;
        input.m_ParameterConstant = &parameters;
        input.m_Values = values;
        input.m_StateRequest = &request;
        input.m_FirstEval = 2;
        EvaluateStateMachine(*machine, input, output, *memory, *workspace);
    }

    void SetBool(uint32_t slot, bool on) { values->m_BoolValues[slot] = on; }

    ChainedAllocator allocator{1 << 16, kMemAnimation};
    StateMachineConstant* machine = nullptr;
    BlendTreeConstant* leafTree = nullptr;
    ValueArrayConstant parameters;
    ValueArray* values = nullptr;
    float clipLength = 1.0f;
    uint8_t consumed[3] = {};
    StateRequest request;
    StateMachineOutput output;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    MotionsDouble motions;
};

TEST_F(StateMachines, ExitTimeFiresOnTheFrameWhoseWindowCrossesIt)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    AddTransition(idle, 1)->m_HasExitTime = true;
    idle->m_TransitionConstantArray[0]->m_ExitTime = 0.75f;
    Start();
    int firedAt = -1;
    for (int frame = 1; frame <= 10 && firedAt < 0; ++frame)
    {
        Step(0.1f);
        if (memory->m_InTransition)
            firedAt = frame;
    }
    EXPECT_EQ(firedAt, 8); // the window 0.7 .. 0.8
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_EQ(output.m_NextEvent, kStateEventEnter);
}

TEST_F(StateMachines, AnEarlyExitTimeAlsoFiresAgainstTheLaterLoopWithItsOvershoot)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    TransitionConstant* transition = AddTransition(idle, 1, 1.0f);
    transition->m_HasExitTime = true;
    transition->m_ExitTime = 0.05f;
    transition->m_HasFixedDuration = true;
    Start();
    memory->m_CurrentStatePreviousTime = 1.9f;
    Step(0.2f);
    ASSERT_TRUE(memory->m_InTransition);
    // The next state starts 0.05 x the current duration seconds in.
    EXPECT_NEAR(memory->m_NextStatePreviousTime, 0.05f, 1e-5f);
    EXPECT_NEAR(memory->m_TransitionTime, 0.05f, 1e-5f);
}

TEST_F(StateMachines, AnExitTimeAboveOneFiresOnlyWhenTheAbsoluteTimeCrossesIt)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    TransitionConstant* transition = AddTransition(idle, 1);
    transition->m_HasExitTime = true;
    transition->m_ExitTime = 2.5f;
    Start();
    for (float before : {0.4f, 1.4f, 3.4f})
    {
        memory->m_CurrentStatePreviousTime = before;
        Step(0.2f);
        EXPECT_FALSE(memory->m_InTransition) << before;
    }
    memory->m_CurrentStatePreviousTime = 2.4f;
    Step(0.2f);
    EXPECT_TRUE(memory->m_InTransition);
}

TEST_F(StateMachines, ASelfTransitionWithoutPermissionFiresOnlyWhileCrossFading)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    TransitionConstant* away = AddTransition(idle, 1, 1.0f);
    AddCondition(*away, kConditionIf, kOther);
    away->m_InterruptionSource = kInterruptionSource;
    away->m_OrderedInterruption = false;
    TransitionConstant* self = AddTransition(idle, 0, 0.5f);
    AddCondition(*self, kConditionIf, kGo);
    Start();
    SetBool(0, true);
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    SetBool(0, false);
    SetBool(2, true);
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_TransitionIndex, 0);
    SetBool(2, false);
    SetBool(0, true);
    Step(0.1f);
    EXPECT_TRUE(output.m_Interrupted);
    EXPECT_EQ(memory->m_NextStateIndex, 0u);
    EXPECT_EQ(memory->m_TransitionIndex, 1);
    EXPECT_EQ(motions.captures, 1);
}

TEST_F(StateMachines, ATriggerIsConsumedOnlyByAnIfConditionOfAFiredTransition)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    TransitionConstant* ifNot = AddTransition(idle, 1);
    AddCondition(*ifNot, kConditionIfNot, kTrigger);
    Start();
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition) << "if-not on a trigger never passes";
    TransitionConstant* on = AddTransition(idle, 1);
    AddCondition(*on, kConditionIf, kTrigger);
    AddCondition(*on, kConditionIf, kGo);
    SetBool(1, true);
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(consumed[1], 0) << "a transition that did not fire leaves the trigger";
    SetBool(0, true);
    Step(0.1f);
    EXPECT_TRUE(memory->m_InTransition);
    EXPECT_EQ(consumed[1], 1);
}

TEST_F(StateMachines, ConditionsCompareByTheParameterKind)
{
    struct Case
    {
        uint32_t mode;
        uint32_t parameter;
        float threshold;
        bool passes;
    };
    const Case cases[] = {
        {kConditionEquals, kCount, 2.0f, true},    {kConditionEquals, kCount, 2.5f, false}, {kConditionNotEqual, kCount, 2.5f, true},
        {kConditionGreater, kCount, 2.0f, false}, {kConditionLess, kSpeed, 0.5f, true},    {kConditionGreater, kSpeed, 0.25f, false},
        {kConditionEquals, kSpeed, 0.25f, false}, {kConditionIf, kCount, 0.0f, false},      {5, kCount, 2.0f, false},
        {kConditionIf, 999, 0.0f, false},
    };
    StateConstant* idle = AddState(1);
    AddState(2);
    TransitionConstant* transition = AddTransition(idle, 1);
    AddCondition(*transition, kConditionIf, kGo);
    Start();
    values->m_IntValues[0] = 2;
    values->m_FloatValues[0] = 0.25f;
    for (const Case& row : cases)
    {
        transition->m_ConditionConstantArray[0]->m_ConditionMode = row.mode;
        transition->m_ConditionConstantArray[0]->m_EventID = row.parameter;
        transition->m_ConditionConstantArray[0]->m_EventThreshold = row.threshold;
        DestroyStateMachineMemory(memory, allocator);
        memory = CreateStateMachineMemory(*machine, allocator);
        Step(0.0f);
        EXPECT_EQ(bool(memory->m_InTransition), row.passes) << row.mode << " " << row.parameter << " " << row.threshold;
    }
}

TEST_F(StateMachines, InterruptionSourceNoneBlocksEvenAnyStateTransitions)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    AddState(3);
    TransitionConstant* away = AddTransition(idle, 1, 1.0f);
    AddCondition(*away, kConditionIf, kOther);
    TransitionConstant* any = AddTransition(nullptr, 2, 0.1f);
    AddCondition(*any, kConditionIf, kGo);
    Start();
    SetBool(2, true);
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    SetBool(0, true);
    Step(0.1f);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_FALSE(output.m_Interrupted);
}

TEST_F(StateMachines, AZeroDurationCompletesInTheFrameItStarts)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    AddCondition(*AddTransition(idle, 1, 0.0f), kConditionIf, kGo);
    Start();
    SetBool(0, true);
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_TRUE(output.m_TransitionCompleted);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_ExitStateIndex, 0u);
    EXPECT_EQ(motions.weights, std::make_pair(0.0f, 1.0f));
    Step(0.1f); // the next frame releases: the new state's motion is the current one
    EXPECT_EQ(motions.roles[kRoleCurrent].state, 2u);
    EXPECT_EQ(motions.weights, std::make_pair(1.0f, 0.0f));
}

TEST_F(StateMachines, AZeroDurationRequestCompletesInTheSameEvaluation)
{
    AddState(1);
    AddState(2);
    Start();
    memory->m_PendingStart = 1;
    request.m_StateID = 2;
    request.m_NormalizedTime = 0.5f;
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_CurrentStatePreviousTime, 0.5f); // a request starts at its time
}

TEST_F(StateMachines, ASpeedOfZeroGivesAnEndlessDurationAndAStillTime)
{
    AddState(1, 0.0f);
    Start();
    Step(0.5f);
    Step(0.5f);
    EXPECT_TRUE(std::isinf(memory->m_CurrentStateDuration));
    EXPECT_EQ(memory->m_CurrentStatePreviousTime, 0.0f);
}

TEST_F(StateMachines, ASelectorCycleWithoutConditionsEndsOnStateZero)
{
    StateConstant* idle = AddState(1);
    AddState(2);
    SelectorStateConstant* selector = CreateControllerRecord<SelectorStateConstant>(allocator);
    selector->m_TransitionConstantArray = Slots<SelectorTransitionConstant>();
    SelectorTransitionConstant* loop = CreateControllerRecord<SelectorTransitionConstant>(allocator);
    loop->m_Destination = kSelectorStateEncoding;
    selector->m_TransitionConstantArray[selector->m_TransitionConstantCount++] = loop;
    machine->m_SelectorStateConstantArray[machine->m_SelectorStateConstantCount++] = selector;
    AddCondition(*AddTransition(idle, kSelectorStateEncoding, 0.5f), kConditionIf, kGo);
    Start();
    memory->m_CurrentStateIndex = 1;
    idle->m_TransitionConstantArray[0]->m_CanTransitionToSelf = true;
    machine->m_StateConstantArray[1]->m_TransitionConstantArray[0] = idle->m_TransitionConstantArray[0].Get();
    machine->m_StateConstantArray[1]->m_TransitionConstantCount = 1;
    SetBool(0, true);
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 0u);
    EXPECT_EQ(memory->m_TransitionType, 1u | 4u);
}
} // namespace
