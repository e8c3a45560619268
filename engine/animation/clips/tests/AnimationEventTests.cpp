// Animation events: which events a window of clip time fires (looping, backwards) and what the
// script methods receive.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/clips/AnimationEvents.h"
#include "engine/animation/clips/tests/AnimationClipsFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"

using clips_fixture::EventCall;
using clips_fixture::EventReceiver;

class AnimationEventFiring : public AnimationClipsTest
{
protected:
    // A looping clip of duration 1 with events of the given method at the given times.
    AnimationClip& LoopingClip(std::initializer_list<std::pair<float, const char*>> events, bool looping = true)
    {
        AnimationClip& clip = NewClip();
        ClipMuscleConstant muscle;
        muscle.m_LoopTime = looping;
        clip.SetMuscleClip(muscle);
        dynamic_array<AnimationEvent> list(kMemTempAlloc);
        for (const auto& [time, method] : events)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = method;
            list.push_back(event);
        }
        clip.SetEvents(list);
        return clip;
    }

    MonoBehaviour& Receiver()
    {
        GameObject& holder = NewGameObject("animated");
        return AddScript(holder, EventReceiver::ClassOf());
    }

    static std::vector<std::string> Methods()
    {
        std::vector<std::string> names;
        for (const EventCall& call : EventReceiver::s_Calls)
            names.push_back(call.method + (call.argument.empty() ? "" : " " + call.argument));
        return names;
    }
};

TEST_F(AnimationEventFiring, LoopingWindowsFireOncePerCycle)
{
    AnimationClip& clip = LoopingClip({{0.0f, "Step"}});
    MonoBehaviour& receiver = Receiver();
    AnimationEventWindow window;
    window.clip = &clip;
    window.startTime = 0.9f;
    window.endTime = 2.1f;
    clip.FireAnimationEvents(window, receiver);
    EXPECT_EQ(EventReceiver::s_Calls.size(), 2u) << "f = 1 and f = 2";

    EventReceiver::s_Calls.clear();
    window.fireEvents = 0;
    clip.FireAnimationEvents(window, receiver);
    EXPECT_EQ(EventReceiver::s_Calls.size(), 1u) << "the last cycle's event at 0 is skipped";

    EventReceiver::s_Calls.clear();
    window.fireEvents = 1;
    window.speed = -1.0f;
    clip.FireAnimationEvents(window, receiver);
    window.speed = 1.0f;
    window.endTime = window.startTime;
    clip.FireAnimationEvents(window, receiver);
    EXPECT_TRUE(EventReceiver::s_Calls.empty()) << "negative speed going forward, or an empty window";
}

TEST_F(AnimationEventFiring, BackwardWindowsFireLastFirstWithinEndToStart)
{
    AnimationClip& clip = LoopingClip({{0.2f, "TakeFloat"}, {0.3f, "TakeInt"}, {0.5f, "Step"}}, false);
    MonoBehaviour& receiver = Receiver();
    AnimationEventWindow window;
    window.clip = &clip;
    window.startTime = 0.5f;
    window.endTime = 0.2f;
    clip.FireAnimationEvents(window, receiver);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"TakeInt 0", "TakeFloat 0.000000"}));
}

TEST_F(AnimationEventFiring, EachParameterKindReachesTheScript)
{
    MonoBehaviour& receiver = Receiver();
    MonoBehaviour& other = AddScript(NewGameObject("other"), EventReceiver::ClassOf());
    AnimationClip& clip = NewClip();
    AnimationEvent event;
    event.time = 0.25f;
    event.data = "footstep";
    event.floatParameter = 2.5f;
    event.intParameter = 3;
    event.objectReferenceParameter = PPtr<Object>(&other);
    const AnimatorClipInfo clipInfo{clip.GetInstanceID(), 0.75f};

    const char* const methods[] = {"TakeFloat", "TakeInt", "TakeString", "TakeObject", "TakeDay", "Step"};
    for (const char* method : methods)
    {
        event.functionName = method;
        EXPECT_TRUE(FireAnimationEvent(event, receiver, nullptr, nullptr, &clipInfo));
    }
    EXPECT_EQ(Methods(), (std::vector<std::string>{"TakeFloat 2.500000", "TakeInt 3", "TakeString footstep", "TakeObject object", "TakeDay 3", "Step"}));
    EXPECT_EQ(EventReceiver::s_LastObject, other.GetInstance());
    EXPECT_EQ(event.animatorClipInfo, nullptr) << "the context is cleared after the call";

    event.functionName = "TakeEvent";
    EXPECT_TRUE(FireAnimationEvent(event, receiver, nullptr, nullptr, &clipInfo));
    ASSERT_EQ(EventReceiver::s_LastEventBlock.size(), kManagedAnimationEventFieldBytes);
    const uint8_t* block = EventReceiver::s_LastEventBlock.data();
    float time, floatParameter, weight;
    int32_t intParameter, source, clipID;
    std::memcpy(&time, block + 0, 4);
    std::memcpy(&floatParameter, block + 32, 4);
    std::memcpy(&intParameter, block + 36, 4);
    std::memcpy(&source, block + 44, 4);
    std::memcpy(&clipID, block + 92, 4);
    std::memcpy(&weight, block + 96, 4);
    EXPECT_EQ(time, 0.25f);
    EXPECT_EQ(floatParameter, 2.5f);
    EXPECT_EQ(intParameter, 3);
    EXPECT_EQ(source, 2) << "animator clip info without a state sender";
    EXPECT_EQ(clipID, clip.GetInstanceID());
    EXPECT_EQ(weight, 0.75f);
    EXPECT_EQ(EventReceiver::s_Calls.back().argument, "TakeEvent");
}

TEST_F(AnimationEventFiring, UnsupportedSignaturesLogAndSkipTheCall)
{
    MonoBehaviour& receiver = Receiver();
    AnimationEvent event;
    event.functionName = "TwoParameters";
    LogCapture log;
    EXPECT_TRUE(FireAnimationEvent(event, receiver, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EventReceiver::s_Calls.empty());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "Failed to call AnimationEvent TwoParameters of class EventReceiver.\nThe function must have either 0 or 1 parameters and the "
              "parameter can only be: string, float, int, enum, Object and AnimationEvent.");
    EXPECT_EQ(log.Records()[0].mode, 1);
    EXPECT_EQ(log.Records()[0].instanceID, receiver.GetInstanceID());

    // An object of the wrong class for the parameter: a clip where a receiver script is expected.
    AnimationClip& clip = NewClip();
    event.functionName = "TakeReceiver";
    event.objectReferenceParameter = PPtr<Object>(&clip);
    LogCapture wrongClass;
    FireAnimationEvent(event, receiver, nullptr, nullptr, nullptr);
    EXPECT_TRUE(EventReceiver::s_Calls.empty());
    EXPECT_EQ(wrongClass.Count(), 1u);

    // A receiver script of the right class is passed.
    MonoBehaviour& other = AddScript(NewGameObject("other"), EventReceiver::ClassOf());
    event.objectReferenceParameter = PPtr<Object>(&other);
    FireAnimationEvent(event, receiver, nullptr, nullptr, nullptr);
    EXPECT_EQ(Methods(), std::vector<std::string>{"TakeReceiver"});
}

TEST_F(AnimationEventFiring, InactiveGameObjectsReceiveNothing)
{
    GameObject& sleeping = NewGameObject("sleeping", nullptr, false);
    MonoBehaviour& receiver = AddScript(sleeping, EventReceiver::ClassOf());
    AnimationEvent event;
    event.functionName = "Step";
    EXPECT_FALSE(FireAnimationEvent(event, receiver, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EventReceiver::s_Calls.empty());
}
