// Legacy states on their own: wrapping, stopping, fades and the event cursor.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"

using clips_fixture::EventReceiver;

namespace
{
TEST(WrapTime, EachModeOverItsRange)
{
    struct Case
    {
        float start, stop;
        int32_t mode;
        float t, wrapped;
    };
    const Case cases[] = {
        {0.0f, 2.0f, kWrapModeLoop, 2.0f, 0.0f},      {0.0f, 2.0f, kWrapModeOnce, 2.0f, 2.0f},   {0.0f, 2.0f, kWrapModeLoop, 5.5f, 1.5f},
        {0.0f, 2.0f, kWrapModeLoop, -0.5f, 1.5f},     {0.0f, 1.0f, kWrapModePingPong, 1.25f, 0.75f}, {0.0f, 1.0f, kWrapModePingPong, 2.25f, 0.25f},
        {0.0f, 2.0f, kWrapModeClampForever, 9.0f, 2.0f}, {0.0f, 2.0f, kWrapModeOnce, -1.0f, 0.0f}, {0.0f, 2.0f, kWrapModeDefault, 3.0f, 3.0f},
        {1.0f, 1.0f, kWrapModeLoop, 3.0f, 1.0f},      {1.0f, 1.0f, kWrapModePingPong, 3.0f, 1.0f}, // a one-key clip holds its start
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WrapTime(c.start, c.stop, c.mode, c.t), c.wrapped) << "mode " << c.mode << " at " << c.t;
}

class LegacyStates : public AnimationComponentsTest
{
protected:
    AnimationState& PlayingState(AnimationClip& clip, int32_t wrapMode)
    {
        m_State.Init(core::string("s"), &clip, wrapMode, false, 0.0);
        m_State.SetFlag(AnimationState::kEnabled, true);
        m_State.m_Weight = 1.0f;
        return m_State;
    }
    AnimationState m_State;
};

TEST_F(LegacyStates, OnceStopsInTheUpdateThatPassesItsEnd)
{
    AnimationClip& clip = PositionClip("once", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationState& state = PlayingState(clip, kWrapModeOnce);
    EXPECT_FALSE(state.UpdateTime(0.75, nullptr));
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_TRUE(state.UpdateTime(1.25, nullptr));
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_FLOAT_EQ(state.m_StopWrappedTime, 1.0f) << "the clamped end is kept for the last sample";

    AnimationState& forever = PlayingState(clip, kWrapModeClampForever);
    EXPECT_FALSE(forever.UpdateTime(10.0, nullptr));
    EXPECT_TRUE(forever.IsEnabled());
    EXPECT_FLOAT_EQ(forever.m_WrappedTime, 1.0f);
}

TEST_F(LegacyStates, UnknownWrapModesAreReportedAndStillAdvance)
{
    AnimationClip& clip = PositionClip("odd", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationState& state = PlayingState(clip, 3);
    LogCapture capture;
    state.UpdateTime(0.5, nullptr);
    EXPECT_TRUE(capture.HasMessage("Unknown wrapMode"));
    EXPECT_FLOAT_EQ(state.m_WrappedTime, 0.5f);
}

TEST_F(LegacyStates, FadesCompleteAndKeepTheFasterRunningFade)
{
    AnimationClip& clip = PositionClip("fade", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationState& state = PlayingState(clip, kWrapModeLoop);
    state.m_Weight = 0.0f;
    state.SetWeightTarget(1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 2.0f);
    state.SetWeightTarget(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 2.0f) << "a slower fade to the same target keeps the running one";
    state.UpdateTime(0.25, nullptr);
    EXPECT_FLOAT_EQ(state.m_Weight, 0.5f);
    state.UpdateTime(1.0, nullptr);
    EXPECT_FLOAT_EQ(state.m_Weight, 1.0f);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));

    state.SetWeightTarget(1.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 100000.0f) << "a fade toward the current weight";
    EXPECT_TRUE(state.UpdateTime(1.0001, nullptr)) << "stop-when-faded completes and stops";
}

TEST_F(LegacyStates, SpeedChangesOfSignResyncTheCursor)
{
    AnimationClip& clip = PositionClip("speed", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationState& state = PlayingState(clip, kWrapModeLoop);
    state.UpdateTime(0.5, nullptr);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorResync) << "Init leaves it to be found";
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorResync);
    EXPECT_EQ(state.m_EndTime, -std::numeric_limits<float>::infinity());
}

TEST_F(LegacyStates, ALoopingStepOverTheEndFiresEachEventOnce)
{
    GameObject& holder = NewGameObject("animated");
    AddScript(holder, EventReceiver::ClassOf());
    AnimationClip& clip = PositionClip("events", "", {{0.0f, 0.0f}, {2.0f, 2.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    AnimationEvent early, late;
    early.time = 0.25f;
    early.functionName = "Step";
    late.time = 1.5f;
    late.functionName = "TakeFloat";
    late.floatParameter = 1.5f;
    events.push_back(early);
    events.push_back(late);
    clip.SetEvents(events);
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});
    AnimationState& state = *animation.GetState(core::string("events"));
    state.SetWrapMode(kWrapModeLoop);
    state.SetFlag(AnimationState::kEnabled, true);
    state.m_LastGlobalTime = 0.0;
    state.UpdateTime(1.0, &animation);
    EXPECT_EQ(EventReceiver::s_Calls.size(), 1u) << "0.25 on the way to 1.0";
    EventReceiver::s_Calls.clear();
    state.UpdateTime(2.5, &animation);
    ASSERT_EQ(EventReceiver::s_Calls.size(), 2u);
    EXPECT_EQ(EventReceiver::s_Calls[0].method, "TakeFloat") << "the event before the end first";
    EXPECT_EQ(EventReceiver::s_Calls[1].method, "Step") << "then the one after the start";
    EXPECT_FLOAT_EQ(state.m_WrappedTime, 0.5f);
}

AnimationState* g_Reversed = nullptr;

// A looping step from 1.75 over the end to 0.5: the event at 1.8 turns the state round, which
// puts it back at the moment it passed the event, though the step had already wrapped.
TEST_F(LegacyStates, ACallbackThatTurnsTheStateRoundPutsItAtTheEventsMoment)
{
    GameObject& holder = NewGameObject("animated");
    AddScript(holder, EventReceiver::ClassOf());
    AnimationClip& clip = PositionClip("turning", "", {{0.0f, 0.0f}, {2.0f, 2.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().time = 1.8f;
    events.back().functionName = "Step";
    clip.SetEvents(events);
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});
    AnimationState& state = *animation.GetState(core::string("turning"));
    state.SetWrapMode(kWrapModeLoop);
    state.SetFlag(AnimationState::kEnabled, true);
    state.m_LastGlobalTime = 0.0;
    state.UpdateTime(1.75, &animation);
    ASSERT_TRUE(EventReceiver::s_Calls.empty());
    g_Reversed = &state;
    EventReceiver::s_OnStep = [] { g_Reversed->SetSpeed(-1.0f); };
    state.UpdateTime(2.5, &animation);
    EventReceiver::s_OnStep = nullptr;
    ASSERT_EQ(EventReceiver::s_Calls.size(), 1u);
    EXPECT_NEAR(state.m_Time, 1.8, 1e-5);
    EXPECT_FLOAT_EQ(state.m_WrappedTime, 1.8f);
}

// An event a legacy state fires names that state: the source reads "from a state" and the block
// holds the state's scripting object.
TEST_F(LegacyStates, AnEventOfALegacyStateNamesTheStateThatFiredIt)
{
    static System::Object* wrapper = nullptr;
    wrapper = NewManagedString("state");
    const uint32_t handle = NewStrongHandle(wrapper, false);
    SetAnimationStateWrappers([](AnimationState&) { return wrapper; }, [](AnimationState&) {});
    GameObject& holder = NewGameObject("animated");
    AddScript(holder, EventReceiver::ClassOf());
    AnimationClip& clip = PositionClip("named", "", {{0.0f, 0.0f}, {2.0f, 2.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().time = 0.5f;
    events.back().functionName = "TakeEvent";
    clip.SetEvents(events);
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});
    AnimationState& state = *animation.GetState(core::string("named"));
    state.SetFlag(AnimationState::kEnabled, true);
    state.m_LastGlobalTime = 0.0;
    state.UpdateTime(1.0, &animation);
    SetAnimationStateWrappers(nullptr, nullptr);
    const std::vector<uint8_t>& block = EventReceiver::s_LastEventBlock;
    ASSERT_FALSE(block.empty());
    int32_t source = 0;
    System::Object* sender = nullptr;
    std::memcpy(&source, block.data() + 44, sizeof(source));
    std::memcpy(&sender, block.data() + 48, sizeof(sender));
    EXPECT_EQ(source, 1);
    EXPECT_EQ(sender, wrapper);
    FreeHandle(handle);
}
} // namespace
