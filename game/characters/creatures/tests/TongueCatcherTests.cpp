// The tongue catcher with the real hero: one catch, its circle in world units, the swallow.
#include <gtest/gtest.h>
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/creatures/TongueCatcher.h"
#include "game/world/elements/tests/CreatureWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class TongueCatcherTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        Config()->catchRadius = 2.0f;
        Config()->catchOffsetY = 1.0f;
        Ref<GameObject> creature = New<GameObject>(Str("frog"));
        creature->get_transform()->set_position({1.0f, 0.0f, 0.0f});
        creature->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
        catcher = creature->AddComponent<TongueCatcher>();
        catcher->body = creature->AddComponent<FakePoseTarget>();
        Ref<GameObject> tongue = New<GameObject>(Str("tongue"));
        tongue->get_transform()->SetParent(creature->get_transform(), false);
        catcher->tongue = tongue->get_transform();
        catcher->tongueRenderer = tongue->AddComponent<FakePoseTarget>();
        catcher->tongueLength = {0.5f, 0.0f};
        catcher->scaleSource = creature->get_transform();
        catcher->Start();
    }
    void Run(float seconds)
    {
        for (int32_t frames = static_cast<int32_t>(std::lround(seconds / 0.05f)); frames > 0; --frames)
        {
            Tick(0.05f);
            catcher->Update();
            ActionManager::get_Instance()->Update();
        }
    }

    Ref<TongueCatcher> catcher;
};

TEST_F(TongueCatcherTest, ACircleOnAScaledCreatureKeepsItsWorldSize)
{
    Ref<RederEngine::CircleCollider2D> circle = catcher->GetComponent<RederEngine::CircleCollider2D>();
    ASSERT_TRUE(Object::OperatorBool(circle));
    EXPECT_TRUE(circle->get_isTrigger());
    EXPECT_FLOAT_EQ(circle->get_offset().y, 0.5f) << "1 unit in the world";
    Frame();
    EXPECT_TRUE(Object::OperatorBool(RederEngine::Physics2D::OverlapPoint({1.0f, 2.9f}, 1 << 0)));
    EXPECT_FALSE(Object::OperatorBool(RederEngine::Physics2D::OverlapPoint({1.0f, 3.1f}, 1 << 0)));
}

TEST_F(TongueCatcherTest, OneCatchThenTheHeroIsPulledInShrunkAndHidden)
{
    catcher->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(catcher->phase, TongueCatcher::kCatching);
    EXPECT_TRUE(Object::OperatorEquals(catcher->caughtHero, rig.hero));
    EXPECT_EQ(Cast<FakePoseTarget>(catcher->tongueRenderer)->current->rangeIndex, 2);
    catcher->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(catcher->timer, TongueCatcher::kCatchSeconds) << "a second contact changes nothing";

    Run(0.1f);
    EXPECT_GT(catcher->tongue->get_localScale().x, 0.0f) << "stretched toward the hero";
    const float size = rig.hero->get_Model()->get_localScale().y;
    Run(0.3f);
    EXPECT_EQ(catcher->phase, TongueCatcher::kSwallowing);
    Run(0.3f);
    EXPECT_FALSE(rig.hero->get_gameObject()->get_activeSelf()) << "hidden, with nobody to tell";
    EXPECT_NEAR(rig.hero->get_Model()->get_localScale().y, size * 0.7f, 1e-4f);
}
} // namespace CharacterTests
