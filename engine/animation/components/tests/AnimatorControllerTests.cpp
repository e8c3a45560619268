// The controller asset: its stored form, the ID texts, the animation set it builds once, how its
// clips' changes reach its users, and the refusal of a constant whose indices do not hold.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/testing/BinaryBytes.h"

namespace
{
using ravidez::memory::ChainedAllocator;

uint32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

class AnimatorControllers : public AnimationComponentsTest
{
protected:
    AnimatorController& NewController(const char* name)
    {
        AnimatorController& controller = *NewObject<AnimatorController>(kMemAnimation);
        controller.SetName(name);
        return controller;
    }

    template<class Record>
    OffsetPtr<Record>* Records(uint32_t count)
    {
        OffsetPtr<Record>* records = m_Records.ConstructArray<OffsetPtr<Record>>(count, 8);
        for (uint32_t i = 0; i < count; ++i)
            records[i] = CreateControllerRecord<Record>(m_Records);
        return records;
    }

    // The controller's own empty constant given one state machine of one state whose transition
    // goes to destination and whose one blend tree's root has a child at childIndex of 2 nodes.
    void GiveStateMachine(AnimatorController& controller, uint32_t destination, uint32_t childIndex)
    {
        WriteBinaryBytes(controller);
        ControllerConstant& constant = const_cast<ControllerConstant&>(*controller.GetControllerConstant());
        constant.m_StateMachineCount = 1;
        constant.m_StateMachineArray = Records<StateMachineConstant>(1);
        StateMachineConstant& machine = *constant.m_StateMachineArray[0];
        machine.m_StateConstantCount = 1;
        machine.m_StateConstantArray = Records<StateConstant>(1);
        StateConstant& state = *machine.m_StateConstantArray[0];
        state.m_TransitionConstantCount = 1;
        state.m_TransitionConstantArray = Records<TransitionConstant>(1);
        state.m_TransitionConstantArray[0]->m_DestinationState = destination;
        state.m_BlendTreeCount = 1;
        state.m_BlendTreeConstantArray = Records<BlendTreeConstant>(1);
        BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        tree.m_NodeCount = 2;
        tree.m_NodeArray = Records<BlendTreeNodeConstant>(2);
        BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
        root.m_BlendType = kBlendTreeDirect;
        root.m_ChildCount = 1;
        root.m_ChildIndices = m_Records.ConstructArray<uint32_t>(1, 4);
        root.m_ChildIndices[0] = childIndex;
        root.m_BlendDirectData = CreateControllerRecord<BlendDirectDataConstant>(m_Records);
        root.m_BlendDirectData->m_ChildCount = 1;
        root.m_BlendDirectData->m_ChildBlendEventIDArray = m_Records.ConstructArray<uint32_t>(1, 4);
    }

    ChainedAllocator m_Records{4096, kMemAnimation};
};

TEST_F(AnimatorControllers, AFreshControllerWritesSizeZeroAndAnEmptyConstantThatReadsBack)
{
    AnimatorController& fresh = NewController("");
    EXPECT_EQ(fresh.GetControllerConstant(), nullptr);
    EXPECT_TRUE(fresh.GetMultiThreadedStateMachine());
    EXPECT_EQ(fresh.GetOverrideClips(), nullptr);
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(fresh);
    // Name, size, the 36-byte empty constant, the text table, clips, ranges, indices,
    // behaviours and the padded flag.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(WordAt(bytes, 4), 0u) << "m_ControllerSize";
    EXPECT_NE(fresh.GetControllerConstant(), nullptr) << "the written constant stays";

    AnimatorController& binary = NewController("");
    ASSERT_TRUE(ReadBinaryBytes(binary, bytes));
    ASSERT_NE(binary.GetControllerConstant(), nullptr);
    EXPECT_EQ(binary.GetControllerConstant()->m_LayerCount, 0u);
    AnimatorController& typeTree = NewController("");
    ReadStoredAs(typeTree, fresh);
    EXPECT_NE(typeTree.GetControllerConstant(), nullptr);
}

TEST_F(AnimatorControllers, TheTextTableKeepsTheFirstTextOfARepeatedID)
{
    AnimatorController& stored = NewController("Locomotion");
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    AnimatorController& reader = NewController("");
    // Two entries under IDs 1 and 1 in place of the empty table.
    const uint8_t entries[] = {2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'o', 'n', 'e', 0, 1, 0, 0, 0, 3, 0, 0, 0, 't', 'w', 'o', 0};
    // The table follows the name (4 + 10 bytes, padded), the size and the constant.
    const size_t table = 16 + 4 + 36;
    ASSERT_EQ(WordAt(bytes, table), 0u);
    dynamic_array<uint8_t> patched(kMemTempAlloc);
    patched.insert(patched.end(), bytes.begin(), bytes.begin() + table);
    patched.insert(patched.end(), entries, entries + sizeof(entries));
    patched.insert(patched.end(), bytes.begin() + table + 4, bytes.end());
    ASSERT_TRUE(ReadBinaryBytes(reader, patched));
    EXPECT_EQ(reader.GetStringTable().size(), 1u);
    EXPECT_EQ(reader.StringFromID(1), core::string("one"));
    EXPECT_EQ(reader.StringFromID(2), core::string());
    EXPECT_EQ(core::string(reader.GetName()), core::string("Locomotion"));
}

TEST_F(AnimatorControllers, AConstantWithIndicesPastTheirArraysIsRefused)
{
    struct Case
    {
        const char* what;
        uint32_t destination;
        uint32_t child;
        bool valid;
    };
    const Case cases[] = {
        {"valid", 0, 1, true},
        {"destination past the states", 1, 1, false},
        {"child past the nodes", 0, 2, false},
    };
    for (const Case& test : cases)
    {
        AnimatorController& stored = NewController("Broken");
        GiveStateMachine(stored, test.destination, test.child);
        const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
        AnimatorController& reader = NewController("Broken");
        LogCapture capture;
        ASSERT_TRUE(ReadBinaryBytes(reader, bytes)) << test.what;
        EXPECT_EQ(reader.GetControllerConstant() != nullptr, test.valid) << test.what;
        EXPECT_EQ(capture.HasMessage("The Animator Controller (Broken) you have used is not valid. Animations will not play"), !test.valid)
            << test.what;
        reader.AwakeAfterLoad(AwakeMode(0));
        EXPECT_EQ(reader.GetAnimationSetBindings() != nullptr, test.valid) << test.what;
    }
}

TEST_F(AnimatorControllers, TheAnimationSetIsBuiltOnceAndClipChangesReachTheUsers)
{
    AnimationClip& walk = PositionClip("walk", "Hips", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimatorController& stored = NewController("Locomotion");
    stored.GetClipList().push_back(PPtr<AnimationClip>(&walk));
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    AnimatorController& controller = NewController("");
    ASSERT_TRUE(ReadBinaryBytes(controller, bytes));
    ASSERT_EQ(controller.GetAnimationClips().size(), 1u);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);

    controller.AwakeAfterLoad(AwakeMode(0));
    const AnimationSetBindings* set = controller.GetAnimationSetBindings();
    ASSERT_NE(set, nullptr);
    controller.AwakeAfterLoad(AwakeMode(0));
    EXPECT_EQ(controller.GetAnimationSetBindings(), set) << "built once";
    EXPECT_EQ(controller.GetClipLinks().GetCount(), 1);

    controller.AddUser(NewUserLink());
    const int before = ControllerChangeCount();
    walk.ClipWasModified(false);
    EXPECT_EQ(ControllerChangeCount(), before + 1);

    AnimationClipList copy = controller.GetAnimationClipsCopy();
    copy.clear();
    EXPECT_EQ(controller.GetAnimationClips().size(), 1u) << "the copy is independent";

    controller.ClearData();
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_TRUE(controller.GetAnimationClips().empty());
    EXPECT_TRUE(controller.GetMultiThreadedStateMachine());
    controller.AwakeAfterLoad(AwakeMode(0));
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr) << "nothing to build without a new read";
}
} // namespace
