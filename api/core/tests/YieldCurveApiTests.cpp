// Scripted yield instructions against a stepped real-time clock, animation curves against a
// recording curve store, and the completion event of asynchronous operations.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/AnimationCurve.h"
#include "api/core/AsyncOperation.h"
#include "api/core/YieldInstructions.h"
#include "api/core/tests/MathTestSupport.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
// The host's fixed-step clock as the real time since start-up reads it.
float s_Realtime = 0.0f;
// The engine's curves, by handle (index + 1).
std::vector<std::vector<Keyframe>> s_Curves;
int s_Destroyed = 0;

void* CreateRecordedCurve(System::Object* keys)
{
    std::vector<Keyframe> copy;
    if (keys != nullptr)
        for (const Keyframe& key : *static_cast<System::Array<Keyframe>*>(keys))
            copy.push_back(key);
    s_Curves.push_back(copy);
    return reinterpret_cast<void*>(s_Curves.size());
}

const std::vector<Keyframe>& RecordedCurveKeys(void* curve)
{
    return s_Curves[reinterpret_cast<size_t>(curve) - 1];
}

bool SameRecordedKeys(const std::vector<Keyframe>& a, const std::vector<Keyframe>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].value != b[i].value || a[i].inSlope != b[i].inSlope || a[i].outSlope != b[i].outSlope)
            return false;
    return true;
}

class YieldCurveApi : public testing::Test
{
protected:
    void SetUp() override
    {
        EnterInternalCall<icall::Time_get_realtimeSinceStartup::Function>(icall::Time_get_realtimeSinceStartup::kName, [] { return s_Realtime; });
        ApiTests::AnsweredInternalCall<icall::AnimationCurve_Internal_Create>::Enter(&CreateRecordedCurve);
        ApiTests::AnsweredInternalCall<icall::AnimationCurve_Internal_Destroy>::Enter([](void*) { ++s_Destroyed; });
        EnterInternalCall<icall::AnimationCurve_Internal_Equals::Function>(icall::AnimationCurve_Internal_Equals::kName, [](System::Object* self, void* other) {
            return SameRecordedKeys(RecordedCurveKeys(static_cast<AnimationCurve*>(self)->m_Ptr), RecordedCurveKeys(other));
        });
        s_Realtime = 0.0f;
    }
};

TEST_F(YieldCurveApi, AZeroRealtimeWaitEndsAtOnceAndIsIdleAgain)
{
    Ref<WaitForRealtimeSeconds> wait = New<WaitForRealtimeSeconds>(0.0f);
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_EQ(-1.0f, wait->deadline);
    s_Realtime = 3.0f;
    Ref<WaitForRealtimeSeconds> late = New<WaitForRealtimeSeconds>(-2.0f);
    EXPECT_FALSE(late->get_stillWaiting()) << "a negative duration lies in the past";
}

TEST_F(YieldCurveApi, ARealtimeWaitYieldedTwiceWaitsTheFullTimeBothTimes)
{
    Ref<WaitForRealtimeSeconds> wait = New<WaitForRealtimeSeconds>(1.0f);
    std::vector<bool> waiting;
    for (float now : {10.0f, 10.5f, 11.0f, 11.0f, 11.5f, 11.9f, 12.0f})
    {
        s_Realtime = now;
        waiting.push_back(wait->get_stillWaiting());
    }
    EXPECT_EQ((std::vector<bool>{true, true, false, true, true, true, false}), waiting);

    s_Realtime = 20.0f;
    EXPECT_TRUE(wait->get_stillWaiting());
    wait->set_duration(5.0f);
    s_Realtime = 21.0f;
    EXPECT_FALSE(wait->get_stillWaiting()) << "a new duration leaves the running deadline";
}

TEST_F(YieldCurveApi, AConditionIsAskedAtEveryStep)
{
    int asked = 0;
    bool ready = true;
    Ref<WaitForCondition> wait = New<WaitForCondition>(WaitForCondition::Condition::FromLambda([&] { ++asked; return ready; }));
    EXPECT_FALSE(wait->MoveNext()) << "already true: the scheduler resumes it in the next frame";
    ready = false;
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(2, asked);
    EXPECT_EQ(nullptr, wait->get_Current().Get());
    Ref<WaitForCondition> none = New<WaitForCondition>(nullptr);
    EXPECT_THROW(none->get_stillWaiting(), ThrownException);
}

TEST_F(YieldCurveApi, LinearAndEaseInOutCurvesGetTheirKeys)
{
    Ref<AnimationCurve> flat = AnimationCurve::Linear(0, 0, 0, 5);
    ASSERT_EQ(1u, RecordedCurveKeys(flat->m_Ptr).size());
    const Keyframe only = RecordedCurveKeys(flat->m_Ptr)[0];
    EXPECT_EQ(0.0f, only.time);
    EXPECT_EQ(0.0f, only.value);
    EXPECT_EQ(0.0f, only.outSlope);

    const std::vector<Keyframe> line = RecordedCurveKeys(AnimationCurve::Linear(0, 0, 2, 4)->m_Ptr);
    ASSERT_EQ(2u, line.size());
    EXPECT_EQ(0.0f, line[0].inSlope);
    EXPECT_EQ(2.0f, line[0].outSlope);
    EXPECT_EQ(2.0f, line[1].inSlope);
    EXPECT_EQ(0.0f, line[1].outSlope);
    EXPECT_EQ(0, line[1].weightedMode);
    EXPECT_EQ(0.0f, line[1].inWeight);
    EXPECT_EQ(0.0f, line[1].outWeight);

    for (const Keyframe& key : RecordedCurveKeys(AnimationCurve::EaseInOut(0, 0, 2, 4)->m_Ptr))
        EXPECT_TRUE(key.inSlope == 0.0f && key.outSlope == 0.0f);
}

TEST_F(YieldCurveApi, KeysBuiltByMemberNameHaveNoWeights)
{
    using MathTests::CallMember;
    ManagedClass* keyClass = ManagedClassOf<Keyframe>();
    Keyframe key{};
    key.weightedMode = 3;
    key.inWeight = key.outWeight = 1.0f / 3.0f;
    float time = 2.0f, value = 5.0f;
    CallMember<void>(keyClass, ".ctor", {&time, &value}, &key);
    EXPECT_EQ(2.0f, key.time);
    EXPECT_EQ(5.0f, key.value);
    EXPECT_TRUE(key.inSlope == 0.0f && key.outSlope == 0.0f && key.weightedMode == 0 && key.inWeight == 0.0f && key.outWeight == 0.0f);

    float inTangent = 1.0f, outTangent = -1.0f;
    CallMember<void>(keyClass, ".ctor", {&time, &value, &inTangent, &outTangent}, &key);
    EXPECT_TRUE(key.inSlope == 1.0f && key.outSlope == -1.0f && key.inWeight == 0.0f);

    float later = 7.0f, raised = 9.0f;
    CallMember<void>(keyClass, "set_time", {&later}, &key);
    CallMember<void>(keyClass, "set_value", {&raised}, &key);
    EXPECT_EQ(7.0f, key.time);
    EXPECT_EQ(9.0f, CallMember<float>(keyClass, "get_value", {}, &key));
}

TEST_F(YieldCurveApi, CurvesOfTheSameKeysAreEqualThroughTheEngine)
{
    Ref<AnimationCurve> a = AnimationCurve::Linear(0, 0, 2, 4);
    Ref<AnimationCurve> b = AnimationCurve::Linear(0, 0, 2, 4);
    Ref<AnimationCurve> other = AnimationCurve::Linear(0, 0, 2, 5);
    EXPECT_TRUE(a->Equals(static_cast<System::Object*>(a.Get())));
    EXPECT_TRUE(a->Equals(static_cast<System::Object*>(b.Get())));
    EXPECT_FALSE(a->Equals(static_cast<System::Object*>(other.Get())));
    EXPECT_FALSE(a->Equals(static_cast<System::Object*>(nullptr)));
    EXPECT_FALSE(a->Equals(Box<int32_t>(1).Get())) << "another class is never equal";

    const int before = s_Destroyed;
    Ref<AnimationCurve> empty = New<AnimationCurve>();
    EXPECT_TRUE(RecordedCurveKeys(empty->m_Ptr).empty());
    empty->Finalize();
    EXPECT_EQ(before + 1, s_Destroyed);
}

TEST_F(YieldCurveApi, TheCompletionHandlerRunsOnce)
{
    Ref<AsyncOperation> operation = New<AsyncOperation>();
    int ran = 0;
    operation->m_completeCallback = AsyncOperation::CompletedHandler::FromLambda([&ran](Ref<AsyncOperation>) { ++ran; });
    operation->InvokeCompletionEvent();
    operation->InvokeCompletionEvent();
    EXPECT_EQ(1, ran);
}
} // namespace
