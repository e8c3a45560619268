// Playable handles: equality and hashing by their two fields, and the input-index checks in
// front of the native graph (a recording double here).
#include <gtest/gtest.h>
#include <string>
#include "api/core/PlayableFrameInfo.h"
#include "api/core/PlayableHandle.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine::Playables;

namespace
{
int s_PlayableInputReads = 0;
int32_t s_PlayableLastIndex = 0;

class PlayableHandleApi : public testing::Test
{
protected:
    void SetUp() override
    {
        s_PlayableInputReads = 0;
        EnterInternalCall<icall::PlayableHandle_GetInputCount_Injected::Function>(icall::PlayableHandle_GetInputCount_Injected::kName,
                                                                                  [](const icall::PlayableHandleABI*) { return 2; });
        EnterInternalCall<icall::PlayableHandle_GetInputWeightFromIndex_Injected::Function>(
            icall::PlayableHandle_GetInputWeightFromIndex_Injected::kName, [](const icall::PlayableHandleABI*, int32_t) {
                ++s_PlayableInputReads;
                return 0.5f;
            });
        EnterInternalCall<icall::PlayableHandle_GetInputHandle_Injected::Function>(
            icall::PlayableHandle_GetInputHandle_Injected::kName, [](const icall::PlayableHandleABI*, int32_t index, icall::PlayableHandleABI* result) {
                s_PlayableLastIndex = index;
                result->version = 9;
            });
    }

    static PlayableHandle HandleOf(uintptr_t pointer, uint32_t version) { return PlayableHandle{reinterpret_cast<void*>(pointer), version}; }
};

TEST_F(PlayableHandleApi, HandlesAreEqualByPointerAndVersion)
{
    EXPECT_TRUE(PlayableHandle::OperatorEquals(PlayableHandle::get_Null(), PlayableHandle{}));
    EXPECT_FALSE(PlayableHandle::OperatorEquals(HandleOf(0x1000, 2), HandleOf(0x1000, 4))) << "a reused record";
    EXPECT_NE(HandleOf(0x1000, 2).GetHashCode(), HandleOf(0x1000, 4).GetHashCode());
    EXPECT_EQ(0, HandleOf(0x7700000012, 0x12).GetHashCode()) << "low pointer bits equal to the version";

    const PlayableOutputHandle output{reinterpret_cast<void*>(0x1000), 2};
    EXPECT_FALSE(HandleOf(0x1000, 2).Equals(Ref<System::Object>(Box(output)))) << "an output is no playable";
    EXPECT_TRUE(HandleOf(0x1000, 2).Equals(Ref<System::Object>(Box(HandleOf(0x1000, 2)))));
    EXPECT_TRUE(PlayableOutputHandle::OperatorEquals(PlayableOutputHandle::get_Null(), PlayableOutputHandle{}));
}

TEST_F(PlayableHandleApi, WeightsByIndexAreCheckedFirst)
{
    const PlayableHandle handle = HandleOf(0x2000, 2);
    for (const auto& [index, text] : {std::pair{-1, std::string("Index must be greater than 0")},
                                      std::pair{2, std::string("inputIndex 2 is greater than the number of available inputs (2).")}})
    {
        try
        {
            handle.GetInputWeight(index);
            ADD_FAILURE() << index << " was read";
        }
        catch (const ThrownException& thrown)
        {
            ASSERT_TRUE(thrown.As<System::IndexOutOfRangeException>());
            EXPECT_EQ(text, thrown.GetException()->get_Message()->ToUtf8());
        }
    }
    EXPECT_EQ(0, s_PlayableInputReads);
    EXPECT_EQ(0.5f, handle.GetInputWeight(1));
    EXPECT_NO_THROW(handle.CheckInputBounds(-1, true));

    EXPECT_EQ(9u, handle.GetInput(57).m_Version);
    EXPECT_EQ(57, s_PlayableLastIndex) << "any index reaches the graph";
}
TEST(PlayableFrameInfoApi, PlayStateAndFlagsComeFromTheFlagWord)
{
    const struct
    {
        uint32_t flags;
        int32_t playState;
        int32_t evaluationKind;
    } cases[] = {{0, 0, 1}, {32, 1, 1}, {16, 2, 1}, {16 | 32, 2, 1}, {1, 0, 0}};
    for (const auto& c : cases)
    {
        PlayableFrameInfo info{};
        info.m_Flags = c.flags;
        EXPECT_EQ(c.playState, info.get_effectivePlayState()) << c.flags;
        EXPECT_EQ(c.evaluationKind, info.get_evaluationKind()) << c.flags;
    }
    PlayableFrameInfo info{};
    info.m_Flags = 2 | 8;
    EXPECT_TRUE(info.HasFlags(10));
    EXPECT_FALSE(info.HasFlags(6));
    EXPECT_TRUE(info.get_flagBit1() && info.get_flagBit3() && !info.get_flagBit2());
}
} // namespace
