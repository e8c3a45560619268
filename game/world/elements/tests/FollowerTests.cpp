// Escort tasks with the real hero: picking up the companion, its lag, hurt returns and delivery.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "api/physics2d/Collider2D.h"
#include "game/characters/body/HealthMeter.h"
#include "game/world/elements/FollowerElement.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/elements/tests/CreatureProbes.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "engine/core/logging/LogCapture.h"
#include "game/world/elements/tests/CreatureWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class FollowerTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        Ref<GameObject> pet = New<GameObject>(Str("companion"));
        pet->AddComponent<RederEngine::BoxCollider2D>()->set_isTrigger(true);
        Ref<FollowerCompanion> companion = pet->AddComponent<FollowerCompanion>();
        companion->body = pet->get_transform();
        Ref<CloneablePlayer> visual = New<GameObject>(Str("goal"))->AddComponent<CloneablePlayer>();
        visual->get_gameObject()->AddComponent<TriggerRelay>();
        visual->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>()->set_isTrigger(true);
        GameTests::KeepRegistryEntry(AssetRegistry::kCompanionName, companion);
        GameTests::KeepRegistryEntry(AssetRegistry::kGoalVisualName, visual);
    }
    void TearDown() override
    {
        AssetRegistry::ClearCache();
        CreatureWorldTest::TearDown();
    }
    Ref<FollowerElement> Element(int32_t mode, float x)
    {
        Ref<FollowerElement> element = New<GameObject>(Str("follower"))->AddComponent<FollowerElement>();
        element->mode = mode;
        element->pointX = x;
        element->pointY = 1.0f;
        element->StartInLevel(runtime);
        return element;
    }
};

TEST_F(FollowerTest, TheCompanionFloatsTwoAboveAStandingHeroAndLagsAtMostOneAndAHalfSideways)
{
    Ref<FollowerElement> source = Element(FollowerElement::kSource, 4.0f);
    Ref<FollowerCompanion> companion = source->companion;
    EXPECT_EQ(companion->get_gameObject()->get_layer(), FollowerElement::kCompanionLayer);
    EXPECT_EQ(companion->body->get_localPosition().x, 4.0f);
    source->Contact(HeroCollider());
    ASSERT_TRUE(companion->IsFollowing());
    const float heroX = rig.hero->get_Model()->get_position().x;
    const float heroY = rig.hero->get_Model()->get_position().y;
    const float start = std::fabs(companion->body->get_position().x - heroX);
    for (int32_t i = 0; i < 600; ++i)
    {
        Tick(0.05f);
        companion->Update();
    }
    EXPECT_EQ(companion->target.x, heroX);
    EXPECT_EQ(companion->target.y, heroY + 2.0f);
    EXPECT_LT(std::fabs(companion->body->get_position().x - heroX), start) << "closing in";

    rig.hero->get_Model()->set_position({heroX + 3.0f, heroY, 0.0f});
    companion->Update();
    EXPECT_EQ(companion->target.x, heroX + 1.5f) << "dragged along only beyond the lag";
}

TEST_F(FollowerTest, OnlyALossOfHealthSendsTheCompanionBack)
{
    Ref<FollowerElement> source = Element(FollowerElement::kSource, 4.0f);
    source->Contact(HeroCollider());
    Ref<HealthMeter> health = rig.walker.character->health;
    health->set_max(5.0f);
    health->set_value(4.0f);
    EXPECT_TRUE(source->companion->IsFollowing()) << "a health increase keeps it";
    health->set_value(2.0f);
    EXPECT_FALSE(source->companion->IsFollowing());
    EXPECT_TRUE(source->returning);
    source->Contact(HeroCollider());
    EXPECT_FALSE(source->companion->IsFollowing()) << "nobody picks it up while it flies back";
}

TEST_F(FollowerTest, TheCompanionMovesWithTheLevelContentAndTheGoalStandsOnTheRoot)
{
    runtime->contentRoot = New<GameObject>(Str("content"))->get_transform();
    runtime->contentRoot->SetParent(runtime->get_transform(), false);
    Ref<FollowerElement> source = Element(FollowerElement::kSource, 4.0f);
    Ref<FollowerElement> goal = Element(FollowerElement::kGoal, 9.0f);
    EXPECT_EQ(source->companion->body->get_parent().Get(), runtime->contentRoot.Get());
    EXPECT_EQ(goal->created->get_transform()->get_parent().Get(), runtime->get_Root().Get());
}

TEST_F(FollowerTest, AGoalCountsADeliveryEvenWhenTheSourceFinishedBefore)
{
    Ref<FollowerElement> source = Element(FollowerElement::kSource, 4.0f);
    Ref<FollowerElement> goal = Element(FollowerElement::kGoal, 9.0f);
    runtime->runState = New<LevelRunState>();
    EXPECT_EQ(goal->created->get_gameObject()->get_layer(), FollowerElement::kGoalLayer);
    source->Finish();
    EXPECT_FALSE(source->companion->get_gameObject()->get_activeSelf()) << "vanished";
    CreaturePlayerCalls().clear();

    goal->Contact(HeroCollider());
    EXPECT_EQ(runtime->get_RunState()->tallyC, 0) << "only a companion is delivered";
    goal->Contact(source->companion->GetComponent<RederEngine::Collider2D>());
    EXPECT_EQ(runtime->get_RunState()->tallyC, 1);
    EXPECT_TRUE(goal->finished);
    EXPECT_EQ(CreaturePlayerCalls(), (std::vector<std::string>{"play 2", "variant 1"}));
    EXPECT_FALSE(goal->created->GetComponent<RederEngine::Collider2D>()->get_enabled());
    goal->Contact(source->companion->GetComponent<RederEngine::Collider2D>());
    EXPECT_EQ(runtime->get_RunState()->tallyC, 1) << "a finished goal counts no more";
    EXPECT_EQ(New<LevelRunState>(runtime->get_RunState())->tallyC, 1) << "a copy of the run carries it";
}
TEST_F(FollowerTest, ThePairComesFromTheAssetRegistryAndAMissingEntryPlacesNothing)
{
    Ref<FollowerElement> source = Element(FollowerElement::kSource, 4.0f);
    ASSERT_TRUE(Object::OperatorBool(source->companion));
    EXPECT_NE(source->companion.Get(), AssetRegistry::GetNamedAs<FollowerCompanion>(AssetRegistry::kCompanionName).Get()) << "a copy of the registry's companion";

    AssetRegistry::ClearCache();
    LogCapture capture;
    Ref<FollowerElement> bare = Element(FollowerElement::kSource, 4.0f);
    Ref<FollowerElement> bareGoal = Element(FollowerElement::kGoal, 9.0f);
    EXPECT_FALSE(Object::OperatorBool(bare->companion));
    EXPECT_FALSE(Object::OperatorBool(bareGoal->created));
    const std::vector<std::string> log = capture.Messages();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& entry) { return entry.find("no asset named") != std::string::npos; }), 2);
    bare->Contact(HeroCollider());
    EXPECT_FALSE(bare->finished);
}
} // namespace CharacterTests
