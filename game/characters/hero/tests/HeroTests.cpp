// The hero on the real 2D world at gravity (0, -25): its commands and jumps, its health,
// protection and hazards, and launches by a launching piece.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/core/PriorityKindSource.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/states/WallStates.h"
#include "game/characters/hero/PoundTrailEmitter.h"
#include "game/services/audio/SoundKit.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/framework/timing/TimedEnableGroups.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/hero/HeroTuning.h"

namespace CharacterTests
{
using RederEngine::Vector2;

class HeroTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        GetPhysics2DSettings()->SetGravity(Vector2f(0.0f, -25.0f));
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        hero = rig.hero;
        Settle();
    }
    // A few frames on the ground, so that the probe reports it.
    void Settle()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            Frame();
            rig.walker.ground->UpdateGround(true);
        }
    }
    WalkArgs Command(int32_t kind, float x = 0.0f, float y = 0.0f)
    {
        WalkArgs command{};
        command.kind = kind;
        command.point = {x, y};
        return command;
    }
    Vector2 Velocity() { return rig.walker.rigidbody->get_velocity(); }

    HeroRig rig;
    Ref<Hero> hero;
};

TEST_F(HeroTest, ANormalJumpWaitsForTheStandStateAndReachesTheJumpHeight)
{
    rig.walker.character->SetState(rig.stand);
    Tick(0.1f);
    EXPECT_EQ(hero->HandleCommand(Command(7)), Hero::kCommandNotTaken);
    EXPECT_EQ(Velocity().y, 0.0f) << "a refused jump changes nothing";
    Tick(0.02f);
    EXPECT_EQ(hero->HandleCommand(Command(7)), Hero::kCommandDone);
    EXPECT_NEAR(Velocity().y, std::sqrt(272.2579f), 1e-3f);
    EXPECT_NEAR(Velocity().y, 16.50f, 0.01f);
    EXPECT_GT(hero->steerLockUntil, 0.0f) << "a jump locks the steering";
}

TEST_F(HeroTest, ADoubleJumpTakesHalfTheHeightAndUsesTheAirJump)
{
    hero->airJumps = 1;
    EXPECT_TRUE(hero->DoubleJump(0.0f, 1.0f));
    EXPECT_NEAR(Velocity().y, 11.67f, 0.01f);
    EXPECT_EQ(hero->airJumps, 0);
    EXPECT_FALSE(hero->CanAirJump());
    hero->airJumps = 1;
    hero->airJumpEnabled = false;
    EXPECT_FALSE(hero->CanAirJump());
}

TEST_F(HeroTest, CommandsInsideALaunchBlockAreNotTaken)
{
    hero->Launch(0.0f);
    EXPECT_EQ(hero->HandleCommand(Command(2, 1.0f)), Hero::kCommandNotTaken);
    EXPECT_EQ(hero->HandleCommand(Command(7)), Hero::kCommandNotTaken);
    Tick(0.21f);
    EXPECT_EQ(hero->HandleCommand(Command(2, 1.0f)), Hero::kCommandDone);
}

TEST_F(HeroTest, TheSteeringLockTakesTheHorizontalPartOfMovementCommands)
{
    hero->LockSteering();
    EXPECT_EQ(hero->HandleCommand(Command(2, 3.0f, 1.0f)), Hero::kCommandDone);
    EXPECT_EQ(hero->get_LastMoveCommand().point.x, 0.0f);
    EXPECT_EQ(hero->get_LastMoveCommand().point.y, 1.0f);
    Frame(25); // the lock runs on the fixed clock
    hero->HandleCommand(Command(2, 3.0f));
    EXPECT_EQ(hero->get_LastMoveCommand().point.x, 3.0f);

    // The director's tuning sets how long the lock lasts.
    Ref<RederEngine::GameObject> directorObject = New<RederEngine::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->get_Tuning()->steerLockTime = 1.0f;
    StaticsOf<GameDirector>().Instance = director;
    hero->LockSteering();
    Frame(25);
    hero->HandleCommand(Command(2, 3.0f));
    EXPECT_EQ(hero->get_LastMoveCommand().point.x, 0.0f) << "still locked after the default time";
    Frame(40);
    hero->HandleCommand(Command(2, 3.0f));
    EXPECT_EQ(hero->get_LastMoveCommand().point.x, 3.0f);
    StaticsOf<GameDirector>().Instance = nullptr;
}

TEST_F(HeroTest, AUseCommandDuringThePoundHasNoEffect)
{
    hero->add_UseRequested(HeroUseHandler::Bind(rig.log, &HeroEventLog::OnUse));
    EXPECT_EQ(hero->HandleCommand(Command(6)), Hero::kCommandDone) << "the current throw gear's tool can be used";
    EXPECT_EQ(rig.log->uses, 1);
    ASSERT_TRUE(rig.pound->TryBegin());
    EXPECT_EQ(hero->HandleCommand(Command(6)), Hero::kCommandNoEffect);
    EXPECT_EQ(rig.log->uses, 1);
}

// A prefab may list no gear of a kind: the action and the use then do nothing.
TEST_F(HeroTest, WithoutGearAnActionAndAUseDoNothing)
{
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    config->heroContactPrefix = Str("gro");
    hero->poundGears = New<System::Collections::Generic::List<Hero::PoundGear>>();
    hero->throwGears = nullptr;
    EXPECT_FALSE(hero->get_PoundGearUsable());
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f)), Hero::kCommandNotTaken);
    EXPECT_FALSE(rig.pound->IsActive());
    EXPECT_EQ(hero->HandleCommand(Command(6)), Hero::kCommandNoEffect);
    StaticsOf<GameConfig>().instance = nullptr;
}

TEST_F(HeroTest, AnActionNeedsThePoundGroundAndAGapAfterABounce)
{
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f)), Hero::kCommandNotTaken) << "no configuration names pound ground";
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    config->heroContactPrefix = Str("stone");
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f)), Hero::kCommandNotTaken) << "the ground is not pound ground";
    config->heroContactPrefix = Str("gro");
    hero->Bounce();
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f)), Hero::kCommandNotTaken) << "within 0.4 s of the bounce";
    Tick(0.45f);
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f)), Hero::kCommandDone);
    EXPECT_TRUE(rig.pound->IsActive());
    StaticsOf<GameConfig>().instance = nullptr;
}

TEST_F(HeroTest, JumpingOffADeviceCountsItsHeightFromTheHandleAndAddsPartOfTheWalkSpeed)
{
    rig.device->allowJumpOff = true;
    const struct
    {
        float bodyY, handY, risen;
    } cases[] = {{8.0f, 8.4f, 0.0f}, {20.0f, 19.0f, 1.0f}}; // hanging high above the origin; swung above the hand
    for (const auto& c : cases)
    {
        rig.walker.rigidbody->set_position({0.0f, c.bodyY});
        rig.device->handle->hand->set_position({0.0f, c.handY});
        rig.walker.character->SetState(rig.device);
        EXPECT_EQ(hero->HandleCommand(Command(7, 1.0f, 0.0f)), Hero::kCommandDone);
        const float speed = std::sqrt((5.4451575f - c.risen) * 50.0f);
        EXPECT_NEAR(Velocity().x, speed + 0.7f * rig.walker.character->walkSpeed, 1e-3f) << c.bodyY;
        EXPECT_EQ(Velocity().y, 0.0f);
        EXPECT_FALSE(rig.device->IsActive());
    }
}

TEST_F(HeroTest, AnActionCommandInTheAirAgainstAWallLetsGoOfIt)
{
    Ref<RederEngine::Rigidbody2D> body = rig.walker.rigidbody;
    body->set_gravityScale(0.0f);
    body->set_position({50.0f, 50.0f});
    MakeGround(51.0f, 50.0f, 1.0f, 4.0f); // its face at x 50.5, the body's side at 50.5
    for (int32_t i = 0; i < 8; ++i) // past the ground's grace time
    {
        body->set_velocity({3.0f, 0.0f});
        Frame();
        rig.walker.ground->UpdateGround(true);
    }
    ASSERT_FALSE(rig.walker.ground->get_IsGrounded());
    ASSERT_TRUE(rig.walker.ground->get_CanReleaseWall()) << "pressed to the wall on its right";
    EXPECT_EQ(hero->HandleCommand(Command(4, 1.0f, 0.0f)), Hero::kCommandDone);
    EXPECT_GT(hero->wallState->releaseUntil, Now()) << "no clinging for a while";
    EXPECT_FALSE(rig.pound->IsActive()) << "not a ground pound";

    rig.walker.ground->grounded = true;
    EXPECT_FALSE(rig.walker.ground->get_CanReleaseWall()) << "standing beside a wall is no hold";
}

class HeroHealthTest : public HeroTest
{
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        hero->add_HitReported(HeroHitHandler::Bind(rig.log, &HeroEventLog::OnHit));
    }
    std::vector<HeroHitReport> Reports()
    {
        std::vector<HeroHitReport> all;
        for (int32_t i = 0; i < rig.log->hits->get_Count(); ++i)
            all.push_back(rig.log->hits->get_Item(i));
        return all;
    }
    // The hero's report of a touch by a hazard: its contact points name the hazard as the
    // collider and the touched collider of the hero (or none) as the other.
    Ref<RederEngine::Collision2D> HazardContact(int32_t layer, Ref<RederEngine::Collider2D> touched = nullptr)
    {
        Ref<RederEngine::BoxCollider2D> hazard = MakeGround(0.0f, 3.0f, 1.0f, 1.0f, layer);
        Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
        collision->m_Collider = hazard->GetInstanceID();
        collision->m_ContactCount = 1;
        collision->m_LegacyContacts = System::Array<RederEngine::ContactPoint2D>::New(2);
        (*collision->m_LegacyContacts)[0].collider = hazard->GetInstanceID();
        (*collision->m_LegacyContacts)[0].otherCollider = touched ? touched->GetInstanceID() : 0;
        (*collision->m_LegacyContacts)[1] = (*collision->m_LegacyContacts)[0];
        if (hero->vulnerableCollider)
            (*collision->m_LegacyContacts)[1].otherCollider = hero->vulnerableCollider->GetInstanceID(); // beyond the count
        return collision;
    }
};

TEST_F(HeroHealthTest, DamageUnderProtectionEndsItAndIsStillReportedAsHurt)
{
    hero->SetProtection(true);
    EXPECT_TRUE(hero->TakeDamage(1));
    EXPECT_EQ(hero->get_CurrentHealth(), 3) << "the protection took the point";
    EXPECT_FALSE(hero->IsProtected());
    EXPECT_TRUE(rig.effects->IsActive(1));
    Tick(1.2f);
    EXPECT_FALSE(rig.effects->IsActive(1)) << "the lost-protection effect lasts 1.15 s";
    const std::vector<HeroHitReport> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, HeroHitReport::kHurt);
    EXPECT_FALSE(reports[0].fatal);
}

TEST_F(HeroHealthTest, AnExitDiesOnlyWhenItsWaitHasPassedOnTheGameClock)
{
    hero->ExitAfter(0.5f);
    const auto runActions = [this](int32_t frames) {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    };
    runActions(24); // 0.4 s
    EXPECT_FALSE(rig.log->hits) << "no report yet";
    EXPECT_TRUE(rig.walker.rigidbody->get_simulated());
    runActions(12);
    const std::vector<HeroHitReport> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, HeroHitReport::kDied);
    EXPECT_FALSE(rig.walker.rigidbody->get_simulated()) << "the exit switches the body off";
}

TEST_F(HeroHealthTest, ProtectionAndItsLostFlashSwitchTheirEffectGroups)
{
    Ref<RederEngine::Behaviour> shield = (*(*rig.effects->groups)[0]->behaviours)[0];
    Ref<RederEngine::Behaviour> flash = (*(*rig.effects->groups)[1]->behaviours)[0];
    EXPECT_FALSE(shield->get_enabled());
    EXPECT_TRUE(hero->ActivateProtection());
    EXPECT_TRUE(shield->get_enabled());
    EXPECT_FALSE(flash->get_enabled());
    hero->TakeDamage(1);
    rig.effects->Update();
    EXPECT_FALSE(shield->get_enabled()) << "the hit ends the protection on the next frame";
    EXPECT_TRUE(flash->get_enabled());
    Tick(1.2f);
    rig.effects->Update();
    EXPECT_FALSE(flash->get_enabled());
    EXPECT_FALSE(rig.effects->get_enabled()) << "nothing left on";
}

TEST_F(HeroHealthTest, AHeroWithoutEffectGroupsIsNeverProtected)
{
    rig.effects->groups = System::Array<TimedGroup>::New(0);
    EXPECT_FALSE(hero->ActivateProtection());
    EXPECT_FALSE(hero->IsProtected());
    EXPECT_TRUE(hero->TakeDamage(1));
    EXPECT_EQ(hero->get_CurrentHealth(), 2) << "no protection took the point";
}

TEST_F(HeroHealthTest, ProtectionActivatesOnlyOnce)
{
    EXPECT_TRUE(hero->ActivateProtection());
    EXPECT_FALSE(hero->ActivateProtection());
}

TEST_F(HeroHealthTest, HazardsKillOnGroundLayersOnlyAndOnlyTheLiving)
{
    hero->OnHazardCollision(HazardContact(3));
    EXPECT_EQ(hero->get_CurrentHealth(), 3);
    EXPECT_TRUE(rig.walker.rigidbody->get_simulated());
    hero->OnHazardCollision(HazardContact(0, rig.walker.character->GetComponent<RederEngine::Collider2D>()));
    EXPECT_EQ(hero->get_CurrentHealth(), 3) << "the contact misses the vulnerable collider";
    hero->OnHazardCollision(HazardContact(7, hero->vulnerableCollider));
    EXPECT_EQ(hero->get_CurrentHealth(), 0) << "the hazard touches the vulnerable collider";
    rig.walker.character->health->set_value(3.0f);
    rig.walker.rigidbody->set_simulated(true);
    hero->vulnerableCollider = nullptr;
    hero->OnHazardCollision(HazardContact(0));
    EXPECT_EQ(hero->get_CurrentHealth(), 0);
    EXPECT_FALSE(rig.walker.rigidbody->get_simulated());
    ASSERT_FALSE(Reports().empty()) << "the death reaches the listeners through the character's alert";
    EXPECT_TRUE(Reports().back().fatal);
    const size_t before = Reports().size();
    rig.walker.rigidbody->set_simulated(true);
    hero->OnHazardCollision(HazardContact(0));
    EXPECT_TRUE(rig.walker.rigidbody->get_simulated()) << "a dead hero is not killed again";
    EXPECT_EQ(Reports().size(), before);
}

TEST_F(HeroHealthTest, AForwardedHitKeepsTheDamageItWasGivenWithOrWithoutASource)
{
    Ref<EventKindSource> source = MakeGround(4.0f, 0.0f, 1.0f, 1.0f)->get_gameObject()->AddComponent<EventKindSource>();
    source->character = rig.walker.character;
    int32_t sourceHits = 0;
    source->hitEvent = HitKindHandler::FromLambda([&](Ref<HitInfo>, int32_t) { ++sourceHits; });
    hero->ForwardHitWithDamage(source, nullptr, 2.0f);
    EXPECT_EQ(hero->get_CurrentHealth(), 1) << "2, not the source's 1";
    EXPECT_EQ(sourceHits, 0) << "the hero's own damage goes through the hurt state without the source";
    EXPECT_TRUE(rig.hurt->IsActive());
    hero->ForwardHitWithDamage(nullptr, nullptr, 1.0f);
    EXPECT_EQ(hero->get_CurrentHealth(), 0);
}

TEST_F(HeroHealthTest, HealthIsRoundedHalfToEven)
{
    rig.walker.character->health->set_max(5.0f);
    const struct
    {
        float value;
        int32_t shown;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.4f, 0}, {5.0f, 5}};
    for (const auto& c : cases)
    {
        rig.walker.character->health->set_value(c.value);
        EXPECT_EQ(hero->get_CurrentHealth(), c.shown) << c.value;
    }
}

TEST_F(HeroHealthTest, AnEquipIndexOutsideTheGearListsKeepsTheEquippedGear)
{
    EXPECT_EQ(hero->get_ThrowGearIndex(), 1);
    hero->EquipThrowGear(7);
    hero->EquipPoundGear(-1);
    EXPECT_EQ(hero->get_ThrowGearIndex(), 1);
    EXPECT_EQ(hero->get_PoundGearIndex(), 1);
}

// The hero's gear lists are written in his prefab, so a copy (the level's spawn of it) keeps them,
// with their references moved onto the copy.
TEST_F(HeroHealthTest, ACopyOfTheHeroKeepsHisGearAndItsEffects)
{
    Ref<PoundTrailEmitter> trail = hero->get_gameObject()->AddComponent<PoundTrailEmitter>();
    Ref<Hero::PoundGear> gear = hero->poundGears->get_Item(1);
    gear->usable = true;
    gear->landingEffectIndex = 3;
    gear->startEffect = trail;
    hero->throwGears->get_Item(0)->switchState = 9;

    Ref<Hero> copy = Cast<Hero>(RederEngine::Object::Instantiate(hero));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(copy));
    ASSERT_TRUE(copy->poundGears && copy->throwGears);
    ASSERT_EQ(copy->poundGears->get_Count(), 2);
    ASSERT_EQ(copy->throwGears->get_Count(), 2);
    Ref<Hero::PoundGear> copied = copy->poundGears->get_Item(1);
    EXPECT_NE(copied.Get(), gear.Get());
    EXPECT_TRUE(copied->usable);
    EXPECT_EQ(copied->landingEffectIndex, 3);
    EXPECT_EQ(copied->startEffect.Get(), copy->GetComponent<PoundTrailEmitter>().Get()) << "the copy's own trail";
    EXPECT_EQ(copy->throwGears->get_Item(0)->switchState, 9u);
}

TEST_F(HeroHealthTest, EquippingAThrowGearSetsItsSoundSwitchGlobally)
{
    hero->throwGearSwitchGroup = 41;
    hero->throwGears->get_Item(0)->switchState = 7;
    AkSoundEngine::TakeLog();
    hero->EquipThrowGear(0);
    bool heard = false;
    Ref<System::Collections::Generic::List<System::String>> log = AkSoundEngine::TakeLog();
    for (int32_t i = 0; i < log->get_Count(); ++i)
        heard = heard || log->get_Item(i)->ToUtf8().find("SetSwitch 41 7 global") != std::string::npos;
    EXPECT_TRUE(heard);
}

class LaunchTest : public HeroTest
{
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("launcher"));
        object->set_layer(MushroomPiece::kLauncherLayer);
        object->get_transform()->set_position({0.0f, -0.5f, 0.0f});
        launcherBody = object->AddComponent<RederEngine::Rigidbody2D>();
        launcherBody->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        collider = object->AddComponent<RederEngine::BoxCollider2D>();
        collider->set_isTrigger(true);
        launcher = object->AddComponent<MushroomPiece>();
        StartScripts();
        Tick(0.2f); // a launch needs 0.15 s since the last one, which is at 0 at first
        launcher->Fire();
    }
    Ref<MushroomPiece> launcher;
    Ref<RederEngine::Rigidbody2D> launcherBody;
    Ref<RederEngine::BoxCollider2D> collider;
};

TEST_F(LaunchTest, ASecondContactNeedsAGapAndARecentFiring)
{
    rig.launch->OnTriggerEnter2D(collider);
    EXPECT_TRUE(rig.launch->IsActive());
    const float first = rig.launch->lastLaunchTime;
    EXPECT_GT(Velocity().y, 0.0f);
    rig.walker.rigidbody->set_velocity({0.0f, 0.0f});
    rig.walker.character->EndCurrentState();
    Tick(0.1f);
    launcher->Fire();
    rig.launch->OnTriggerEnter2D(collider);
    EXPECT_EQ(rig.launch->lastLaunchTime, first) << "0.1 s after the last launch";
    Tick(0.1f);
    rig.launch->OnTriggerEnter2D(collider);
    EXPECT_GT(rig.launch->lastLaunchTime, first) << "0.2 s after, the launcher fired 0.1 s ago";
}

TEST_F(LaunchTest, AStaleLauncherOrARefusalChangesNothing)
{
    Tick(0.3f);
    rig.launch->OnTriggerEnter2D(collider);
    EXPECT_EQ(rig.launch->lastLaunchTime, 0.0f) << "it fired 0.3 s ago";
    EXPECT_EQ(Velocity().y, 0.0f);
    launcher->Fire();
    rig.walker.character->SetState(rig.hurt); // the hurt state outranks the launch
    rig.launch->Launch(launcher);
    EXPECT_EQ(rig.launch->lastLaunchTime, 0.0f);
    EXPECT_EQ(Velocity().y, 0.0f);
}

TEST_F(LaunchTest, TheLaunchIsCappedSidewaysAndUpward)
{
    rig.walker.character->walkSpeed = 4.0f;
    launcher->direction = {0.6f, 0.8f};
    launcherBody->set_velocity({30.0f, 0.0f});
    rig.launch->Launch(launcher);
    EXPECT_NEAR(Velocity().x, 8.8f, 1e-4f);
    const float s = JumpPhysics::SpeedToHeight({0.6f, 0.8f}, {0.0f, -0.5f}, rig.walker.rigidbody->get_position(), 1.0f);
    EXPECT_LE(Velocity().y, s * 1.25f + 1e-4f);
}

TEST_F(LaunchTest, ARisingLauncherAddsItsMotionScaledByItsMass)
{
    launcher->direction = {0.0f, 1.0f};
    launcherBody->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
    launcherBody->set_gravityScale(0.0f);
    launcherBody->set_mass(0.5f);
    rig.launch->verticalFactor = 10.0f;
    const float s = JumpPhysics::SpeedToHeight({0.0f, 1.0f}, {0.0f, -0.5f}, rig.walker.rigidbody->get_position(), 1.0f);
    launcherBody->set_velocity({0.0f, 3.0f});
    rig.launch->Launch(launcher);
    EXPECT_NEAR(Velocity().y, s + 1.5f, 1e-3f);
    Tick(0.2f);
    launcher->Fire();
    rig.walker.character->EndCurrentState();
    launcherBody->set_velocity({0.0f, -3.0f});
    rig.launch->Launch(launcher);
    EXPECT_NEAR(Velocity().y, s, 1e-3f) << "a falling launcher adds nothing";
}
} // namespace CharacterTests
