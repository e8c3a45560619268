// The controller constant's stored forms (binary and type tree), the defaults a writer fills in,
// the conversion of older states and the index checks a read constant must pass.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

using ravidez::memory::ChainedAllocator;

namespace
{
dynamic_array<uint8_t> WriteBinary(OffsetPtr<ControllerConstant>& constant, RuntimeBaseAllocator& allocator)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    TransferControllerConstant(transfer, constant, &allocator, "m_Controller");
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadBinary(OffsetPtr<ControllerConstant>& constant, RuntimeBaseAllocator& allocator, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    TransferControllerConstant(transfer, constant, &allocator, "m_Controller");
    const bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

void BuildTree(TypeTree& tree)
{
    OffsetPtr<ControllerConstant> none;
    TypeTreeBuildTransfer build(tree, 0, &none, sizeof(none));
    TransferControllerConstant(build, none, nullptr, "Base");
}

void ReadTree(OffsetPtr<ControllerConstant>& constant, RuntimeBaseAllocator& allocator, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    TransferControllerConstant(read, constant, &allocator, "Base");
    read.GetReader().End();
}

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template<class Record>
OffsetPtr<Record>* RecordArray(RuntimeBaseAllocator& allocator, uint32_t count)
{
    OffsetPtr<Record>* records = allocator.ConstructArray<OffsetPtr<Record>>(count, 8);
    for (uint32_t i = 0; i < count; ++i)
        records[i] = CreateControllerRecord<Record>(allocator);
    return records;
}

template<class T>
T* PlainArray(RuntimeBaseAllocator& allocator, std::initializer_list<T> values)
{
    T* elements = allocator.ConstructArray<T>(uint32_t(values.size()), alignof(T) < 4 ? alignof(T) : 4);
    std::copy(values.begin(), values.end(), elements);
    return elements;
}
} // namespace

class ControllerConstantForm : public testing::Test
{
protected:
    // One layer on one state machine of two states and an entry selector; state 0 holds a 1D
    // blend tree of three nodes (two leaves on clips 0 and 1) and a transition to state 1 under
    // one condition; two parameters (a float and a bool) with defaults and one position slot.
    ControllerConstant* MakeConstant()
    {
        ControllerConstant* c = CreateControllerRecord<ControllerConstant>(source);
        c->m_LayerCount = 1;
        c->m_LayerArray = RecordArray<LayerConstant>(source, 1);
        c->m_LayerArray[0]->m_DefaultWeight = 0.5f;
        c->m_LayerArray[0]->m_LayerBlendingMode = 1;
        c->m_StateMachineCount = 1;
        c->m_StateMachineArray = RecordArray<StateMachineConstant>(source, 1);
        StateMachineConstant& machine = *c->m_StateMachineArray[0];
        machine.m_SynchronizedLayerCount = 1;
        machine.m_DefaultState = 1;
        machine.m_StateConstantCount = 2;
        machine.m_StateConstantArray = RecordArray<StateConstant>(source, 2);
        machine.m_SelectorStateConstantCount = 1;
        machine.m_SelectorStateConstantArray = RecordArray<SelectorStateConstant>(source, 1);
        machine.m_SelectorStateConstantArray[0]->m_IsEntry = true;
        machine.m_SelectorStateConstantArray[0]->m_TransitionConstantCount = 1;
        machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray = RecordArray<SelectorTransitionConstant>(source, 1);
        for (uint32_t s = 0; s < 2; ++s)
        {
            StateConstant& state = *machine.m_StateConstantArray[s];
            state.m_NameID = 100 + s;
            state.m_BlendTreeConstantIndexCount = 1;
            state.m_BlendTreeConstantIndexArray = PlainArray<int32_t>(source, {s == 0 ? 0 : -1});
        }
        StateConstant& first = *machine.m_StateConstantArray[0];
        first.m_CycleOffset = 0.25f;
        first.m_TransitionConstantCount = 1;
        first.m_TransitionConstantArray = RecordArray<TransitionConstant>(source, 1);
        TransitionConstant& transition = *first.m_TransitionConstantArray[0];
        transition.m_DestinationState = 1;
        transition.m_ConditionConstantCount = 1;
        transition.m_ConditionConstantArray = RecordArray<ConditionConstant>(source, 1);
        transition.m_ConditionConstantArray[0]->m_ConditionMode = 3;
        transition.m_ConditionConstantArray[0]->m_EventThreshold = 0.75f;
        first.m_BlendTreeCount = 1;
        first.m_BlendTreeConstantArray = RecordArray<BlendTreeConstant>(source, 1);
        BlendTreeConstant& tree = *first.m_BlendTreeConstantArray[0];
        tree.m_NodeCount = 3;
        tree.m_NodeArray = RecordArray<BlendTreeNodeConstant>(source, 3);
        tree.m_NodeArray[0]->m_ChildCount = 2;
        tree.m_NodeArray[0]->m_ChildIndices = PlainArray<uint32_t>(source, {1, 2});
        tree.m_NodeArray[0]->m_Blend1dData = CreateControllerRecord<Blend1dDataConstant>(source);
        tree.m_NodeArray[0]->m_Blend1dData->m_ChildCount = 2;
        tree.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray = PlainArray<float>(source, {0.0f, 1.0f});
        tree.m_NodeArray[1]->m_ClipID = 0;
        tree.m_NodeArray[2]->m_ClipID = 1;
        ValueArrayConstant* values = CreateControllerRecord<ValueArrayConstant>(source);
        values->m_Count = 2;
        values->m_ValueArray = PlainArray<ValueConstant>(source, {{7, kValueFloat, 0}, {8, kValueBool, 0}});
        c->m_Values = values;
        ValueArray* defaults = CreateControllerRecord<ValueArray>(source);
        defaults->m_FloatCount = 1;
        defaults->m_FloatValues = PlainArray<float>(source, {2.5f});
        defaults->m_BoolCount = 1;
        defaults->m_BoolValues = PlainArray<uint8_t>(source, {1});
        defaults->m_PositionCount = 1;
        defaults->m_PositionValues = source.ConstructArray<math::float4>(1, 16);
        defaults->m_PositionValues[0] = math::float4{1.0f, 2.0f, 3.0f, 9.0f};
        c->m_DefaultValues = defaults;
        return c;
    }

    ChainedAllocator source{4096, kMemAnimation};
    ChainedAllocator target{4096, kMemAnimation};
};

TEST_F(ControllerConstantForm, FreshConstantWritesEmptyArraysAndBothValueRecords)
{
    OffsetPtr<ControllerConstant> constant;
    const dynamic_array<uint8_t> bytes = WriteBinary(constant, source);
    // Layer count, state machine count, the value constant's count and the six value counts.
    ASSERT_EQ(bytes.size(), 36u);
    for (uint8_t byte : bytes)
        EXPECT_EQ(byte, 0);
    ASSERT_NE(constant.Get(), nullptr) << "the writer keeps the empty constant it wrote";
    EXPECT_NE(constant->m_Values.Get(), nullptr);
    EXPECT_NE(constant->m_DefaultValues.Get(), nullptr);

    OffsetPtr<ControllerConstant> read;
    ASSERT_TRUE(ReadBinary(read, target, bytes));
    EXPECT_EQ(read->m_LayerCount, 0u);
    EXPECT_TRUE(read->m_LayerArray.IsNull());
    EXPECT_EQ(read->m_Values->m_Count, 0u);
    EXPECT_TRUE(read->m_Values->m_ValueArray.IsNull());
}

TEST_F(ControllerConstantForm, BinaryRoundTripKeepsEveryRecord)
{
    OffsetPtr<ControllerConstant> original;
    original = MakeConstant();
    const dynamic_array<uint8_t> bytes = WriteBinary(original, source);
    // The layer's null skeleton mask was written as an empty one and stays attached.
    ASSERT_NE(original->m_LayerArray[0]->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(original->m_LayerArray[0]->m_SkeletonMask->m_Count, 0u);

    OffsetPtr<ControllerConstant> read;
    ASSERT_TRUE(ReadBinary(read, target, bytes));
    EXPECT_EQ(Bytes(WriteBinary(read, target)), Bytes(bytes));
    const StateMachineConstant& machine = *read->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_DefaultState, 1u);
    const StateConstant& state = *machine.m_StateConstantArray[0];
    EXPECT_EQ(state.m_NameID, 100u);
    EXPECT_FLOAT_EQ(state.m_CycleOffset, 0.25f);
    EXPECT_EQ(machine.m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0], -1);
    const TransitionConstant& transition = *state.m_TransitionConstantArray[0];
    EXPECT_FLOAT_EQ(transition.m_ExitTime, 0.9f);
    EXPECT_TRUE(transition.m_OrderedInterruption);
    EXPECT_FLOAT_EQ(transition.m_ConditionConstantArray[0]->m_EventThreshold, 0.75f);
    EXPECT_TRUE(machine.m_SelectorStateConstantArray[0]->m_IsEntry);
    const BlendTreeNodeConstant& root = *state.m_BlendTreeConstantArray[0]->m_NodeArray[0];
    EXPECT_EQ(root.m_ChildIndices[1], 2u);
    EXPECT_FLOAT_EQ(root.m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
    EXPECT_EQ(state.m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_ClipID, 1u);
    // A float3 travels as three floats; the slot's fourth float reads 0.
    const math::float4& position = read->m_DefaultValues->m_PositionValues[0];
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.w, 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&position) % 16, 0u);
    EXPECT_EQ(read->m_DefaultValues->m_BoolValues[0], 1);
    EXPECT_TRUE(ValidateControllerConstant(*read, 2, nullptr));
}

TEST_F(ControllerConstantForm, TypeTreeReadMatchesTheBinaryForm)
{
    OffsetPtr<ControllerConstant> original;
    original = MakeConstant();
    const dynamic_array<uint8_t> bytes = WriteBinary(original, source);
    TypeTree tree;
    BuildTree(tree);
    OffsetPtr<ControllerConstant> read;
    ReadTree(read, target, tree, bytes);
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_EQ(Bytes(WriteBinary(read, target)), Bytes(bytes));
}

TEST_F(ControllerConstantForm, OlderStatesReadWithoutCycleOffset)
{
    OffsetPtr<ControllerConstant> original;
    original = MakeConstant();
    const dynamic_array<uint8_t> bytes = WriteBinary(original, source);
    TypeTree tree;
    BuildTree(tree);
    for (TypeTreeNode& node : tree.Nodes())
        if (std::strcmp(tree.GetString(node.typeName), "StateConstant") == 0)
        {
            EXPECT_EQ(node.version, 3);
            node.version = 1;
        }
    OffsetPtr<ControllerConstant> read;
    ReadTree(read, target, tree, bytes);
    const StateConstant& state = *read->m_StateMachineArray[0]->m_StateConstantArray[0];
    EXPECT_EQ(state.m_CycleOffset, 0.0f);
    EXPECT_EQ(state.m_NameID, 100u) << "the rest of the state reads as stored";
}

TEST_F(ControllerConstantForm, AStoredParameterWithoutItsKindHasNone)
{
    OffsetPtr<ControllerConstant> original;
    original = MakeConstant();
    const dynamic_array<uint8_t> bytes = WriteBinary(original, source);
    TypeTree tree;
    BuildTree(tree);
    const int32_t type = tree.InternString("m_Type");
    const int32_t renamed = tree.InternString("m_Kind");
    for (TypeTreeNode& node : tree.Nodes())
        if (node.name == type)
            node.name = renamed;
    OffsetPtr<ControllerConstant> read;
    ReadTree(read, target, tree, bytes);
    ASSERT_NE(read.Get(), nullptr);
    ASSERT_EQ(read->m_Values->m_Count, 2u);
    EXPECT_EQ(read->m_Values->m_ValueArray[0].m_Type, uint32_t(kValueNone));
    EXPECT_EQ(read->m_Values->m_ValueArray[1].m_ID, 8u) << "the rest reads as stored";
}

TEST_F(ControllerConstantForm, ValidationFollowsEveryIndex)
{
    struct Case
    {
        const char* name;
        std::function<void(ControllerConstant&)> change;
        bool valid;
    };
    const auto transition = [](ControllerConstant& c) -> TransitionConstant& {
        return *c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0];
    };
    const auto node = [](ControllerConstant& c, uint32_t n) -> BlendTreeNodeConstant& {
        return *c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[n];
    };
    const Case cases[] = {
        {"unchanged", [](ControllerConstant&) {}, true},
        {"destination 30000 is selector 0", [&](ControllerConstant& c) { transition(c).m_DestinationState = 30000; }, true},
        {"destination 30001 is a missing selector", [&](ControllerConstant& c) { transition(c).m_DestinationState = 30001; }, false},
        {"destination 29999 is a missing state", [&](ControllerConstant& c) { transition(c).m_DestinationState = 29999; }, false},
        {"no destination", [&](ControllerConstant& c) { transition(c).m_DestinationState = kNoDestination; }, true},
        {"selector destination past the states",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 2; },
         false},
        {"default state past the states", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; }, false},
        {"layer on a missing state machine", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }, false},
        {"motion set the states lack", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineSynchronizedLayerIndex = 1; }, false},
        {"blend tree index past the trees",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0] = 1; }, false},
        {"child index past the nodes", [&](ControllerConstant& c) { node(c, 0).m_ChildIndices[1] = 3; }, false},
        {"node its own child", [&](ControllerConstant& c) { node(c, 0).m_ChildIndices[1] = 0; }, false},
        {"node with two parents", [&](ControllerConstant& c) { node(c, 0).m_ChildIndices[1] = 1; }, false},
        {"thresholds short of the children", [&](ControllerConstant& c) { node(c, 0).m_Blend1dData->m_ChildCount = 1; }, false},
        {"clip past the clip list", [&](ControllerConstant& c) { node(c, 2).m_ClipID = 2; }, false},
        {"leaf without a clip", [&](ControllerConstant& c) { node(c, 2).m_ClipID = kNoClip; }, true},
        {"parameter slot past its kind", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 1; }, false},
        {"slotless kind keeps any index",
         [](ControllerConstant& c) {
             c.m_Values->m_ValueArray[1].m_Type = 2;
             c.m_Values->m_ValueArray[1].m_Index = 40;
         },
         true},
    };
    for (const Case& test : cases)
    {
        source.Reset();
        ControllerConstant* constant = MakeConstant();
        test.change(*constant);
        core::string reason;
        EXPECT_EQ(ValidateControllerConstant(*constant, 2, &reason), test.valid) << test.name << ": " << reason.c_str();
    }
}
