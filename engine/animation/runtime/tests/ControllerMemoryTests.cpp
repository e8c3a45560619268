// A controller's run-time records as its constant sizes them, and the one-block image of its
// memory, which is a memory itself wherever it is copied.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/animation/runtime/ControllerMemory.h"

namespace
{
// Two layers on two state machines; the second's state blends three clips.
ControllerDescription TwoLayers()
{
    ControllerDescription description;
    description.parameters = {{"speed", kValueFloat, 1.5f}, {"go", kValueBool, 0.0f}, {"jump", kValueTrigger, 0.0f}, {"count", kValueInt, 0.0f}};
    ControllerLayerDescription base;
    base.states = {{"Idle", 0}, {"Run", 1}};
    base.defaultState = 1;
    ControllerLayerDescription upper;
    upper.name = "Upper";
    upper.weight = 0.25f;
    ControllerStateDescription blend{"Blend"};
    blend.blendClips = {0, 1, 2};
    blend.blendThresholds = {0.0f, 1.0f, 2.0f};
    blend.blendParameter = "speed";
    upper.states = {blend};
    description.layers = {base, upper};
    return description;
}

class ControllerRecords : public ::testing::Test
{
protected:
    ravidez::memory::ChainedAllocator allocator{1 << 14, kMemAnimation};
    ravidez::memory::HeapAllocator heap{kMemAnimation};
};

TEST_F(ControllerRecords, TheConstantSizesAndSeedsEveryRecord)
{
    const ControllerConstant& constant = *BuildControllerConstant(TwoLayers(), allocator);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    EXPECT_EQ(memory->m_StateMachineMemory[0]->m_CurrentStateIndex, 1u) << "the default state";
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights[0], constant.m_LayerArray[0]->m_DefaultWeight);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.25f);
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 1.5f) << "the default values";
    EXPECT_EQ(memory->m_FirstEval, 0);
    EXPECT_EQ(memory->m_Restored, 0);

    ControllerInput* input = CreateControllerInput(constant, heap);
    EXPECT_EQ(input->m_Speed, 1.0f);
    ASSERT_NE(input->m_StateRequests, nullptr);
    EXPECT_EQ(input->m_StateRequests[1].m_StateID, 0);

    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    EXPECT_EQ(workspace->m_StateMachineWorkspace[1]->m_LeafCapacity, 3u) << "the blend's leaves";
    EXPECT_EQ(workspace->m_StateMachineWorkspace[0]->m_TriggerConsumed, workspace->m_TriggerConsumed);
    EXPECT_EQ(workspace->m_StateMachineOutput[0]->m_CurrentEvent, kStateEventNone);
    EXPECT_NE(workspace->m_TriggerConsumed, nullptr);
    EXPECT_NE(workspace->m_TimingWeights, nullptr);

    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerInput(input, heap);
    DestroyControllerMemory(memory, heap);
    DestroyControllerMemory(nullptr, heap);
    DestroyControllerInput(nullptr, heap);
    DestroyControllerWorkspace(nullptr, heap);
}

TEST_F(ControllerRecords, AnEmptyControllerHasNullArrays)
{
    ControllerDescription description;
    description.parameters = {{"speed", kValueFloat, 0.0f}};
    const ControllerConstant& constant = *BuildControllerConstant(description, allocator);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    EXPECT_EQ(memory->m_StateMachineCount, 0u);
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    ControllerInput* input = CreateControllerInput(constant, heap);
    EXPECT_EQ(input->m_StateRequests, nullptr);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    EXPECT_EQ(workspace->m_StateMachineWorkspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineOutput, nullptr);
    EXPECT_EQ(workspace->m_TriggerConsumed, nullptr) << "no bool or trigger parameter";
    EXPECT_EQ(workspace->m_TimingWeights, nullptr);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerInput(input, heap);
    DestroyControllerMemory(memory, heap);
}

TEST_F(ControllerRecords, TheImageIsAMemoryWhereverItIsCopied)
{
    const ControllerConstant& constant = *BuildControllerConstant(TwoLayers(), allocator);
    ControllerMemory& memory = *CreateControllerMemory(constant, heap);
    memory.m_StateMachineMemory[1]->m_SynchronizedLayerAutoWeightArray[0] = 0.75f;
    memory.m_StateMachineMemory[1]->m_RebindStateMotions = 1;
    memory.m_Values->m_BoolValues[1] = 1;
    memory.m_FirstEval = 2;
    uint64_t size = 0;
    void* image = CopyBlob(memory, heap, size);
    ASSERT_NE(image, nullptr);
    // Root 48, two offsets, each machine 120 and its one auto weight (the first padded to the
    // second's 8), two layer weights padded to 8, the values' record 96, 1 float, 1 int, 2 bools.
    EXPECT_EQ(size, 48u + 16u + 128u + 124u + 12u + 96u + 4u + 4u + 2u);
    std::vector<uint8_t> moved(size + 16);
    uint8_t* elsewhere = moved.data() + (16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16;
    std::memcpy(elsewhere, image, size);
    heap.Deallocate(image);
    const ControllerMemory& copy = *reinterpret_cast<const ControllerMemory*>(elsewhere);
    EXPECT_TRUE(IsControllerMemoryImageLike(&copy, size, memory));
    EXPECT_EQ(copy.m_StateMachineCount, 2u);
    EXPECT_EQ(copy.m_StateMachineMemory[0]->m_CurrentStateIndex, 1u);
    EXPECT_EQ(copy.m_StateMachineMemory[1]->m_SynchronizedLayerAutoWeightArray[0], 0.75f);
    EXPECT_EQ(copy.m_StateMachineMemory[1]->m_RebindStateMotions, 1) << "the flags close the record";
    EXPECT_EQ(copy.m_LayerWeights[1], 0.25f);
    EXPECT_EQ(copy.m_Values->m_FloatValues[0], 1.5f);
    EXPECT_EQ(copy.m_Values->m_BoolValues[1], 1);
    EXPECT_EQ(copy.m_FirstEval, 2);
    EXPECT_FALSE(IsControllerMemoryImageLike(&copy, size - 1, memory)) << "a truncated image";
    DestroyControllerMemory(&memory, heap);
}

TEST_F(ControllerRecords, MemoryWithoutValuesImagesANullOffsetAndNoValueBlock)
{
    ControllerDescription description = TwoLayers();
    description.layers.pop_back();
    ControllerMemory& memory = *CreateControllerMemory(*BuildControllerConstant(description, allocator), heap);
    ValueArray* values = memory.m_Values.Get();
    memory.m_Values = nullptr;
    uint64_t size = 0;
    void* image = CopyBlob(memory, heap, size);
    EXPECT_EQ(size, 48u + 8u + 120u + 4u + 4u);
    EXPECT_TRUE(static_cast<ControllerMemory*>(image)->m_Values.IsNull());
    EXPECT_TRUE(IsControllerMemoryImageLike(image, size, memory));
    heap.Deallocate(image);
    memory.m_Values = values;
    EXPECT_FALSE(IsControllerMemoryImageLike(CopyBlob(memory, allocator, size), size, *CreateControllerMemory(*BuildControllerConstant(TwoLayers(), allocator), allocator)))
        << "another layout";
    DestroyControllerMemory(&memory, heap);
}
} // namespace
