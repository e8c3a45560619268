#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/director/flow/GameFlow.h"
#include "game/director/telemetry/PlayTelemetryRecorder.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/camera/CameraService.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace DirectorTests
{
namespace
{
using RederEngine::GameObject;

class GameFlowTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        StartQuietly();
        AssetRegistry::ClearCache();
        markerAsset = New<GameObject>(Str("ReplayTouchMarker"));
        markerAsset->AddComponent<RederEngine::SpriteRenderer>();
        GameTests::SetResource(AssetRegistry::SlotName(AssetRegistry::kReplayMarkerSlot), markerAsset);
        recording = New<EventRecording>();
        Add(0.0f, GameFlow::kGrid, "value", EventRecorder::Vector2ToBson(100.0f, 50.0f));
    }

    void Add(float time, const char* name, const char* member, const Ref<BsonValue>& value)
    {
        Ref<BsonObject> payload = New<BsonObject>();
        if (member)
            payload->Add(Str(member), value);
        recording->Add(New<RecordedEvent>(Str(name), payload, time));
    }
    void Marker(float time, int32_t id, int32_t kind, float x, float y)
    {
        Ref<BsonObject> payload = New<BsonObject>();
        payload->Add(Str("id"), BsonValue::FromInt32(id));
        payload->Add(Str("kind"), BsonValue::FromInt32(kind));
        payload->Add(Str("pos"), EventRecorder::Vector2ToBson(x, y));
        recording->Add(New<RecordedEvent>(Str(GameFlow::kMarker), payload, time));
    }
    Ref<GameFlow> Play()
    {
        Ref<GameFlow> flow = GameDirector::StartPlayback(recording, nullptr);
        flow->attachment->fittedSize = {20.0f, 10.0f};
        return flow;
    }
    static void PlayUntil(const Ref<GameFlow>& flow, float time)
    {
        GameTests::Scene().time = time;
        flow->Update();
    }
    static RederEngine::Vector3 PlaceOf(const Ref<GameFlow>& flow, int32_t id)
    {
        return flow->markers->get_Item(id)->get_transform()->get_localPosition();
    }

    Ref<EventRecording> recording;
    Ref<GameObject> markerAsset;
};

TEST_F(GameFlowTest, TheCursorMarkerShowsUntilAnotherMarkerAndAMoveThenRemovesIt)
{
    Marker(1.0f, GameFlow::kCursorMarker, 0, 50.0f, 25.0f);
    Marker(2.0f, 5, 0, 100.0f, 50.0f);
    Marker(3.0f, GameFlow::kCursorMarker, 1, 60.0f, 25.0f);
    Ref<GameFlow> flow = Play();
    EXPECT_FALSE(flow->get_enabled()) << "enabled once its level starts";
    PlayUntil(flow, 1.0f);
    ASSERT_TRUE(flow->markers->ContainsKey(GameFlow::kCursorMarker));
    EXPECT_EQ(PlaceOf(flow, GameFlow::kCursorMarker).x, 10.0f) << "the grid's middle is the view's middle";
    EXPECT_EQ(PlaceOf(flow, GameFlow::kCursorMarker).y, 5.0f);
    PlayUntil(flow, 2.0f);
    EXPECT_TRUE(flow->markers->ContainsKey(GameFlow::kCursorMarker));
    EXPECT_EQ(PlaceOf(flow, 5).x, 20.0f);
    PlayUntil(flow, 3.0f);
    EXPECT_FALSE(flow->markers->ContainsKey(GameFlow::kCursorMarker));
    Ref<GameObject> shown = flow->markers->get_Item(5);
    EXPECT_NE(shown.Get(), markerAsset.Get());
    EXPECT_TRUE(shown->GetComponent<RederEngine::SpriteRenderer>()) << "a marker is a copy of the game's replay marker";
}

TEST_F(GameFlowTest, AMarkerAddedTwiceStaysAndKindsFiveAndAboveChangeNothing)
{
    Marker(1.0f, 5, 0, 50.0f, 25.0f);
    Marker(2.0f, 5, 0, 100.0f, 50.0f);
    Marker(3.0f, 5, 5, 0.0f, 0.0f);
    Marker(4.0f, 5, -1, 0.0f, 0.0f);
    Ref<GameFlow> flow = Play();
    PlayUntil(flow, 4.0f);
    ASSERT_TRUE(flow->markers->ContainsKey(5));
    EXPECT_EQ(PlaceOf(flow, 5).x, 10.0f);
    EXPECT_EQ(flow->markers->get_Count(), 1);

    Ref<GameObject> first = flow->markers->get_Item(5);
    Marker(5.0f, 5, 3, 0.0f, 0.0f);
    Marker(6.0f, 6, 0, 0.0f, 0.0f);
    PlayUntil(flow, 5.0f);
    EXPECT_EQ(flow->markers->get_Count(), 0) << "kind 3 removes";
    PlayUntil(flow, 6.0f);
    EXPECT_EQ(flow->markers->get_Item(6).Get(), first.Get()) << "a removed marker is used again";
}

TEST_F(GameFlowTest, AGoToLevelEventStartsTheLevelSilentlyAsAReplay)
{
    Ref<LevelAddress> address = At(0, 1, 0);
    Add(1.0f, GameFlow::kGoToLevel, "address", GameFlow::EncodeAddress(address));
    Ref<LevelRuntime> started;
    Ref<GameFlow> flow = GameDirector::StartPlayback(recording, System::ActionOf<LevelRuntime>::FromLambda([&started](Ref<LevelRuntime> level) { started = level; }));
    flow->StartOn(New<GameObject>(Str("first"))->AddComponent<LevelRuntime>());
    PlayUntil(flow, 1.0f);
    RunFrames(4);
    EXPECT_TRUE(Calls({"ScreenTransition.Hide", "UIManager."}).empty());
    ASSERT_TRUE(started);
    EXPECT_EQ(StartedRun(started), "0.1.0.-1 kind 3 rewards on");
    EXPECT_EQ(flow->level.Get(), started.Get());
    EXPECT_TRUE(flow->get_enabled());
    EXPECT_EQ(LevelAddressText(GameFlow::DecodeAddress(GameFlow::EncodeAddress(At(2, 3, 4, 1))))->ToUtf8(), "2.3.4.1");
}

TEST_F(GameFlowTest, AGoToLevelEventWithoutALevelEndsThePlayback)
{
    recording = New<EventRecording>();
    Add(0.0f, GameFlow::kGoToLevel, "address", GameFlow::EncodeAddress(At(0, 1, 0)));
    Ref<GameFlow> flow = GameDirector::StartPlayback(recording, nullptr);
    EXPECT_FALSE(flow) << "the first event arrives at once and the component destroys its object";
    EXPECT_FALSE(director->get_IsTransitioning());
}
TEST_F(GameFlowTest, ASessionRecordedByTheGamePlaysBackToItsLevelAndCamera)
{
    float now = 0.0f;
    Ref<GameTests::RecordingSink> sink = New<GameTests::RecordingSink>();
    Ref<EventRecorder> log = EventRecorder::Create(sink, RecorderClock::FromLambda([&now] { return now; }));
    Ref<PlayTelemetryRecorder> session = New<GameObject>(Str("Recorded"))->AddComponent<PlayTelemetryRecorder>();
    session->log = log;
    session->address = At(0, 1, 0);
    session->lastValues = New<System::Collections::Generic::Dictionary<System::String, BsonValue>>();
    log->Start();
    session->Begin(200.0f, 100.0f, now);
    now = 0.5f;
    TelemetryFrame frame;
    frame.deltaTime = 0.5f;
    frame.now = now;
    frame.hasCamera = true;
    frame.camera = {3.0f, 4.0f, -10.0f};
    session->Step(frame);
    now = 1.0f;
    session->Finish();
    ASSERT_EQ(sink->recordings->get_Count(), 1);

    Ref<LevelRuntime> started;
    Ref<GameFlow> flow = GameDirector::StartPlayback((*sink->recordings)[0], System::ActionOf<LevelRuntime>::FromLambda([&started](Ref<LevelRuntime> level) { started = level; }));
    ASSERT_TRUE(flow) << "the recording does not open with a level event";
    EXPECT_EQ(flow->gridWidth, 200.0f);
    flow->StartOn(New<GameObject>(Str("first"))->AddComponent<LevelRuntime>());
    PlayUntil(flow, 1.0f);
    EXPECT_EQ(CameraService::get_Instance()->get_LocalPosition().y, 4.0f) << "the camera sample is read back";
    RunFrames(4);
    ASSERT_TRUE(started);
    EXPECT_EQ(StartedRun(started), "0.1.0.-1 kind 3 rewards on");
}
} // namespace
} // namespace DirectorTests
