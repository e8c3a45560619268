// NPC meetings and character scripts with a real hero in a running level.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/world/elements/CharacterScriptElement.h"
#include "game/world/elements/NpcMeetingElement.h"
#include "game/world/elements/tests/CreatureWorld.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "engine/core/logging/LogCapture.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class MeetingTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        Ref<RecordingPlayer> player = MakePlayer("npc");
        prefab = player->get_gameObject()->AddComponent<MeetingNpc>();
        prefab->animator = player;
        GameTests::KeepRegistryEntry(AssetRegistry::kMeetingNpcName, prefab);
        auto list = wires.Get();
        runtime->exited = LevelExitHandler::FromLambda([list](Ref<LevelRuntime>, int32_t number, uint8_t flag) {
            list->Add(Str(("exit" + std::to_string(number) + "/" + std::to_string(flag)).c_str()));
        });
    }
    void TearDown() override
    {
        AssetRegistry::ClearCache();
        CreatureWorldTest::TearDown();
    }
    Ref<NpcMeetingElement> Meeting(bool repeatable, bool noSpawn = false, bool faceLeft = false)
    {
        Ref<NpcMeetingElement> meeting = New<GameObject>(Str("meeting"))->AddComponent<NpcMeetingElement>();
        meeting->pointX = 3.0f;
        meeting->faceLeft = faceLeft;
        meeting->exitId = 4;
        meeting->repeatable = repeatable;
        meeting->noSpawn = noSpawn;
        meeting->set_Outputs(GameTests::OutputTableTo({{Probe("met"), 0}}));
        meeting->StartInLevel(runtime);
        // The recording player's states and call log are not copied with a clone.
        if (Object::OperatorBool(meeting->npc))
        {
            Ref<RecordingPlayer> player = Cast<RecordingPlayer>(meeting->npc->animator);
            player->calls = New<System::Collections::Generic::List<System::String>>();
            player->animStates = prefab->animator->animStates;
        }
        return meeting;
    }

    Ref<MeetingNpc> prefab;
};

TEST_F(MeetingTest, TheHeroStartsOneSceneThatFinishesTheLevelAtTheMeetingsExit)
{
    Ref<NpcMeetingElement> meeting = Meeting(false, false, true);
    ASSERT_TRUE(Object::OperatorBool(meeting->npc));
    EXPECT_EQ(meeting->npc->get_transform()->get_localPosition().x, 3.0f);
    EXPECT_LT(meeting->npc->get_transform()->get_localScale().x, 0.0f) << "placed facing left";

    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_TRUE(meeting->npc->met);
    EXPECT_GT(meeting->npc->get_transform()->get_localScale().x, 0.0f) << "turned to the hero on its left";
    EXPECT_EQ(Cast<RecordingPlayer>(meeting->npc->animator)->TakeCalls(), std::vector<std::string>{"variant 1"}) << "the greeting";
    EXPECT_EQ(TakeWires(), "met:0 ");
    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(TakeWires(), "") << "a second contact during the scene does nothing";

    Wait(2.5f);
    EXPECT_EQ(runtime->state, LevelRuntime::kRunning);
    Wait(0.1f);
    EXPECT_EQ(TakeWires(), "exit4/1 ");
    EXPECT_EQ(runtime->respawnPosition.x, 8.0f) << "the stand point, standDistance on the side it faced";
    EXPECT_EQ(runtime->exitLanding.y, 2.0f);
    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_TRUE(meeting->npc->met) << "without repeatable it stays met";
    EXPECT_EQ(TakeWires(), "");
}

TEST_F(MeetingTest, ARepeatableSceneGivesControlBackAndRearmsOneSecondLater)
{
    Ref<NpcMeetingElement> meeting = Meeting(true);
    meeting->TriggerMeeting();
    EXPECT_EQ(TakeWires(), "") << "a repeatable meeting cannot be triggered";

    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(TakeWires(), "met:0 ");
    Wait(2.5f);
    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(TakeWires(), "") << "still met until the re-arm";
    Wait(0.6f);
    EXPECT_FALSE(meeting->npc->met);
    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(TakeWires(), "met:0 ");
    EXPECT_EQ(runtime->state, LevelRuntime::kRunning) << "a repeatable scene never ends the level";
}

TEST_F(MeetingTest, OnlyTheHeroOnItsLayerStartsAMeeting)
{
    Ref<NpcMeetingElement> meeting = Meeting(false);
    Walker other = MakeWalker("other", 6.0f, 0.0f);
    other.character->get_gameObject()->set_layer(1);
    meeting->npc->OnTriggerEnter2D(other.rigidbody->GetComponent<RederEngine::Collider2D>());
    rig.hero->get_gameObject()->set_layer(8);
    meeting->npc->OnTriggerEnter2D(HeroCollider());
    EXPECT_FALSE(meeting->npc->met);
    EXPECT_EQ(TakeWires(), "");
}

TEST_F(MeetingTest, WithoutACharacterOnlyTheTriggerEndsTheLevel)
{
    Ref<NpcMeetingElement> meeting = Meeting(false, true);
    EXPECT_FALSE(Object::OperatorBool(meeting->npc));
    meeting->useStandOffset = true;
    meeting->standOffset = {1.0f, 2.0f};
    meeting->TriggerMeeting();
    EXPECT_EQ(TakeWires(), "met:0 ");
    Wait(2.6f);
    EXPECT_EQ(TakeWires(), "exit4/1 ");
    EXPECT_EQ(runtime->exitPoint.x, 4.0f);
    EXPECT_EQ(runtime->exitPoint.y, 2.0f);
}

TEST_F(MeetingTest, TheCharacterComesFromTheAssetRegistryAndItsAbsenceIsReported)
{
    Ref<NpcMeetingElement> meeting = Meeting(false);
    ASSERT_TRUE(Object::OperatorBool(meeting->npc));
    EXPECT_NE(meeting->npc.Get(), prefab.Get()) << "the meeting places a copy";

    AssetRegistry::ClearCache();
    LogCapture capture;
    Ref<NpcMeetingElement> bare = Meeting(false);
    EXPECT_FALSE(Object::OperatorBool(bare->npc));
    const std::vector<std::string> log = capture.Messages();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& entry) { return entry.find("no meeting character") != std::string::npos; }));
}

class ScriptTest : public CreatureWorldTest
{
protected:
    Ref<CharacterScriptElement> Script(Walker& walker)
    {
        Ref<CharacterScriptElement> script = New<GameObject>(Str("script"))->AddComponent<CharacterScriptElement>();
        script->OnInput(1, walker.character->get_transform());
        return script;
    }
};

TEST_F(ScriptTest, WalkingToAPointBehindTurnsAndStopsOnceItIsPassed)
{
    Walker walker = MakeWalker("npc", 4.0f, 0.0f);
    Ref<CharacterScriptElement> script = Script(walker);
    EXPECT_FALSE(script->get_enabled()) << "idle until told to walk";

    EXPECT_FLOAT_EQ(Unbox<float>(script->OnInput(5, Box(Vector3{1.0f, 0.0f, 0.0f}))), 1.5f) << "3 units at speed 2";
    EXPECT_EQ(script->direction, -1.0f);
    script->Update();
    EXPECT_LT(walker.character->get_Model()->get_localScale().x, 0.0f) << "turned to walk left";
    EXPECT_TRUE(walker.body->get_IsWalking());

    walker.character->get_Model()->set_position({0.9f, 0.0f, 0.0f});
    script->Update();
    EXPECT_FALSE(script->get_enabled());
    EXPECT_FALSE(walker.body->get_IsWalking());
}

TEST_F(ScriptTest, TheDefaultWalkRunsAtTheCharactersOwnSpeedAfterAWalkMode)
{
    Walker walker = MakeWalker("npc", 0.0f, 0.0f);
    Ref<CharacterScriptElement> script = Script(walker);
    walker.body->WalkWith(5, 7.0f, 1.0f); // a speed and animation left over from an earlier walk mode
    EXPECT_FLOAT_EQ(Unbox<float>(script->OnInput(5, Box(Vector3{4.0f, 0.0f, 0.0f}))), 2.0f);
    script->Update();
    EXPECT_EQ(walker.body->get_WalkSpeed(), walker.character->walkSpeed) << "the walk its reply was timed on";
    EXPECT_EQ(walker.body->walkState, 1) << "and the default walk animation";
}

TEST_F(ScriptTest, WalkModesRoundHalvesToEven)
{
    Walker walker = MakeWalker("npc", 0.0f, 0.0f);
    Ref<CharacterScriptElement> script = Script(walker);
    for (auto [value, mode] : {std::pair{1.5f, 2}, {2.5f, 2}, {0.6f, 1}, {-0.5f, 0}})
    {
        script->OnInput(4, Box(value));
        EXPECT_EQ(script->walkMode, mode) << value;
    }
}

TEST_F(ScriptTest, AStateRequestOnABusyCharacterRepliesAFloatZeroAndPlaysNothing)
{
    Walker walker = MakeWalker("npc", 0.0f, 0.0f);
    Ref<CharacterScriptElement> script = Script(walker);
    Ref<ScriptedState> busy = AddState(walker, "busy", 5);
    walker.character->SetState(busy);
    walker.player->TakeCalls();

    Ref<System::Object> reply = script->OnInput(2, Box(int32_t{3}));
    EXPECT_EQ(Unbox<float>(reply), 0.0f);
    EXPECT_TRUE(walker.player->TakeCalls().empty());

    // Free, the state plays and the character is handed back just before its end.
    walker.character->EndCurrentState();
    walker.player->TakeCalls();
    walker.player->stateLength = 0.57f;
    EXPECT_FLOAT_EQ(Unbox<float>(script->OnInput(2, Box(int32_t{3}))), 0.57f);
    EXPECT_EQ(walker.player->TakeCalls().back(), "fade 3 over 0.50") << "half a second of cross-fade";
    EXPECT_TRUE(script->scriptState->IsActive());
    Wait(0.55f);
    EXPECT_FALSE(script->scriptState->IsActive());
}

TEST_F(ScriptTest, FacingWithZeroTurnsAgainstTheModelScale)
{
    Walker walker = MakeWalker("npc", 0.0f, 0.0f);
    Ref<CharacterScriptElement> script = Script(walker);
    script->OnInput(12, Box(0.0f));
    EXPECT_LT(walker.character->get_Model()->get_localScale().x, 0.0f);
    script->OnInput(12, Box(0.0f));
    EXPECT_GT(walker.character->get_Model()->get_localScale().x, 0.0f);
    script->OnInput(12, Box(0.05f));
    EXPECT_GT(walker.character->get_Model()->get_localScale().x, 0.0f) << "within 5 % of the speed nothing turns";
}

TEST_F(ScriptTest, ACharacterInputOfTheWrongClassIsAnInvalidCast)
{
    Ref<CharacterScriptElement> script = New<GameObject>(Str("script"))->AddComponent<CharacterScriptElement>();
    EXPECT_THROW(script->OnInput(1, Box(1.0f)), ThrownException);
    EXPECT_THROW(script->OnInput(0, rig.hero->get_transform()), ThrownException);
}
} // namespace CharacterTests
