// The pooled spawner, the launchers, the lift state and the small components on the real 2D
// world.
#include <gtest/gtest.h>
#include <limits>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/characters/states/WalkToState.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/LaunchRecycler.h"
#include "game/world/elements/ProjectileLauncher.h"
#include "game/characters/states/LiftState.h"
#include "game/world/elements/PooledSpawnerElement.h"
#include "game/world/elements/RandomClipPlayer.h"
#include "game/world/elements/CountedValue.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector2;

class SpawnerAndComponentTest : public CreatureAttackTest
{
protected:
    void SetUp() override
    {
        CreatureAttackTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        level = owner->AddComponent<LevelRuntime>();
        level->boundsWatcher = OffscreenTracker::Create(level, 10.0f);
        log = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
    }
    // A spawner of 1 x 1 crates at (2, 3) whose output 0 goes to a probe.
    Ref<PooledSpawnerElement> MakeSpawner(int32_t capacity, int32_t prewarm, bool keepList)
    {
        Ref<GameObject> crate = New<GameObject>(Str("crate"));
        crate->AddComponent<RederEngine::BoxCollider2D>();
        Ref<ObjectOperationsElement> body = crate->AddComponent<ObjectOperationsElement>();
        body->body = crate->AddComponent<RederEngine::Rigidbody2D>();
        body->Awake();
        Ref<PooledSpawnerElement> spawner = New<GameObject>(Str("spawner"))->AddComponent<PooledSpawnerElement>();
        spawner->capacity = capacity;
        spawner->prewarmCount = prewarm;
        spawner->keepSpawnedList = keepList;
        spawner->templateElement = body;
        spawner->point = {2.0f, 3.0f};
        spawner->interval = 0.1f;
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("spawned");
        probe->log = log;
        probe->values = values;
        spawner->Connect(0, probe, 0);
        spawner->StartInSpace(level);
        return spawner;
    }
    void Run(const Ref<PooledSpawnerElement>& spawner, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Tick(1.0f / 60.0f);
            spawner->Update();
        }
    }

    Ref<LevelRuntime> level;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
};

TEST_F(SpawnerAndComponentTest, WithoutCapacityTimedSpawningWaitsButInputTwoSpawns)
{
    Ref<PooledSpawnerElement> spawner = MakeSpawner(0, 0, true);
    Run(spawner, 60);
    EXPECT_EQ(log->get_Count(), 0);
    spawner->OnInput(2, nullptr);
    ASSERT_EQ(values->get_Count(), 1);
    Ref<RederEngine::Rigidbody2D> body = Cast<RederEngine::Rigidbody2D>((*values)[0]);
    EXPECT_TRUE(body->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(body->get_transform()->get_position().x, 2.0f);
    EXPECT_FLOAT_EQ(body->get_transform()->get_position().y, 3.0f);
    EXPECT_EQ(spawner->activeCount, 1);
    EXPECT_FALSE(spawner->templateElement->get_gameObject()->get_activeSelf());
}

TEST_F(SpawnerAndComponentTest, PrewarmingPastTheCapacityMakesEveryCopyAndASmallVelocityIsNotApplied)
{
    Ref<PooledSpawnerElement> spawner = MakeSpawner(2, 5, false);
    EXPECT_EQ(spawner->pool->get_Count(), 5);
    spawner->velocity = {0.02f, 0.02f};
    Run(spawner, 30);
    ASSERT_EQ(values->get_Count(), 2) << "timed spawning stops at the capacity";
    const Vector2 v = Cast<RederEngine::Rigidbody2D>((*values)[0])->get_velocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    spawner->velocity = {1.0f, 0.0f};
    spawner->OnInput(2, nullptr);
    EXPECT_EQ(values->get_Count(), 2) << "input 2 needs the spawned list";
}

TEST_F(SpawnerAndComponentTest, OnDemandWithAnEmptyPoolTheOldestCopyMovesToThePoint)
{
    Ref<PooledSpawnerElement> spawner = MakeSpawner(5, 0, true);
    Run(spawner, 60);
    ASSERT_EQ(values->get_Count(), 5);
    Ref<RederEngine::Rigidbody2D> oldest = Cast<RederEngine::Rigidbody2D>((*values)[0]);
    oldest->get_transform()->set_position({-7.0f, 0.0f, 0.0f});
    spawner->OnInput(2, nullptr);
    ASSERT_EQ(values->get_Count(), 6);
    EXPECT_EQ((*values)[5].Get(), oldest.Get());
    EXPECT_FLOAT_EQ(oldest->get_transform()->get_position().x, 2.0f);
    EXPECT_EQ(spawner->activeCount, 5);
    EXPECT_EQ(spawner->pool->get_Count(), 0);
}

// A copy that leaves the view goes back to the pool, and the countdown that kept falling at the
// limit spawns in the next frame.
TEST_F(SpawnerAndComponentTest, ACopyLostFromViewReturnsAndTheNextFrameSpawnsAgain)
{
    Ref<PooledSpawnerElement> spawner = MakeSpawner(1, 0, true);
    Run(spawner, 30);
    ASSERT_EQ(values->get_Count(), 1);
    Ref<RederEngine::Rigidbody2D> copy = Cast<RederEngine::Rigidbody2D>((*values)[0]);
    copy->get_transform()->set_position({50.0f, 0.0f, 0.0f});
    level->boundsWatcher->Check(-5.0f, -5.0f, 5.0f, 5.0f);
    EXPECT_FALSE(copy->get_gameObject()->get_activeSelf());
    EXPECT_EQ(spawner->activeCount, 0);
    EXPECT_EQ(spawner->pool->get_Count(), 1);
    EXPECT_EQ(spawner->spawned->get_Count(), 0);
    Run(spawner, 1);
    ASSERT_EQ(values->get_Count(), 2);
    EXPECT_EQ((*values)[1].Get(), copy.Get());
    EXPECT_FLOAT_EQ(copy->get_transform()->get_position().x, 2.0f);
}

TEST_F(SpawnerAndComponentTest, SettingTheReferenceKeepsTheWorldPointAndBadValuesThrow)
{
    Ref<PooledSpawnerElement> spawner = MakeSpawner(1, 0, true);
    Ref<RederEngine::Transform> anchor = New<GameObject>(Str("anchor"))->get_transform();
    anchor->set_position({10.0f, 0.0f, 0.0f});
    spawner->OnInput(3, anchor);
    EXPECT_EQ(spawner->reference.Get(), anchor.Get());
    EXPECT_FLOAT_EQ(spawner->point.x, -8.0f);
    EXPECT_FLOAT_EQ(spawner->GetWorldPoint(level).x, 2.0f);
    // The world values are written before the type check.
    EXPECT_THROW(spawner->OnInput(3, Str("up")), ThrownException);
    EXPECT_EQ(spawner->reference.Get(), anchor.Get());
    EXPECT_FLOAT_EQ(spawner->point.x, 2.0f);

    Ref<ObjectOperationsElement> first = spawner->templateElement;
    Ref<GameObject> other = New<GameObject>(Str("other"));
    other->AddComponent<ObjectOperationsElement>()->body = other->AddComponent<RederEngine::Rigidbody2D>();
    spawner->OnInput(4, other->GetComponent<RederEngine::Rigidbody2D>());
    EXPECT_EQ(spawner->templateElement.Get(), first.Get()) << "the pool is built once";
    EXPECT_TRUE(other->get_activeSelf());
    EXPECT_THROW(spawner->OnInput(4, nullptr), ThrownException);
    EXPECT_THROW(spawner->OnInput(4, anchor), ThrownException);
}

TEST_F(SpawnerAndComponentTest, ALaterFireReplacesThePendingOneAndBadIndicesChangeNothing)
{
    Ref<ProjectileLauncher> launcher = New<GameObject>(Str("launcher"))->AddComponent<ProjectileLauncher>();
    launcher->origin = launcher->get_transform();
    launcher->entries = System::Array<ProjectileLaunchEntry>::New(3);
    const float delays[] = {0.2f, 0.0f, 0.5f};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*launcher->entries)[i].projectile = MakeProjectilePrefab(1.0f);
        (*launcher->entries)[i].velocity = {static_cast<float>(i + 1), 0.0f};
        (*launcher->entries)[i].delay = delays[i];
    }
    launcher->Start();
    EXPECT_FALSE(launcher->get_enabled());
    launcher->Fire(3);
    launcher->Fire(-1);
    EXPECT_FALSE(launcher->get_enabled());
    const auto frames = [&](int32_t count) {
        for (int32_t i = 0; i < count && launcher->get_enabled(); ++i)
        {
            Tick(0.1f);
            launcher->Update();
        }
    };
    launches.clear();
    launcher->Fire(2);
    frames(3);
    launcher->Fire(0);
    frames(1);
    EXPECT_TRUE(launches.empty()) << "entry 0 counts its delay from its own call";
    frames(10);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].x, 1.0f);
    EXPECT_FALSE(launcher->get_enabled());
}

// The hit handler replaces what a reused copy listened to and passes the target on with its
// first integer field (a damage source's kind).
TEST_F(SpawnerAndComponentTest, ALaunchedProjectileReportsItsHitsThroughTheLauncher)
{
    Ref<ProjectileLauncher> launcher = New<GameObject>(Str("launcher"))->AddComponent<ProjectileLauncher>();
    launcher->origin = launcher->get_transform();
    launcher->entries = System::Array<ProjectileLaunchEntry>::New(1);
    (*launcher->entries)[0].projectile = MakeProjectilePrefab(1.0f);
    (*launcher->entries)[0].velocity = {1.0f, 0.0f};
    std::vector<std::pair<RederEngine::Component*, int32_t>> hits;
    launcher->onProjectileHit = ProjectileHitHandler::FromLambda([&hits](Ref<RederEngine::Component> target, int32_t value) { hits.emplace_back(target.Get(), value); });
    launcher->Start();

    Ref<ProjectileBase> copy = launcher->Launch((*launcher->entries)[0]);
    ASSERT_TRUE(copy);
    copy->piercing = true;
    Ref<DamageSource> target = New<GameObject>(Str("target"))->AddComponent<DamageSource>();
    target->kind = 7;
    copy->OnHit(target);
    copy->OnHit(Ref<RederEngine::Component>());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].first, target.Get());
    EXPECT_EQ(hits[0].second, 7);
    EXPECT_EQ(hits[1].first, nullptr);
    EXPECT_EQ(hits[1].second, 0);

    // A reused copy drops what its earlier thrower listened with.
    int32_t earlier = 0;
    copy->hitEvent = New<ProjectileHitEvent>();
    copy->hitEvent->AddCallback(RederEngine::Events::RederAction1<RederEngine::Component>::FromLambda([&earlier](Ref<RederEngine::Component>) { ++earlier; }));
    copy->Recycle();
    Ref<ProjectileBase> again = launcher->Launch((*launcher->entries)[0]);
    EXPECT_EQ(again.Get(), copy.Get()) << "the pool hands the copy back";
    hits.clear();
    again->OnHit(target);
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(hits.size(), 1u);
}

// A victim reports a hit to its damage source: the projectile tells the launcher with the
// victim's body and, not piercing, goes back to the pool.
TEST_F(SpawnerAndComponentTest, AVictimsHitReportReachesTheLauncherAndRecyclesTheProjectile)
{
    Ref<ProjectileLauncher> launcher = New<GameObject>(Str("launcher"))->AddComponent<ProjectileLauncher>();
    launcher->origin = launcher->get_transform();
    launcher->entries = System::Array<ProjectileLaunchEntry>::New(1);
    (*launcher->entries)[0].projectile = MakeProjectilePrefab(1.0f);
    std::vector<RederEngine::Component*> hits;
    launcher->onProjectileHit = ProjectileHitHandler::FromLambda([&hits](Ref<RederEngine::Component> target, int32_t) { hits.push_back(target.Get()); });
    launcher->Start();

    Ref<ProjectileBase> copy = launcher->Launch((*launcher->entries)[0]);
    ASSERT_TRUE(copy);
    Ref<RederEngine::Rigidbody2D> victimBody = New<GameObject>(Str("victim"))->AddComponent<RederEngine::Rigidbody2D>();
    Ref<DamageSource> source = copy;
    source->OnHit(New<HitInfo>(3, victimBody));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], victimBody.Get());
    EXPECT_EQ(launcher->Launch((*launcher->entries)[0]).Get(), copy.Get()) << "the hit recycled the copy";
}

// A level stores both lists: a copy of each component keeps its entries.
TEST_F(SpawnerAndComponentTest, ACopiedLauncherAndSpawnerKeepTheirEntries)
{
    Ref<ProjectileLauncher> launcher = New<GameObject>(Str("launcher"))->AddComponent<ProjectileLauncher>();
    launcher->entries = System::Array<ProjectileLaunchEntry>::New(2);
    Ref<RecordingProjectile> prefab = MakeProjectilePrefab(1.0f);
    (*launcher->entries)[1] = {prefab, {3.0f, 4.0f}, {1.0f, 2.0f, 0.0f}, 0.25f};
    Ref<PrefabPool> pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
    Ref<DelayedPoolSpawner> spawner = launcher->get_gameObject()->AddComponent<DelayedPoolSpawner>();
    spawner->entries = System::Array<PoolSpawnEntry>::New(1);
    (*spawner->entries)[0].delay = 0.5f;
    (*spawner->entries)[0].slot = New<PoolSlot>();
    (*spawner->entries)[0].slot->pool = pool;
    (*spawner->entries)[0].slot->index = 2;

    Ref<GameObject> copy = Cast<GameObject>(RederEngine::Object::Instantiate(launcher->get_gameObject()));
    Ref<ProjectileLauncher> launcherCopy = copy->GetComponent<ProjectileLauncher>();
    ASSERT_TRUE(launcherCopy->entries);
    ASSERT_EQ(launcherCopy->entries->get_Length(), 2);
    const ProjectileLaunchEntry& kept = (*launcherCopy->entries)[1];
    EXPECT_EQ(kept.projectile.Get(), prefab.Get()) << "the prefab is referenced, not copied";
    EXPECT_EQ(kept.velocity.y, 4.0f);
    EXPECT_EQ(kept.localPoint.y, 2.0f);
    EXPECT_EQ(kept.delay, 0.25f);
    Ref<DelayedPoolSpawner> spawnerCopy = copy->GetComponent<DelayedPoolSpawner>();
    ASSERT_TRUE(spawnerCopy->entries);
    ASSERT_EQ(spawnerCopy->entries->get_Length(), 1);
    EXPECT_EQ((*spawnerCopy->entries)[0].delay, 0.5f);
    ASSERT_TRUE((*spawnerCopy->entries)[0].slot);
    EXPECT_EQ((*spawnerCopy->entries)[0].slot->pool.Get(), pool.Get());
    EXPECT_EQ((*spawnerCopy->entries)[0].slot->index, 2);
}

TEST_F(SpawnerAndComponentTest, AMirroredLaunchNegatesTheAxesWhoseScaleIsNotPositive)
{
    Ref<RederEngine::Transform> origin = New<GameObject>(Str("origin"))->get_transform();
    const struct
    {
        RederEngine::Vector3 scale;
        Vector2 expected;
    } cases[] = {{{-1.0f, 1.0f, 1.0f}, {-3.0f, 4.0f}}, {{0.0f, 1.0f, 1.0f}, {-3.0f, 4.0f}}, {{1.0f, -2.0f, 1.0f}, {3.0f, -4.0f}}, {{2.0f, 1.0f, 1.0f}, {3.0f, 4.0f}}};
    for (const auto& c : cases)
    {
        origin->set_localScale(c.scale);
        const Vector2 v = ProjectileLauncher::LaunchVelocity(ProjectileLauncher::kMirrored, {3.0f, 4.0f}, origin);
        EXPECT_EQ(v.x, c.expected.x) << c.scale.x;
        EXPECT_EQ(v.y, c.expected.y) << c.scale.y;
    }
    origin->set_localScale({-1.0f, -1.0f, 1.0f});
    const Vector2 world = ProjectileLauncher::LaunchVelocity(ProjectileLauncher::kWorldAxes, {3.0f, 4.0f}, origin);
    EXPECT_EQ(world.x, 3.0f);
}

TEST_F(SpawnerAndComponentTest, ASpawnerEntryWithoutDelaySpawnsAtOnceAndLeavesThePendingOne)
{
    Ref<PooledEffect> prefab = New<GameObject>(Str("dust"))->AddComponent<PooledEffect>();
    Ref<PrefabPool> pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
    pool->entries = New<PoolEntryList>();
    Ref<PoolEntry> entry = New<PoolEntry>();
    entry->prefab = prefab;
    pool->entries->Add(entry);
    Ref<DelayedPoolSpawner> spawner = New<GameObject>(Str("spawner"))->AddComponent<DelayedPoolSpawner>();
    spawner->get_transform()->set_position({5.0f, 1.0f, 0.0f});
    spawner->entries = System::Array<PoolSpawnEntry>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*spawner->entries)[i].slot = New<PoolSlot>();
        (*spawner->entries)[i].slot->pool = pool;
    }
    (*spawner->entries)[1].delay = 0.5f;
    spawner->Start();
    spawner->Fire(1);
    spawner->Fire(0);
    EXPECT_EQ(GameObject::Find(Str("dust(Clone)"))->get_transform()->get_position().x, 5.0f) << "spawned during Fire";
    EXPECT_TRUE(spawner->get_enabled()) << "entry 1 still pending";
    Tick(0.6f);
    spawner->Update();
    EXPECT_FALSE(spawner->get_enabled());
}

TEST_F(SpawnerAndComponentTest, TheLiftGivesAtMostItsMaximumAStepAndNothingToAFasterRiser)
{
    Walker walker = MakeWalker("flyer", 0.0f, 5.0f);
    Ref<LiftState> lift = walker.character->get_gameObject()->AddComponent<LiftState>();
    lift->character = walker.character;
    lift->walkState = walker.character->get_gameObject()->AddComponent<WalkToState>();
    lift->walkState->character = walker.character;
    // A height to lift toward and no horizontal target.
    WalkArgs target{};
    target.kind = 1;
    target.point = {std::numeric_limits<float>::quiet_NaN(), 10.0f};
    lift->walkState->SetTarget(target);
    lift->speedCurve = New<RederEngine::AnimationCurve>();
    lift->speedCurve->AddKey(0.0f, 30.0f);
    Tick(0.02f);
    ASSERT_NEAR(RederEngine::Time::get_deltaTime(), 0.02f, 1e-6f);
    walker.rigidbody->set_velocity({0.0f, 0.0f});
    EXPECT_TRUE(lift->UpdateState());
    EXPECT_NEAR(walker.rigidbody->get_velocity().y * walker.rigidbody->get_mass(), 0.8f, 1e-4f);
    walker.rigidbody->set_velocity({0.0f, 31.0f});
    lift->UpdateState();
    EXPECT_EQ(walker.rigidbody->get_velocity().y, 31.0f);
}

TEST_F(SpawnerAndComponentTest, AVelocityFollowerReachesItsTargetInOneStep)
{
    Ref<RederEngine::Rigidbody2D> body = New<GameObject>(Str("follower"))->AddComponent<RederEngine::Rigidbody2D>();
    Ref<VelocityFollower> follower = body->get_gameObject()->AddComponent<VelocityFollower>();
    follower->body = body;
    follower->FixedUpdate();
    EXPECT_EQ(body->get_velocity().x, 0.0f) << "no target";
    follower->target = New<GameObject>(Str("target"))->get_transform();
    follower->target->set_position({1.0f, 0.0f, 0.0f});
    Tick(0.02f);
    follower->FixedUpdate();
    EXPECT_NEAR(body->get_velocity().x, 50.0f, 1e-3f);
}

// On the character world, which starts the runtime these need.
using SmallComponents = CharacterWorldTest;

TEST_F(SmallComponents, RandomClipPicksAlternateAndNeverLeaveTheList)
{
    Ref<RandomClipPlayer> two = New<RandomClipPlayer>();
    const int32_t expected[] = {0, 1, 0, 1};
    for (int32_t index : expected)
        EXPECT_EQ(two->PickIndex(2), index);
    // One clip is played every time; none plays nothing.
    Ref<RandomClipPlayer> one = New<RandomClipPlayer>();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one->PickIndex(1), 0);
    EXPECT_EQ(one->PickIndex(0), -1);

    // It is a trigger relay: its creator hears the entries.
    int32_t heard = 0;
    one->onTrigger = System::ActionOf<RederEngine::Collider2D>::FromLambda([&heard](Ref<RederEngine::Collider2D>) { ++heard; });
    one->OnTriggerEnter2D(nullptr);
    EXPECT_EQ(heard, 1);
}

TEST_F(SmallComponents, ACountedStackUsesItsLimitedTopThenTheUnlimitedOneForever)
{
    Ref<CountedValueStack> stack = New<CountedValueStack>();
    const auto push = [&stack](int32_t value, int32_t count) {
        Ref<CountedValue> entry = New<CountedValue>();
        entry->value = value;
        entry->count = count;
        stack->entries->Add(entry);
    };
    push(7, CountedValue::kUnlimited);
    push(3, 2);
    Ref<CountedValueStack> copy = New<CountedValueStack>(stack);
    for (int32_t value : {3, 3, 7, 7, 7})
        EXPECT_EQ(stack->Pop(), value);
    EXPECT_EQ(copy->entries->get_Count(), 2) << "the copy is deep";
    EXPECT_EQ((*copy->entries)[1]->count, 2);
    // A used-up top answers -1 once and goes.
    push(5, 0);
    EXPECT_EQ(stack->Pop(), -1);
    EXPECT_EQ(stack->Pop(), 7);
    EXPECT_EQ(New<CountedValueStack>()->Pop(), -1);
}

TEST_F(SmallComponents, ACountedValueIsUsedDownToZeroUnlessUnlimited)
{
    Ref<CountedValue> value = New<CountedValue>();
    EXPECT_EQ(value->count, 1);
    EXPECT_TRUE(value->TryUse());
    EXPECT_FALSE(value->TryUse());
    EXPECT_TRUE(value->get_IsEmpty());
    value->set_IsUnlimited(true);
    EXPECT_TRUE(value->TryUse());
    EXPECT_EQ(value->count, CountedValue::kUnlimited);
    value->set_IsUnlimited(false);
    EXPECT_EQ(value->count, 1);
    value->count = 4;
    value->set_IsUnlimited(false);
    EXPECT_EQ(value->count, 4);
}
} // namespace CharacterTests
