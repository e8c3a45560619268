// The timed sequence on the physics clock, the timestamp record, the start point recorder, the
// record buffers, and the walking creature spawner's range, timing, visibility and states.
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/world/elements/ImpactSensor.h"
#include "game/world/logic/TimedSequenceElement.h"
#include "game/world/level/StartPointRecorder.h"
#include "game/world/elements/WalkingCreatureSpawner.h"
#include "game/world/elements/tests/ObjectTestWorld.h"
#include "engine/objects/TimeManager.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class TimedSequenceTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        m_Time->SetFixedDeltaTime(0.125f);
        sequence = MakeElement<TimedSequenceElement>("sequence");
        probe = MakeProbe("p");
        WireOutputs(sequence, probe, 2);
        sequence->steps = System::Array<TimedOutputStep>::New(3);
        (*sequence->steps)[0] = {0.0f, 5};
        (*sequence->steps)[1] = {0.0f, 6};
        (*sequence->steps)[2] = {0.25f, 7};
        StartScripts();
    }
    // The values of output 0 and the ends since the last call.
    std::string Fired()
    {
        std::string text;
        for (int32_t i = 0; i < probe->values->get_Count(); ++i)
        {
            Ref<System::Object> value = (*probe->values)[i];
            text += (text.empty() ? "" : " ") + (value ? std::to_string(Unbox<int32_t>(value)) : std::string("end"));
        }
        probe->values->Clear();
        Log();
        return text;
    }

    Ref<TimedSequenceElement> sequence;
    Ref<GameTests::WireProbe> probe;
};

TEST_F(TimedSequenceTest, DueStepsFireTogetherAndTheEndFollowsTheLast)
{
    EXPECT_FALSE(sequence->get_enabled()) << "off until an input starts it";
    sequence->OnInput(0, nullptr);
    EXPECT_TRUE(sequence->get_enabled());
    sequence->FixedUpdate();
    EXPECT_EQ(Fired(), "5 6");
    sequence->FixedUpdate();
    EXPECT_EQ(Fired(), "");
    EXPECT_EQ(sequence->get_Elapsed(), 0.25f);
    sequence->FixedUpdate();
    EXPECT_EQ(Fired(), "7 end");
    EXPECT_FALSE(sequence->get_enabled());
}

// A level is a copy of its template: the copy keeps the steps (and an impact sensor its
// thresholds), as a level's description stores them.
TEST_F(TimedSequenceTest, ACopyKeepsTheStepsAndAnImpactSensorItsThresholds)
{
    Ref<RederEngine::GameObject> copy = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(sequence->get_gameObject()));
    Ref<TimedSequenceElement> copied = copy->GetComponent<TimedSequenceElement>();
    ASSERT_EQ(copied->steps->get_Length(), 3);
    EXPECT_EQ((*copied->steps)[2].time, 0.25f);
    EXPECT_EQ((*copied->steps)[2].value, 7);

    Ref<ImpactSensor> sensor = MakeElement<ImpactSensor>("sensor");
    (*sensor->thresholds)[0] = {2.5f, 3};
    Ref<ImpactSensor> sensorCopy = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(sensor->get_gameObject()))->GetComponent<ImpactSensor>();
    ASSERT_EQ(sensorCopy->thresholds->get_Length(), 1);
    EXPECT_EQ((*sensorCopy->thresholds)[0].threshold, 2.5f);
    EXPECT_EQ((*sensorCopy->thresholds)[0].outputId, 3);
}

TEST_F(TimedSequenceTest, InputOneStopsWithoutTheEndAndAnotherStartRestarts)
{
    sequence->OnInput(0, nullptr);
    sequence->FixedUpdate();
    sequence->FixedUpdate();
    sequence->OnInput(1, nullptr);
    EXPECT_FALSE(sequence->get_enabled());
    EXPECT_EQ(Fired(), "5 6");
    sequence->OnInput(3, nullptr);
    EXPECT_EQ(sequence->get_StepIndex(), 0);
    EXPECT_EQ(sequence->get_Elapsed(), 0.0f);
    sequence->FixedUpdate();
    EXPECT_EQ(Fired(), "5 6") << "fired steps fire again";
    sequence->OnInput(0, nullptr);
    sequence->FixedUpdate();
    EXPECT_EQ(Fired(), "5 6") << "a second start during the run restarts it";

    sequence->steps = System::Array<TimedOutputStep>::New(0);
    sequence->OnInput(0, nullptr);
    EXPECT_EQ(Fired(), "end");
    EXPECT_FALSE(sequence->get_enabled());
}

TEST_F(TimedSequenceTest, RecordsStampTheHostClockAndPrepareTheirBuffers)
{
    Ref<TimestampRecord> record = New<TimestampRecord>(true);
    for (int32_t i = 0; i < 3; ++i)
        record->entries->Add(nullptr);
    const std::string text = record->ToString()->ToUtf8();
    EXPECT_EQ(text.back(), '3');
    EXPECT_NE(text.find(record->timestamp->ToUtf8()), std::string::npos);
    const System::DateTime now = System::DateTime::get_Now();
    EXPECT_EQ(record->GetTime().get_Year(), now.get_Year()) << "the primary format parses back";
    record->timestamp = Str("2026-12-19 10:11:12");
    EXPECT_EQ(record->GetTime().get_Second(), 12) << "the fallback format";
    record->timestamp = Str("yesterday");
    EXPECT_THROW(record->GetTime(), ThrownException);

    Ref<RecordBufferPreparer> preparer = New<GameObject>(Str("records"))->AddComponent<RecordBufferPreparer>();
    preparer->records = New<DataRecordList>();
    for (const int32_t kind : {8, 3})
    {
        Ref<DataRecord> data = New<DataRecord>();
        data->kind = kind;
        data->length = 16;
        preparer->records->Add(data);
    }
    preparer->Start();
    EXPECT_EQ(preparer->records->get_Item(0)->front->get_Length(), 16);
    EXPECT_EQ(preparer->records->get_Item(0)->back->get_Length(), 16);
    EXPECT_FALSE(preparer->records->get_Item(1)->front);
    preparer->records->Add(nullptr);
    EXPECT_THROW(preparer->Start(), ThrownException);
}

TEST_F(TimedSequenceTest, TheStartPointRecorderNotesItsLastSwitchingOn)
{
    Ref<StartPointRecorder> recorder = New<GameObject>(Str("recorder"))->AddComponent<StartPointRecorder>();
    StartScripts();
    EXPECT_FALSE(recorder->get_enabled());
    recorder->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    recorder->HandleInput(0, nullptr);
    recorder->HandleInput(1, nullptr);
    EXPECT_FALSE(recorder->get_enabled());
    Tick(0.5f);
    recorder->get_transform()->set_position({4.0f, 2.0f, 0.0f});
    recorder->HandleInput(7, nullptr);
    EXPECT_TRUE(recorder->get_enabled());
    EXPECT_EQ(Text(recorder->startPosition), Text(Vector3{4.0f, 2.0f, 0.0f}));
    EXPECT_EQ(recorder->startTime, Now());
}

class CreatureSpawnerTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        prefab = MakeWalker("animal", 0.0f, 0.0f);
        prefab.rigidbody->set_gravityScale(0.0f);
        spawner = MakeElement<WalkingCreatureSpawner>("animals");
        spawner->creaturePrefab = prefab.body;
        spawner->pointX = 10.0f;
        spawner->pointY = 1.0f;
        spawner->StartInLevel(runtime);
        StartScripts();
        creature = spawner->creature;
    }
    float X() { return creature->get_Model()->get_localPosition().x; }
    void SetX(float x) { creature->get_Model()->set_localPosition({x, 1.0f, 0.0f}); }

    Walker prefab;
    Ref<WalkingCreatureSpawner> spawner;
    Ref<CreatureBehaviour> creature;
};

TEST_F(CreatureSpawnerTest, AWalkStopsPastTheRangeOrWhenItsTimeRunsOut)
{
    ASSERT_TRUE(RederEngine::Object::OperatorBool(creature));
    EXPECT_NE(creature.Get(), prefab.body.Get());
    EXPECT_EQ(X(), 10.0f);
    EXPECT_EQ(creature->get_Model()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_FALSE(spawner->get_enabled());

    spawner->OnInput(0, nullptr);
    EXPECT_TRUE(creature->get_IsWalking());
    EXPECT_GT(creature->get_Velocity(), 0.0f);
    EXPECT_NEAR(spawner->walkTime, 4.0f / 3.0f, 1e-6f);
    SetX(11.9f);
    Tick(0.1f);
    spawner->Update();
    EXPECT_TRUE(creature->get_IsWalking()) << "inside the range";
    SetX(12.1f);
    spawner->Update();
    EXPECT_FALSE(creature->get_IsWalking()) << "past x + 2";

    SetX(10.0f);
    spawner->OnInput(0, nullptr);
    for (int32_t i = 0; i < 13; ++i)
    {
        Tick(0.1f);
        spawner->Update();
    }
    EXPECT_TRUE(creature->get_IsWalking()) << "1.3 s of 4/3";
    Tick(0.1f);
    spawner->Update();
    EXPECT_FALSE(creature->get_IsWalking());

    spawner->options = WalkingCreatureSpawner::kTimedWalk;
    spawner->walkRange = 2.0f;
    spawner->OnInput(1, nullptr);
    EXPECT_LT(creature->get_Velocity(), 0.0f);
    EXPECT_EQ(spawner->walkTime, 2.0f);
    SetX(0.0f);
    Tick(0.1f);
    spawner->Update();
    EXPECT_TRUE(creature->get_IsWalking()) << "no range check with option 1";
}

TEST_F(CreatureSpawnerTest, InputsShowHidePlayAndReparent)
{
    spawner->OnInput(4, Box(0.5f));
    EXPECT_FALSE(creature->get_gameObject()->get_activeSelf()) << "0.5 rounds to 0";
    spawner->OnInput(4, Box(1.5f));
    EXPECT_TRUE(creature->get_gameObject()->get_activeSelf());

    Ref<RecordingPlayer> player = Cast<RecordingPlayer>(creature->get_StatePlayer());
    player->animStates = prefab.player->animStates;
    player->TakeCalls();
    spawner->OnInput(7, nullptr);
    EXPECT_TRUE(spawner->get_enabled());
    spawner->Update();
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"start 2"}));
    EXPECT_EQ(spawner->animState, 2);
    EXPECT_FALSE(spawner->get_enabled());

    Ref<RederEngine::Transform> parent = New<GameObject>(Str("raft"))->get_transform();
    spawner->OnInput(3, parent);
    EXPECT_EQ(creature->get_Model()->get_parent().Get(), parent.Get());
    EXPECT_THROW(spawner->OnInput(3, Box(1.0f)), ThrownException);
}
TEST_F(CreatureSpawnerTest, ThePreviewStandsAtTheElementsWorldPointWithItsDepthOnce)
{
    spawner->z = 2.0f;
    Ref<RederEngine::Transform> preview = New<GameObject>(Str("preview"))->get_transform();
    spawner->ApplyPreview(preview);
    const RederEngine::Vector3 at = preview->get_position();
    const RederEngine::Vector3 expected = spawner->GetWorldPoint(nullptr);
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.y, expected.y);
    EXPECT_FLOAT_EQ(at.z, expected.z);
    EXPECT_FLOAT_EQ(at.z - runtime->get_Root()->get_position().z, 2.0f) << "not counted twice";
}
} // namespace CharacterTests
