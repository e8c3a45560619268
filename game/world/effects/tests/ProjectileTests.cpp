// Thrown projectiles on the real 2D world: spawners throwing pooled copies in arcs and bursts,
// copies coming back and reused, a projectile stuck on a moving platform, its fade and release,
// and the colour pulse.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/session/context/GameContext.h"
#include "game/world/effects/ColorPulse.h"
#include "game/world/effects/ProjectileSpawners.h"
#include "game/world/effects/StickyProjectile.h"
#include "game/world/effects/tests/WorldProbes.h"
#include "game/world/effects/ColorFadeGroup.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

class ProjectileTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The pools need the registry's entry table.
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
        GameContext::get_Instance()->ClearPools();
        template_ = MakeProjectile("dart");
        template_->timer = 2.0f;
        template_->get_transform()->set_position({100.0f, 100.0f, 0.0f});
    }
    Ref<StickyProjectile> MakeProjectile(const char* name)
    {
        Ref<GameObject> object = New<GameObject>(Str(name));
        Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        Ref<StickyProjectile> projectile = object->AddComponent<StickyProjectile>();
        projectile->body = body;
        return projectile;
    }
    template<class T>
    Ref<T> Spawner(Ref<GameObject>& parent)
    {
        parent = New<GameObject>(Str("thrower"));
        parent->get_transform()->set_position({10.0f, 0.0f, 0.0f});
        Ref<GameObject> object = New<GameObject>(Str("spawner"));
        object->get_transform()->SetParent(parent->get_transform(), false);
        object->get_transform()->set_localPosition({1.0f, 2.0f, 0.0f});
        Ref<T> spawner = object->AddComponent<T>();
        spawner->projectile = template_;
        return spawner;
    }
    // The copies under the thrower, in the order they were thrown.
    static Ref<System::Collections::Generic::List<ProjectileBase>> Thrown(const Ref<GameObject>& parent)
    {
        Ref<System::Collections::Generic::List<ProjectileBase>> thrown = New<System::Collections::Generic::List<ProjectileBase>>();
        Ref<RederEngine::Transform> root = parent->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            if (Ref<ProjectileBase> copy = root->GetChild(i)->GetComponent<ProjectileBase>(); Object::OperatorBool(copy))
                thrown->Add(copy);
        return thrown;
    }
    Ref<StickyProjectile> template_;
};

TEST_F(ProjectileTest, AnArcThrowsEvenlyFromItsStartToItsEndAngleOneUnitOut)
{
    struct Case
    {
        int32_t count;
        std::vector<float> angles;
    };
    for (const Case& c : {Case{3, {60.0f, 90.0f, 120.0f}}, Case{1, {60.0f}}, Case{0, {}}})
    {
        Ref<GameObject> parent;
        Ref<ArcSpawner> arc = Spawner<ArcSpawner>(parent);
        arc->count = c.count;
        arc->Play();
        EXPECT_FALSE(arc->IsPlaying()) << "playing switches the arc off";
        Ref<System::Collections::Generic::List<ProjectileBase>> thrown = Thrown(parent);
        ASSERT_EQ(size_t(thrown->get_Count()), c.angles.size());
        for (int32_t i = 0; i < thrown->get_Count(); ++i)
        {
            Ref<ProjectileBase> copy = thrown->get_Item(i);
            const float a = c.angles[size_t(i)] * 0.017453292f;
            const Vector3 at = copy->get_transform()->get_localPosition();
            EXPECT_NEAR(at.x, 1.0f + std::cos(a), 1e-5f);
            EXPECT_NEAR(at.y, 2.0f + std::sin(a), 1e-5f);
            const Vector2 v = copy->get_Velocity();
            EXPECT_NEAR(v.x, 10.0f * std::cos(a), 1e-4f);
            EXPECT_NEAR(v.y, 10.0f * std::sin(a), 1e-4f);
            EXPECT_EQ(copy->timer, 2.0f) << "the template's timer";
        }
        arc->Rearm();
        EXPECT_TRUE(arc->IsPlaying());
        arc->Stop();
        EXPECT_FALSE(arc->IsPlaying());
    }
}

TEST_F(ProjectileTest, ABurstThrowsItsCountAndAReleasedCopyIsReusedByTheNext)
{
    Ref<GameObject> parent;
    Ref<BurstSpawner> burst = Spawner<BurstSpawner>(parent);
    burst->countMin = burst->countMax = 2;
    burst->Play();
    Ref<System::Collections::Generic::List<ProjectileBase>> thrown = Thrown(parent);
    ASSERT_EQ(thrown->get_Count(), 2);
    Ref<ProjectileBase> released = thrown->get_Item(0);
    released->Finish();
    EXPECT_FALSE(released->onFinished) << "finished once";
    burst->countMin = burst->countMax = 1;
    burst->Play();
    thrown = Thrown(parent);
    EXPECT_EQ(thrown->get_Count(), 2) << "no new copy";
    EXPECT_TRUE(thrown->Contains(released));
    EXPECT_EQ(burst->GetColor().g, 1.0f);
    EXPECT_FALSE(burst->IsPlaying());
}

TEST_F(ProjectileTest, AStuckProjectileRidesItsPlatformAtItsAngleAndFallsFreeWhenThePlatformGoes)
{
    Ref<GameObject> platform = New<GameObject>(Str("platform"));
    platform->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    Ref<RederEngine::BoxCollider2D> box = platform->AddComponent<RederEngine::BoxCollider2D>();
    Ref<StickyProjectile> dart = MakeProjectile("stuck");
    dart->stickDuration = 10.0f;
    dart->get_transform()->set_position({1.0f, 0.5f, 0.0f});
    dart->Hit(box);
    EXPECT_FALSE(dart->body->get_simulated());
    EXPECT_EQ(dart->timer, 0.0f);

    platform->get_transform()->set_position({3.0f, 0.0f, 0.0f});
    platform->get_transform()->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    Frame();
    dart->UpdateStuck();
    const Vector3 at = dart->get_transform()->get_position();
    EXPECT_NEAR(at.x, 2.5f, 1e-4f) << "(1, 0.5) turned a quarter about the moved platform";
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    const Vector3 up = dart->get_transform()->get_upDirection();
    EXPECT_NEAR(up.x, -1.0f, 1e-4f) << "its up turned with the platform";
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);

    int32_t finished = 0;
    dart->onFinished = ProjectileFinishedHandler::FromLambda([&finished](Ref<ProjectileBase>) { ++finished; });
    platform->SetActive(false);
    Frame();
    dart->UpdateStuck();
    EXPECT_TRUE(dart->body->get_simulated()) << "falls free";
    EXPECT_EQ(finished, 1);
    Frame();
    dart->UpdateStuck();
    EXPECT_EQ(finished, 1) << "the release repeats harmlessly";
}

TEST_F(ProjectileTest, ASolidColliderMetInFlightStopsTheProjectileOnItOnce)
{
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    Ref<RederEngine::BoxCollider2D> box = crate->AddComponent<RederEngine::BoxCollider2D>();
    Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
    collision->m_Collider = box->GetInstanceID();
    Ref<StickyProjectile> dart = MakeProjectile("flying");
    dart->timer = 1.0f;
    dart->OnCollisionEnter2D(collision);
    EXPECT_FALSE(dart->body->get_simulated());
    EXPECT_EQ(dart->timer, 0.0f);
    EXPECT_EQ(dart->stuckTo.Get(), crate->get_transform().Get());

    // Released after its time, a falling projectile sticks to nothing again.
    dart->timer = -5.0f;
    dart->stuckTo = nullptr;
    dart->OnCollisionEnter2D(collision);
    EXPECT_EQ(dart->timer, -5.0f);
    EXPECT_FALSE(Object::OperatorBool(dart->stuckTo));
}

TEST_F(ProjectileTest, TheStuckProjectileFadesOverItsLastThreeTenthsOfASecond)
{
    Ref<GameObject> wall = New<GameObject>(Str("wall"));
    Ref<RederEngine::BoxCollider2D> box = wall->AddComponent<RederEngine::BoxCollider2D>();
    Ref<StickyProjectile> dart = MakeProjectile("fading");
    dart->fader = dart->get_gameObject()->AddComponent<ColorFadeGroup>();
    Ref<PresentationTests::KeptColourTarget> look = New<PresentationTests::KeptColourTarget>();
    look->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    look->Capture();
    dart->fader->targets = System::Array<ColorTarget>::New(1);
    (*dart->fader->targets)[0] = look;
    dart->stickDuration = 2.0f;
    dart->Hit(box);

    dart->timer = -1.7f + 1.0f / 60.0f; // 0.3 s left after the next frame
    Frame();
    dart->UpdateStuck();
    EXPECT_NEAR(look->colour.a, 1.0f, 1e-4f);
    dart->timer = -1.85f + 1.0f / 60.0f;
    Frame();
    dart->UpdateStuck();
    EXPECT_NEAR(look->colour.a, 0.5f, 1e-4f) << "0.15 s left";
    dart->timer = -2.0f;
    Frame();
    dart->UpdateStuck();
    EXPECT_NEAR(look->colour.a, 1.0f, 1e-4f) << "restored when released";
}

TEST_F(ProjectileTest, AnUnseenProjectileLeavesNoImpactAndAHitOnAnotherLayerDoesNotStickIt)
{
    Ref<GameObject> effect = New<GameObject>(Str("impact"));
    effect->AddComponent<PooledEffect>();
    Ref<PrefabPool> pool = New<GameObject>(Str("pool"))->AddComponent<PrefabPool>();
    pool->entries = New<PoolEntryList>();
    Ref<PoolEntry> entry = New<PoolEntry>();
    entry->prefab = effect->GetComponent<PooledEffect>();
    pool->entries->Add(entry);
    Ref<StickyProjectile> dart = MakeProjectile("unseen");
    dart->renderer = dart->get_gameObject()->AddComponent<RederEngine::SpriteRenderer>();
    dart->impactPool = New<PoolSlot>();
    dart->impactPool->pool = pool;
    dart->timer = 0.01f;
    Frame();
    dart->Fly();
    EXPECT_FALSE(dart->body->get_simulated()) << "landed";
    EXPECT_FALSE(Object::OperatorBool(dart->get_transform()->get_parent()));
    EXPECT_FALSE(Object::OperatorBool(pool->container)) << "nothing was taken from the pool";

    Ref<StickyProjectile> flying = MakeProjectile("flying");
    flying->timer = 1.0f;
    Ref<GameObject> other = New<GameObject>(Str("decor"));
    other->set_layer(3);
    flying->OnHitTrigger(other->AddComponent<RederEngine::BoxCollider2D>());
    EXPECT_EQ(flying->timer, 1.0f);
    EXPECT_FALSE(Object::OperatorBool(flying->stuckTo));
    Ref<GameObject> ground = New<GameObject>(Str("ground"));
    flying->OnHitTrigger(ground->AddComponent<RederEngine::BoxCollider2D>());
    EXPECT_NEAR(flying->timer, 1.5f / 60.0f, 1e-4f) << "the flight ends within the next step";
    EXPECT_TRUE(Object::OperatorBool(flying->stuckTo));
}

TEST_F(ProjectileTest, TheColourPulseSwingsAroundItsStartColourByItsNamedProperty)
{
    struct Case
    {
        float phase;
        float swing;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, -0.225f}, Case{0.5f, 0.0f}, Case{0.75f, 0.225f}})
        EXPECT_NEAR(ColorPulse::Swing(c.phase), c.swing, 1e-6f) << c.phase;

    Ref<GameObject> object = New<GameObject>(Str("lamp"));
    Ref<PresentationTests::TintProbe> lamp = object->AddComponent<PresentationTests::TintProbe>();
    lamp->tint = {0.5f, 0.5f, 0.5f, 0.8f};
    Ref<ColorPulse> pulse = object->AddComponent<ColorPulse>();
    pulse->target = lamp;
    pulse->propertyName = Str("Tint");
    pulse->Start();
    EXPECT_EQ(pulse->baseColor.r, 0.5f);
    pulse->Update();
    const float expected = 0.5f + ColorPulse::Swing(std::fmod(Now(), 1.2f) / 1.2f);
    EXPECT_NEAR(lamp->tint.g, expected, 1e-5f);
    EXPECT_EQ(lamp->tint.a, 0.8f) << "alpha untouched";

    pulse->propertyName = Str("Weight");
    pulse->Start();
    lamp->tint = {0.1f, 0.1f, 0.1f, 0.1f};
    pulse->Update();
    EXPECT_EQ(lamp->tint.r, 0.1f) << "a property of another type is not pulsed";
    TakeLog();
}
} // namespace CharacterTests
