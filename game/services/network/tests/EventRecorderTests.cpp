#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "game/services/network/EventRecorder.h"
#include "game/tests/GameTestSupport.h"

namespace
{
// A recorder on a clock the test moves by hand.
struct RecorderRig
{
    RecorderRig()
    {
        GameTests::TakeLogEntries();
        sink = Rooted<GameTests::RecordingSink>(New<GameTests::RecordingSink>());
        float* now = &time;
        recorder = Rooted<EventRecorder>(EventRecorder::Create(sink.Get(), RecorderClock::FromLambda([now] { return *now; })));
    }
    float time = 100.0f;
    Rooted<GameTests::RecordingSink> sink;
    Rooted<EventRecorder> recorder;
};

Ref<BsonObject> TapAt(float x, float y)
{
    Ref<BsonObject> payload = EventRecorder::Vector2ToBson(x, y);
    payload->set_Item(Str("finger"), BsonValue::FromInt32(1));
    return payload;
}

TEST(EventRecorderTest, EventsBetweenStartAndStopReachTheSinkOnceWithClockTimes)
{
    RecorderRig rig;
    rig.recorder->Record(Str("early"), TapAt(0, 0));
    rig.recorder->Start();
    rig.time += 2.5f;
    rig.recorder->Record(Str("tap"), TapAt(1, 2));
    rig.time += 1.0f;
    rig.recorder->Record(Str("resize"), TapAt(640, 480));
    EXPECT_EQ(rig.sink->recordings->get_Count(), 0);
    rig.time += 6.5f;
    rig.recorder->Stop();
    rig.recorder->Stop();

    ASSERT_EQ(rig.sink->recordings->get_Count(), 1);
    Ref<EventRecording> recording = (*rig.sink->recordings)[0];
    ASSERT_EQ(recording->get_Count(), 2);
    EXPECT_EQ(recording->Get(0)->get_Name()->ToUtf8(), "tap");
    EXPECT_FLOAT_EQ(recording->Get(0)->get_Time(), 2.5f);
    EXPECT_FLOAT_EQ(recording->Get(1)->get_Time(), 3.5f);
    EXPECT_FLOAT_EQ(recording->get_Duration(), 10.0f);
    EXPECT_FLOAT_EQ((*rig.sink->durations)[0], 10.0f);
    EXPECT_FALSE(rig.recorder->get_IsRecording());
}

TEST(EventRecorderTest, StartingAgainHandsOverTheRunningRecording)
{
    RecorderRig rig;
    rig.recorder->Start();
    rig.recorder->Record(Str("first"), TapAt(0, 0));
    rig.time += 4.0f;
    rig.recorder->Start();
    ASSERT_EQ(rig.sink->recordings->get_Count(), 1);
    EXPECT_FLOAT_EQ((*rig.sink->durations)[0], 4.0f);
    EXPECT_EQ((*rig.sink->recordings)[0]->get_Count(), 1);

    rig.time += 1.0f;
    rig.recorder->Stop();
    ASSERT_EQ(rig.sink->recordings->get_Count(), 2);
    EXPECT_EQ((*rig.sink->recordings)[1]->get_Count(), 0);
    EXPECT_FLOAT_EQ((*rig.sink->durations)[1], 1.0f);
}

TEST(EventRecorderTest, BytesRoundTripKeepsEveryEvent)
{
    RecorderRig rig;
    rig.recorder->Start();
    rig.time += 0.25f;
    rig.recorder->Record(Str("tap"), TapAt(3, 4));
    rig.time += 0.5f;
    rig.recorder->Record(Str("point"), EventRecorder::Vector3ToBson(5, 6, 7));
    rig.recorder->Stop();

    Ref<EventRecording> read = New<EventRecording>();
    read->LoadFromBytes((*rig.sink->recordings)[0]->ToBytes());
    ASSERT_EQ(read->get_Count(), 2);
    EXPECT_EQ(read->Get(0)->get_Name()->ToUtf8(), "tap");
    EXPECT_EQ(read->Get(1)->get_Name()->ToUtf8(), "point");
    EXPECT_FLOAT_EQ(read->Get(0)->get_Time(), 0.25f);
    EXPECT_FLOAT_EQ(read->Get(1)->get_Time(), 0.75f);
    Ref<BsonObject> tap = Cast<BsonObject>(read->Get(0)->get_Data());
    EXPECT_EQ(tap->get_Item(Str("finger"))->get_AsInt32(), 1);
    EXPECT_FLOAT_EQ(EventRecorder::BsonToVector2(tap).y, 4.0f);
    const RederEngine::Vector3 point = EventRecorder::BsonToVector3(Cast<BsonObject>(read->Get(1)->get_Data()));
    EXPECT_EQ((std::vector<float>{point.x, point.y, point.z}), (std::vector<float>{5, 6, 7}));
    EXPECT_FLOAT_EQ(read->get_Duration(), 0.75f);

    const RederEngine::Vector2 flat = EventRecorder::BsonToVector2(EventRecorder::Vector3ToBson(8, 9, 10));
    EXPECT_EQ(flat.x, 8.0f);
    EXPECT_EQ(flat.y, 9.0f);
    EXPECT_THROW(EventRecorder::BsonToVector3(EventRecorder::Vector2ToBson(1, 2)), ThrownException);
}

TEST(EventRecorderTest, AnEventWithoutPayloadIsLoggedAndTheRecordingStillWrites)
{
    RecorderRig rig;
    rig.recorder->Start();
    rig.recorder->Record(Str("bare"), nullptr);
    rig.recorder->Stop();

    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("RecordedEvent: event recorded without data"), std::string::npos);
    Ref<EventRecording> read = New<EventRecording>();
    read->LoadFromBytes((*rig.sink->recordings)[0]->ToBytes());
    ASSERT_EQ(read->get_Count(), 1);
    EXPECT_EQ(Cast<BsonObject>(read->Get(0)->get_Data())->get_Count(), 0);
}

TEST(EventRecorderTest, BadAccessRaisesTheRuntimesErrors)
{
    Ref<EventRecording> recording = New<EventRecording>();
    EXPECT_THROW(recording->get_Duration(), ThrownException);
    EXPECT_THROW(recording->Get(0), ThrownException);
    recording->get_Events()->Add(BsonValue::FromInt32(3));
    EXPECT_THROW(recording->Get(0), ThrownException);
    recording->document->set_Item(Str("events"), BsonValue::FromInt32(3));
    EXPECT_THROW(recording->get_Count(), ThrownException);
    EXPECT_THROW(New<RecordedEvent>()->get_Name(), ThrownException);
}
} // namespace

TEST(EventRecorderTest, ARecorderWithoutSinkDropsItsRecordingOnStop)
{
    float now = 0.0f;
    Rooted<EventRecorder> recorder(EventRecorder::Create(nullptr, RecorderClock::FromLambda([&now] { return now; })));
    recorder->Start();
    recorder->Record(Str("tap"), TapAt(1, 2));
    now = 3.0f;
    EXPECT_NO_THROW(recorder->Stop());
    EXPECT_FALSE(recorder->get_IsRecording());
}
