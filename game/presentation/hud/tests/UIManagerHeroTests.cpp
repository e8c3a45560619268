// The UI manager over a running level with a real hero: the health slots follow the hero's
// health, and the market keeper's gesture opens the market through the manager.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/presentation/hud/UIManager.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class UIManagerHeroTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        Ref<GameObject> directorObject = New<GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("ui-hero"), false, false);
        director->set_CurrentLevel(runtime);
        director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
        director->heroSettings->Open(Str("ui-hero"), false, false, 0, false)->OnDone(nullptr);
        StaticsOf<GameDirector>().Instance = director;
        StartScripts();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        StaticsOf<UIManager>() = {};
        HeroWorldTest::TearDown();
    }
    // A row whose slots come from one template under the row's own object.
    Ref<SlotRow> HealthRow()
    {
        Ref<SlotRow> row = New<GameObject>(Str("health"))->AddComponent<SlotRow>();
        Ref<SpriteStateSwitcher> slot = New<GameObject>(Str("slot"))->AddComponent<SpriteStateSwitcher>();
        slot->states = System::Array<SpriteState>::New(2);
        (*slot->states)[0] = New<SpriteState>();
        (*slot->states)[1] = New<SpriteState>();
        row->templates = System::Array<SpriteStateSwitcher>::New(1);
        (*row->templates)[0] = slot;
        row->container = row;
        return row;
    }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
};

TEST_F(UIManagerHeroTest, TheHealthSlotsFollowTheRunningHerosHealthWhileShown)
{
    Ref<UIManager> manager = UIManager::Create();
    manager->healthDisplay = HealthRow();
    manager->SetShown(true);
    ASSERT_EQ(manager->healthDisplay->get_SlotCount(), 3) << "one slot per point of the hero's maximum";
    EXPECT_EQ(manager->healthDisplay->get_Count(), 3);

    rig.hero->SetHealth(1);
    EXPECT_EQ(manager->healthDisplay->get_Count(), 1);
    rig.hero->SetHealth(2);
    EXPECT_EQ(manager->healthDisplay->get_Count(), 2);

    manager->SetShown(false);
    rig.hero->SetHealth(0);
    EXPECT_EQ(manager->healthDisplay->get_Count(), 2) << "a hidden manager no longer listens";
}
// A special pickup is one of the level's secrets: the hero entering its trigger records its slot
// among the running level's found secrets, once, stops its body and, with no overlay to fly it
// away, hides it; another body's touch, or a touch while the level does not run, records nothing.
TEST_F(UIManagerHeroTest, AHeroTouchingASpecialPickupRecordsItsSecretOnce)
{
    Ref<GameObject> pickupObject = New<GameObject>(Str("secret"));
    Ref<RederEngine::Rigidbody2D> body = pickupObject->AddComponent<RederEngine::Rigidbody2D>();
    body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    pickupObject->AddComponent<RederEngine::CircleCollider2D>()->set_isTrigger(true);
    Ref<SpecialPickup> pickup = pickupObject->AddComponent<SpecialPickup>();
    pickup->slot = 3;
    pickup->collectible = body;
    runtime->runState = New<LevelRunState>();
    Ref<RederEngine::Collider2D> heroCollider = rig.hero->GetComponent<RederEngine::Collider2D>();
    Ref<RederEngine::Collider2D> other = MakeGround(5.0f, 0.0f, 1.0f, 1.0f, 0);

    pickup->OnTriggerEnter2D(heroCollider);
    EXPECT_EQ(runtime->runState->collectedSlots->get_Count(), 0) << "the level does not run";
    runtime->state = LevelRuntime::kRunning;
    pickup->OnTriggerEnter2D(other);
    EXPECT_EQ(runtime->runState->collectedSlots->get_Count(), 0) << "not the hero";
    EXPECT_TRUE(body->get_simulated());
    pickup->OnTriggerEnter2D(heroCollider);
    ASSERT_EQ(runtime->runState->collectedSlots->get_Count(), 1);
    EXPECT_EQ((*runtime->runState->collectedSlots)[0], 3);
    EXPECT_FALSE(body->get_simulated()) << "taken: its trigger leaves the physics world";
    EXPECT_FALSE(pickupObject->get_activeSelf()) << "no overlay flies it away";
}
} // namespace CharacterTests
