// The shooter's rhythm, its rapid pose and its launches, with recording projectiles.
#include <gtest/gtest.h>
#include <algorithm>
#include "game/session/context/AssetRegistry.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "game/session/context/GameContext.h"
#include "game/world/elements/ShooterElement.h"
#include "game/world/elements/tests/CreatureProbes.h"
#include "game/world/elements/tests/CreatureWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class ShooterTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
        StaticsOf<GameContext>().instance = nullptr;
        Ref<CloneablePlayer> look = New<GameObject>(Str("turret"))->AddComponent<CloneablePlayer>();
        look->set_Target(look->get_transform());
        Ref<GameObject> shot = New<GameObject>(Str("shot"));
        Ref<RecordingProjectile> projectile = shot->AddComponent<RecordingProjectile>();
        projectile->body = shot->AddComponent<RederEngine::Rigidbody2D>();
        projectile->timer = 4.0f;
        holder = New<GameObject>(Str("settings"))->AddComponent<ShooterSettingsHolder>();
        holder->settings = New<ShooterSettings>();
        holder->settings->visualPrefab = look;
        holder->settings->projectilePrefab = projectile;
        holder->settings->fireDelay = 0.1f;
        holder->settings->muzzleDistance = 0.5f;
        StaticsOf<RecordingProjectile>().launched = New<System::Collections::Generic::List<ProjectileBase>>();
        CreaturePlayerCalls().clear();
    }
    void TearDown() override
    {
        StaticsOf<RecordingProjectile>().launched = nullptr;
        StaticsOf<GameContext>().instance = nullptr;
        CreatureWorldTest::TearDown();
    }
    Ref<ShooterElement> Shooter(std::vector<float> rhythm, float pause, float delay)
    {
        Ref<ShooterElement> shooter = New<GameObject>(Str("shooter"))->AddComponent<ShooterElement>();
        shooter->settingsHolder = holder;
        shooter->intervals = System::Array<float>::New(static_cast<int32_t>(rhythm.size()));
        for (size_t i = 0; i < rhythm.size(); ++i)
            (*shooter->intervals)[static_cast<int32_t>(i)] = rhythm[i];
        shooter->cyclePause = pause;
        shooter->initialDelay = delay;
        shooter->localPosition = {2.0f, 1.0f, 0.0f};
        shooter->StartInLevel(runtime);
        return shooter;
    }
    // Shots started in the frames of 0.05 s (the ordinary shot animation, state 1, plays once each).
    int32_t Run(Ref<ShooterElement> shooter, float seconds)
    {
        CreaturePlayerCalls().clear();
        for (int32_t frames = static_cast<int32_t>(std::lround(seconds / 0.05f)); frames > 0; --frames)
        {
            Tick(0.05f);
            shooter->Update();
            ActionManager::get_Instance()->Update();
        }
        return static_cast<int32_t>(std::count(CreaturePlayerCalls().begin(), CreaturePlayerCalls().end(), "variant 1"));
    }

    Ref<ShooterSettingsHolder> holder;
};

TEST_F(ShooterTest, WithoutIntervalsItFiresEveryPauseAfterTheInitialDelay)
{
    Ref<ShooterElement> shooter = Shooter({}, 1.0f, 0.5f);
    EXPECT_EQ(Run(shooter, 0.45f), 0);
    EXPECT_EQ(Run(shooter, 0.1f), 1) << "at 0.5 s";
    EXPECT_EQ(Run(shooter, 0.9f), 0);
    EXPECT_EQ(Run(shooter, 0.1f), 1) << "at 1.5 s";
    EXPECT_EQ(StaticsOf<RecordingProjectile>().launched->get_Count(), 2) << "each launched after the fire delay";
}

TEST_F(ShooterTest, NIntervalsFireNPlusOneShotsACycle)
{
    Ref<ShooterElement> shooter = Shooter({0.3f, 0.3f}, 1.0f, 0.0f);
    EXPECT_EQ(Run(shooter, 0.05f), 1) << "the first shot ends the initial delay";
    EXPECT_EQ(Run(shooter, 1.6f), 3) << "two intervals and the pause";
    EXPECT_FALSE(shooter->rapid);
}

TEST_F(ShooterTest, SpeedZeroLaunchesAtRestAtTheMuzzle)
{
    Ref<ShooterElement> shooter = Shooter({}, 5.0f, 5.0f);
    shooter->OnInput(1, nullptr);
    Run(shooter, 0.15f);
    ASSERT_EQ(StaticsOf<RecordingProjectile>().launched->get_Count(), 1);
    Ref<ProjectileBase> projectile = StaticsOf<RecordingProjectile>().launched->get_Item(0);
    const RederEngine::Vector3 at = projectile->get_transform()->get_position();
    EXPECT_NEAR(at.x, 2.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.5f, 1e-5f) << "muzzleDistance along the visual's up";
    EXPECT_EQ(projectile->get_Velocity().x, 0.0f);
    EXPECT_EQ(projectile->get_Velocity().y, 0.0f);
    EXPECT_EQ(projectile->get_gameObject()->get_layer(), ShooterElement::kProjectileLayer);
    EXPECT_EQ(projectile->timer, 4.0f);

    Ref<LevelElement> asElement = shooter;
    const RederEngine::Vector3 point = shooter->GetWorldPoint(nullptr);
    EXPECT_EQ(asElement->get_Position().x, point.x) << "the element base reads the shooter's own point";
    asElement->set_Position({point.x + 1.0f, point.y, point.z});
    EXPECT_NEAR(shooter->GetWorldPoint(nullptr).x, point.x + 1.0f, 1e-5f);
}

TEST_F(ShooterTest, QuickIntervalsHoldTheRapidPoseUnlessTheVisualHasTwoStates)
{
    Ref<ShooterElement> quick = Shooter({0.05f, 0.05f}, 1.0f, 0.0f);
    Run(quick, 0.1f);
    EXPECT_TRUE(quick->rapid) << "the next shot comes before this one launches";
    Run(quick, 1.2f);
    EXPECT_FALSE(quick->rapid) << "ended after the launch before the long pause";

    Ref<ShooterElement> plain = Shooter({0.05f, 0.05f}, 1.0f, 0.0f);
    Ref<System::Array<WeightedPicker>> two = System::Array<WeightedPicker>::New(2);
    (*two)[0] = (*plain->visual->animStates)[0];
    (*two)[1] = (*plain->visual->animStates)[1];
    plain->visual->animStates = two;
    EXPECT_GT(Run(plain, 0.2f), 0);
    EXPECT_FALSE(plain->rapid);
}

TEST_F(ShooterTest, AParentInputOfTheWrongClassIsAnInvalidCast)
{
    Ref<ShooterElement> shooter = Shooter({}, 1.0f, 1.0f);
    EXPECT_THROW(shooter->OnInput(0, Box(1.0f)), ThrownException);
    shooter->OnInput(0, nullptr);
    EXPECT_TRUE(Object::OperatorEquals(shooter->visual->get_transform()->get_parent(), runtime->get_SpaceRoot()));
}
} // namespace CharacterTests
