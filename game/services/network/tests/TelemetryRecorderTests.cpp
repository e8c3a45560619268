#include <gtest/gtest.h>
#include <string>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "game/services/network/EventRecorder.h"
#include "game/services/network/EventReplayer.h"
#include "game/director/flow/GameFlow.h"
#include "game/director/telemetry/PlayTelemetryRecorder.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
class TelemetryRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        sink = Rooted<GameTests::RecordingSink>(New<GameTests::RecordingSink>());
        Ref<EventRecorder> log = EventRecorder::Create(sink.Get(), RecorderClock::FromLambda([this] { return now; }));
        Ref<PlayTelemetryRecorder> made = New<RederEngine::GameObject>(Str("Level"))->AddComponent<PlayTelemetryRecorder>();
        made->log = log;
        made->lastValues = New<System::Collections::Generic::Dictionary<System::String, BsonValue>>();
        log->Start();
        made->Begin(1280, 720, now);
        recorder = Rooted<PlayTelemetryRecorder>(made);
    }
    void TearDown() override { GameTests::ResetScene(); }

    // A frame at 60 fps.
    TelemetryFrame Frame()
    {
        now += 1.0f / 60.0f;
        TelemetryFrame frame;
        frame.deltaTime = 1.0f / 60.0f;
        frame.now = now;
        return frame;
    }
    TelemetryFrame BodyFrame(float x, float y, float rotation)
    {
        TelemetryFrame frame = Frame();
        frame.hasBody = true;
        frame.bodyPosition = {x, y};
        frame.bodyRotation = rotation;
        return frame;
    }
    // The values written under `key`, in order.
    std::vector<Rooted<BsonValue>> Written(const char* key)
    {
        std::vector<Rooted<BsonValue>> values;
        Ref<EventRecording> recording = recorder.Get()->log->recording;
        for (int32_t i = 0; i < recording->get_Count(); ++i)
            if (recording->Get(i)->get_Name()->ToUtf8() == key)
                values.emplace_back(recording->Get(i)->get_Data());
        return values;
    }
    std::vector<int32_t> PointerPhases()
    {
        std::vector<int32_t> phases;
        for (const Rooted<BsonValue>& value : Written(PlayTelemetryRecorder::kPointerKey))
            phases.push_back(value.Get()->get_Item(Str("phase"))->get_AsInt32());
        return phases;
    }

    float now = 0.0f;
    Rooted<GameTests::RecordingSink> sink;
    Rooted<PlayTelemetryRecorder> recorder;
};

TEST_F(TelemetryRecorderTest, TheBodyIsWrittenOnlyWhenItMovesATenthOfAUnitOrTurnsFiveDegrees)
{
    struct Step
    {
        float x, y, rotation;
        size_t written; // body samples written so far
    };
    // Each step holds for a tenth of a second (one sample).
    const Step steps[] = {{1, 2, 0, 1}, {1, 2, 0, 1}, {1.05f, 2, 0, 1}, {1, 2, 4, 1}, {1.2f, 2, 0, 2}, {1.2f, 2, 6, 3}};
    for (const Step& step : steps)
    {
        for (int frame = 0; frame < 6; ++frame)
            recorder.Get()->Step(BodyFrame(step.x, step.y, step.rotation));
        EXPECT_EQ(Written(PlayTelemetryRecorder::kBodyKey).size(), step.written) << step.x << " " << step.rotation;
    }
    EXPECT_EQ(Written(GameFlow::kGoToLevel).size(), 1u);
    EXPECT_EQ(Written(GameFlow::kGrid)[0].Get()->get_Item(Str(GameFlow::kValueKey))->get_Item(Str("x"))->get_AsFloat(), 1280.0f);
}

TEST_F(TelemetryRecorderTest, TheFrameRateIsSampledEveryTenthOfASecondAndWrittenOnChange)
{
    std::vector<float> sampleTimes;
    for (int frame = 0; frame < 60; ++frame)
    {
        recorder.Get()->Step(Frame());
        if (recorder.Get()->sampleFrame)
            sampleTimes.push_back(now);
    }
    ASSERT_GE(sampleTimes.size(), 9u);
    for (size_t i = 1; i < sampleTimes.size(); ++i)
    {
        EXPECT_GE(sampleTimes[i] - sampleTimes[i - 1], 0.1f - 1e-4f);
        EXPECT_LE(sampleTimes[i] - sampleTimes[i - 1], 0.1f + 1.0f / 60.0f + 1e-4f);
    }
    ASSERT_EQ(Written(PlayTelemetryRecorder::kFrameRateKey).size(), 1u) << "60 fps throughout is written once";
    EXPECT_EQ(Written(PlayTelemetryRecorder::kFrameRateKey)[0].Get()->get_AsInt32(), 60);
    EXPECT_EQ(recorder.Get()->get_TotalCount(), static_cast<int32_t>(sampleTimes.size()));

    for (int frame = 0; frame < 12; ++frame)
    {
        TelemetryFrame slow = Frame();
        now += 1.0f / 60.0f;
        slow.deltaTime = 1.0f / 30.0f;
        slow.now = now;
        recorder.Get()->Step(slow);
    }
    ASSERT_GE(Written(PlayTelemetryRecorder::kFrameRateKey).size(), 2u);
    EXPECT_EQ(Written(PlayTelemetryRecorder::kFrameRateKey).back().Get()->get_AsInt32(), 30);
}

TEST_F(TelemetryRecorderTest, TouchesAndTheMouseWriteOnlyThePhasesThatMatter)
{
    // A touch held still for a second: its began sample only.
    for (int frame = 0; frame < 60; ++frame)
    {
        TelemetryFrame still = Frame();
        still.touches.push_back({3, frame == 0 ? 0 : 2, {10, 20}});
        recorder.Get()->Step(still);
    }
    EXPECT_EQ(PointerPhases(), std::vector<int32_t>{0});

    // A moving touch: about ten moved samples a second, then its end.
    for (int frame = 0; frame < 60; ++frame)
    {
        TelemetryFrame moving = Frame();
        moving.touches.push_back({3, 1, {10.0f + frame, 20}});
        recorder.Get()->Step(moving);
    }
    const size_t moved = PointerPhases().size() - 1;
    EXPECT_GE(moved, 9u);
    EXPECT_LE(moved, 11u);

    // The mouse: down and up in one frame give phases 0 and 3 only; a press gives 0 and 1, then 1.
    struct MouseFrame
    {
        bool down, held, up;
        std::vector<int32_t> phases;
    };
    for (const MouseFrame& m : {MouseFrame{true, false, true, {0, 3}}, MouseFrame{true, true, false, {0, 1}}, MouseFrame{false, true, false, {1}},
                                MouseFrame{false, false, true, {3}}})
    {
        const size_t before = PointerPhases().size();
        TelemetryFrame frame = Frame();
        frame.mouseDown = m.down;
        frame.mouseHeld = m.held;
        frame.mouseUp = m.up;
        recorder.Get()->Step(frame);
        const std::vector<int32_t> all = PointerPhases();
        EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<long>(before), all.end()), m.phases);
        EXPECT_EQ(Written(PlayTelemetryRecorder::kPointerKey).back().Get()->get_Item(Str("id"))->get_AsInt32(), PlayTelemetryRecorder::kMousePointerId);
    }
}

TEST_F(TelemetryRecorderTest, FinishingEndsTheRecordingOnceAndHandsItToTheSink)
{
    recorder.Get()->Step(BodyFrame(1, 2, 0));
    recorder.Get()->Finish();
    recorder.Get()->Finish();
    ASSERT_EQ(sink.Get()->recordings->get_Count(), 1);
    const size_t written = static_cast<size_t>(sink.Get()->recordings->get_Item(0)->get_Count());
    recorder.Get()->Step(BodyFrame(5, 5, 0));
    EXPECT_EQ(static_cast<size_t>(sink.Get()->recordings->get_Item(0)->get_Count()), written) << "a finished recorder stays idle";
}

// Items at 0.0, 0.5 and 2.0 s.
class EventReplayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::Scene().deltaTime = 1.0f / 60.0f;
        Ref<EventRecording> recording = New<EventRecording>();
        for (float time : {0.0f, 0.5f, 2.0f, 2.0f, 3.0f})
            recording->Add(New<RecordedEvent>(Str(std::to_string(time).c_str()), New<BsonObject>(), time));
        replayer = Rooted<EventReplayer>(EventReplayer::Create(
            recording, System::ActionOf<RecordedEvent>::FromLambda([this](Ref<RecordedEvent> event) { handed.push_back(event->get_Time()); }),
            RecorderClock::FromLambda([this] { return clock; }), System::Action::FromLambda([this] { ++finished; })));
    }

    float clock = 0.0f;
    std::vector<float> handed;
    int finished = 0;
    Rooted<EventReplayer> replayer;
};

TEST_F(EventReplayerTest, DueItemsAreHandedOutInOrderAndTheEndRunsOnEveryLaterUpdate)
{
    clock = 1.0f;
    replayer.Get()->Update();
    EXPECT_EQ(handed, (std::vector<float>{0.0f, 0.5f}));
    clock = 1.99f;
    replayer.Get()->Update();
    EXPECT_EQ(handed.size(), 2u);
    clock = 2.0f;
    replayer.Get()->Update();
    EXPECT_EQ(handed, (std::vector<float>{0.0f, 0.5f, 2.0f, 2.0f})) << "equal times are handed out together";
    EXPECT_EQ(finished, 0);
    clock = 3.0f;
    replayer.Get()->Update();
    replayer.Get()->Update();
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(replayer.Get()->get_Duration(), 3.0f);
}

TEST_F(EventReplayerTest, SeekingForwardCatchesUpAndSeekingBackReplaysFromTheFirstIndex)
{
    clock = 1.0f;
    replayer.Get()->Update();
    replayer.Get()->Seek(5.0f);
    replayer.Get()->Update();
    EXPECT_EQ(handed.size(), 5u);
    handed.clear();
    replayer.Get()->Seek(5.0f - 0.5f / 60.0f);
    EXPECT_EQ(replayer.Get()->get_NextIndex(), 5) << "back by less than a frame keeps the position";
    replayer.Get()->Seek(1.0f);
    EXPECT_EQ(replayer.Get()->get_NextIndex(), 0);
    replayer.Get()->Update();
    EXPECT_EQ(handed, (std::vector<float>{0.0f, 0.5f}));

    handed.clear();
    replayer.Get()->firstIndex = 3;
    replayer.Get()->Seek(0.0f);
    clock = 10.0f;
    replayer.Get()->Update();
    EXPECT_EQ(handed, (std::vector<float>{2.0f, 3.0f})) << "items before the first index are skipped";
}
} // namespace
