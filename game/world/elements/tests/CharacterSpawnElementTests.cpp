// The character spawn on the real 2D world: creation through a state prefab, the character's
// events on the outputs, the tally and its bits, and the bonus reward.
#include <gtest/gtest.h>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/session/config/GameConfig.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/characters/states/StateParameter.h"
#include "game/world/elements/CharacterSpawnElement.h"
#include "game/characters/states/tests/CreatureProbes.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/elements/PickupSpawner.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class CharacterSpawnTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        runtime->runState = New<LevelRunState>();
        runtime->state = LevelRuntime::kRunning;
        config = GameConfig::Create();
        config->tallyValue = 2;
        ResetSpawner();
        prefab = MakeWalker("creature", 0.0f, 0.0f);
        prefab.rigidbody->set_gravityScale(0.0f);
        prefabState = AddState(prefab, "spawned", 1);
        probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("p");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        probe->values = New<System::Collections::Generic::List<System::Object>>();
        element = New<GameObject>(Str("spawn"))->AddComponent<CharacterSpawnElement>();
        element->outputs = GameTests::OutputTableTo({{probe, 0}, {probe, 1}, {probe, 2}});
        element->statePrefab = prefabState;
        element->pointX = 3.0f;
        element->pointY = 1.0f;
        StaticsOf<GameConfig>().instance = config;
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        ResetSpawner();
        CharacterWorldTest::TearDown();
    }
    static void ResetSpawner()
    {
        StaticsOf<PickupSpawnCache>() = {};
        AssetRegistry::ClearCache();
    }
    // The reward the spawner made last.
    static Ref<GameObject> LastReward() { return (*PickupSpawnCache::get_Instance()->entries)[CharacterSpawnElement::kRewardKind]->last; }
    Ref<Character> Spawned() { return element->get_State()->character; }
    Ref<Character> Create()
    {
        element->StartInLevel(runtime);
        element->OnInput(0, nullptr);
        StartScripts();
        // The recording player's states and list are not copied.
        Ref<RecordingPlayer> player = Cast<RecordingPlayer>(Spawned()->get_AnimStatePlayer());
        player->animStates = prefab.player->animStates;
        player->calls = New<System::Collections::Generic::List<System::String>>();
        return Spawned();
    }
    std::string Outputs()
    {
        std::string text;
        for (int32_t i = 0; i < probe->log->get_Count(); ++i)
            text += (text.empty() ? "" : " ") + (*probe->log)[i]->ToUtf8();
        probe->log->Clear();
        probe->values->Clear();
        return text;
    }
    // A reward prefab of kind 1: a body without gravity, a collider and a player of three states.
    void MakeRewardPrefab()
    {
        Ref<GameObject> reward = New<GameObject>(Str("reward"));
        reward->get_transform()->set_position({20.0f, 0.0f, 0.0f});
        reward->AddComponent<RederEngine::Rigidbody2D>()->set_gravityScale(0.0f);
        reward->AddComponent<RederEngine::BoxCollider2D>();
        reward->AddComponent<IndexOnlyPlayer>();
        AssetRegistry::ClearCache();
        GameTests::KeepRegistrySlot(AssetRegistry::kHeartSlot, reward);
    }
    int32_t Tally() { return runtime->runState->tallyA; }

    Ref<LevelRuntime> runtime;
    Ref<GameConfig> config;
    Walker prefab;
    Ref<ScriptedState> prefabState;
    Ref<GameTests::WireProbe> probe;
    Ref<CharacterSpawnElement> element;
};

TEST_F(CharacterSpawnTest, CreationPlacesACopyOfThePrefabAndItsDeathCountsOnce)
{
    element->health = 2.5f;
    Ref<Character> character = Create();
    ASSERT_TRUE(Object::OperatorBool(character));
    EXPECT_NE(character.Get(), prefab.character.Get());
    EXPECT_EQ(prefab.character->health->value, 2.5f) << "the prefab's meter is set before the copy";
    EXPECT_EQ(character->health->value, 2.5f);
    EXPECT_EQ(character->get_Model()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(character->get_Model()->get_localPosition().x, 3.0f);
    EXPECT_EQ(character->get_Model()->get_localPosition().y, 1.0f);
    EXPECT_EQ(Outputs(), "p:2") << "the body is published";
    EXPECT_FALSE(element->finished);

    character->health->set_value(0.0f);
    character->RaiseEvent(Character::kEventDied);
    EXPECT_EQ(Outputs(), "p:0 p:0");
    EXPECT_TRUE(element->finished);
    EXPECT_EQ(Tally(), 2);

    character->RaiseEvent(Character::kEventTakenOver);
    EXPECT_EQ((*probe->values)[0].Get(), element.Get());
    EXPECT_EQ(Outputs(), "p:1");
    character->RaiseEvent(7);
    EXPECT_EQ(Outputs(), "");
}

TEST_F(CharacterSpawnTest, ARestoredFinishedElementStillCreatesButAddsNothing)
{
    element->SetState(Box(true));
    Ref<Character> character = Create();
    Outputs();
    character->health->set_value(0.0f);
    EXPECT_EQ(Outputs(), "p:0");
    EXPECT_EQ(Tally(), 0);
    EXPECT_TRUE(Unbox<bool>(element->GetState()));
}

TEST_F(CharacterSpawnTest, TheTallyBitsFollowTheConfiguredValue)
{
    struct Case
    {
        int32_t tallyValue;
        bool finished;
        int32_t offsetAfter;
    };
    for (const Case c : {Case{3, false, 4}, Case{3, true, 4}, Case{1, false, 2}, Case{0, false, 1}})
    {
        config->tallyValue = c.tallyValue;
        element->finished = c.finished;
        Ref<System::Array<bool>> bits = System::Array<bool>::New(5);
        for (int32_t i = 0; i < 5; ++i)
            (*bits)[i] = c.finished; // the opposite of what a write puts there
        int32_t offset = 1;
        element->WriteBits(bits, offset);
        EXPECT_EQ(offset, c.offsetAfter) << c.tallyValue;
        EXPECT_EQ((*bits)[0], c.finished) << "nothing before the index";
        for (int32_t i = 1; i < 5; ++i)
            EXPECT_EQ((*bits)[i], i < c.offsetAfter ? !c.finished : c.finished) << c.tallyValue << " bit " << i;

        element->finished = !c.finished;
        offset = 1;
        element->ReadBits(bits, offset);
        EXPECT_EQ(offset, c.offsetAfter) << c.tallyValue;
        EXPECT_EQ(element->finished, c.tallyValue > 0 ? c.finished : !c.finished) << "no bits, nothing read";
        EXPECT_EQ(element->BitCount(), c.tallyValue);
    }
    config->tallyValue = -2;
    EXPECT_EQ(element->BitCount(), 0);
}

TEST_F(CharacterSpawnTest, TheRewardFollowsTheChanceTheFlagAndTheSpawnerLimit)
{
    MakeRewardPrefab();
    config->rewardChance = 0.0f;
    Ref<Character> character = Create();
    for (int32_t i = 0; i < 20; ++i)
        character->RaiseEvent(Character::kEventDied);
    EXPECT_FALSE(element->rewardDone) << "chance 0 never tries";

    config->rewardChance = 1.0f;
    Ref<RederEngine::Rigidbody2D> blockerBody;
    Ref<RederEngine::Transform> blocker = PickupSpawner::SpawnLimited(1, nullptr, false, nullptr, blockerBody, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Object::OperatorBool(blocker));
    character->RaiseEvent(Character::kEventDied);
    EXPECT_FALSE(element->rewardDone) << "refused within six seconds";
    Tick(6.0f);
    character->RaiseEvent(Character::kEventDied);
    EXPECT_TRUE(element->rewardDone) << "tried again at the next death";
    Frame();
    EXPECT_FALSE(Object::OperatorBool(blocker)) << "the kind's earlier reward is destroyed";
}

TEST_F(CharacterSpawnTest, AThrownRewardFliesUpAndBreaksWhenCollected)
{
    MakeRewardPrefab();
    config->rewardChance = 1.0f;
    Ref<Character> character = Create();
    character->get_Model()->set_localPosition({5.0f, 2.0f, 0.0f});
    ASSERT_TRUE(CharacterSpawnElement::TryReward(character, runtime));
    Ref<GameObject> reward = LastReward();
    ASSERT_TRUE(Object::OperatorBool(reward));
    Ref<RederEngine::Rigidbody2D> body = reward->GetComponent<RederEngine::Rigidbody2D>();
    EXPECT_EQ(body->get_velocity().y, 15.0f);
    EXPECT_EQ(reward->get_transform()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(reward->get_transform()->get_localPosition().x, 5.0f);
    Ref<IndexOnlyPlayer> player = reward->GetComponent<IndexOnlyPlayer>();
    EXPECT_EQ(player->get_CurrentIndex(), 1) << "the appear state";

    EXPECT_FALSE(reward->GetComponent<RederEngine::Collider2D>()->get_isTrigger()) << "a solid thrown reward";

    Ref<Character> hurt = MakeWalker("hurt", 0.0f, 0.0f).character;
    hurt->get_gameObject()->set_layer(PickupSpawner::kCharacterLayer);
    hurt->health->set_value(1.0f);
    reward->GetComponent<TriggerRelay>()->onTrigger->Invoke(hurt->GetComponent<RederEngine::Collider2D>());
    EXPECT_EQ(hurt->health->get_value(), 2.0f) << "collected by a hurt character";
    EXPECT_EQ(player->get_CurrentIndex(), 2) << "the break state";
    EXPECT_FALSE(body->get_simulated());
    runtime->frameTimers->Update(0.51f);
    Frame();
    EXPECT_FALSE(Object::OperatorBool(reward));
}

TEST_F(CharacterSpawnTest, TheNoRewardFlagNeverThrowsOne)
{
    MakeRewardPrefab();
    config->rewardChance = 1.0f;
    element->flags = CharacterSpawnElement::kNoReward;
    Ref<Character> character = Create();
    character->RaiseEvent(Character::kEventDied);
    EXPECT_TRUE(element->rewardDone);
    EXPECT_FALSE(Object::OperatorBool(LastReward()));
}

TEST_F(CharacterSpawnTest, TheFacingRuleLeavesTheXScaleNegativeExactlyWhenFacingLeft)
{
    struct Case
    {
        float prefabX;
        bool faceLeft;
        float scale;
        float expected;
    };
    for (const Case c : {Case{-1.0f, true, 1.0f, -1.0f}, Case{1.0f, true, 1.0f, -1.0f}, Case{-1.0f, false, 1.0f, 1.0f}, Case{1.0f, false, 2.0f, 2.0f}})
    {
        prefab.character->get_Model()->set_localScale({c.prefabX, 1.0f, 1.0f});
        element->faceLeft = c.faceLeft;
        element->scale = c.scale;
        Ref<RederEngine::Transform> model = element->CreateModel(runtime->get_Root());
        ASSERT_TRUE(Object::OperatorBool(model));
        EXPECT_EQ(model->get_localScale().x, c.expected) << c.prefabX << " " << c.faceLeft;
        EXPECT_EQ(model->get_localScale().y, c.scale);
    }
    element->statePrefab = nullptr;
    element->state = nullptr;
    EXPECT_FALSE(Object::OperatorBool(element->CreateModel(runtime->get_Root())));
}

TEST_F(CharacterSpawnTest, AParentKeepsTheCharacterOnlyWithTheKeepFlag)
{
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("parent"))->get_transform();
    parent->set_position({10.0f, 0.0f, 0.0f});
    element->AssignParent(parent);
    Ref<Character> loose = Create();
    EXPECT_EQ(loose->get_Model()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(loose->get_Model()->get_position().x, 13.0f) << "the world pose is kept";
    EXPECT_TRUE(loose->body->get_Body()->get_simulated());

    element->flags = CharacterSpawnElement::kKeepUnderParent;
    element->OnInput(0, nullptr);
    Ref<Character> kept = Spawned();
    EXPECT_EQ(kept->get_Model()->get_parent().Get(), parent.Get());
    EXPECT_FALSE(kept->body->get_Body()->get_simulated());
}

TEST_F(CharacterSpawnTest, InputsReleasePlaceAndDestroyTheCharacter)
{
    Ref<Character> character = Create();
    element->OnInput(1, nullptr);
    EXPECT_EQ(character->get_AnimStatePlayer()->get_CurrentIndex(), 0) << "no state: the idle animation";
    character->SetState(element->get_State());
    element->OnInput(1, nullptr);
    EXPECT_FALSE(Object::OperatorBool(character->get_CurrentState())) << "released";

    element->OnInput(3, Box(Vector3{4.0f, 6.0f, 0.0f}));
    Ref<Character> placed = Spawned();
    EXPECT_NE(placed.Get(), character.Get());
    EXPECT_EQ(placed->get_Model()->get_position().x, 4.0f);
    EXPECT_EQ(placed->get_Model()->get_position().y, 5.5f) << "the centre at the point";

    element->OnInput(2, nullptr);
    Frame();
    EXPECT_FALSE(Object::OperatorBool(placed));
    EXPECT_TRUE(Object::OperatorBool(character)) << "only the last one is kept";
    element->OnInput(2, nullptr);
    EXPECT_EQ(element->OnInput(9, nullptr).Get(), nullptr);
    EXPECT_EQ(element->GetOutputObject(2).Get(), nullptr) << "a played level has no attachment registry";
    EXPECT_EQ(element->GetOutputObject(0).Get(), nullptr);
}
TEST_F(CharacterSpawnTest, StateParametersPutTheCharacterIntoItsStateAndAPreviewIsPlacedLikeACharacter)
{
    Ref<Character> plain = Create();
    EXPECT_FALSE(Object::OperatorBool(plain->get_CurrentState())) << "no parameters: the character stays idle";
    element->stateParameters = System::Array<StateParameter>::New(1);
    (*element->stateParameters)[0] = New<StateParameter>();
    element->OnInput(0, nullptr);
    EXPECT_EQ(Spawned()->get_CurrentState().Get(), element->get_State().Get());

    element->get_transform()->set_position({6.0f, 2.0f, 0.0f});
    element->scale = 3.0f;
    element->faceLeft = true;
    Ref<RederEngine::Transform> preview = New<GameObject>(Str("preview"))->get_transform();
    element->PlacePreview(preview);
    EXPECT_EQ(preview->get_position().x, 6.0f);
    EXPECT_EQ(preview->get_localScale().x, -3.0f) << "the prefab's scale times 3, facing left";
    EXPECT_EQ(preview->get_localScale().y, 3.0f);
}
} // namespace CharacterTests
