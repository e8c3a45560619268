// A projectile's impact effect on the scene and renderer doubles: spawned from its pool under the
// projectile's parent where the projectile is, mirrored or turned like it, and only when seen.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/world/effects/tests/RendererDouble.h"
#include "game/world/effects/StickyProjectile.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class ImpactTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetRendererDouble();
        Ref<GameObject> effect = New<GameObject>(Str("splash"));
        Ref<PooledEffect> prefab = effect->AddComponent<PooledEffect>();
        prefab->parts = System::Array<EffectPart>::New(0);
        pool = New<GameObject>(Str("pool"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = prefab;
        pool->entries->Add(entry);
        parent = New<GameObject>(Str("level"));
        Ref<GameObject> object = New<GameObject>(Str("dart"));
        object->get_transform()->SetParent(parent->get_transform(), false);
        object->get_transform()->set_localPosition({3.0f, 2.0f, 0.0f});
        object->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
        dart = object->AddComponent<StickyProjectile>();
        dart->renderer = object->AddComponent<RederEngine::TrailRenderer>();
        dart->impactPool = New<PoolSlot>();
        dart->impactPool->pool = pool;
    }
    void TearDown() override { GameTests::ResetScene(); }
    Ref<RederEngine::Transform> Impact()
    {
        Ref<RederEngine::Transform> root = parent->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            if (RederEngine::Object::OperatorBool(root->GetChild(i)->GetComponent<PooledEffect>()))
                return root->GetChild(i);
        return nullptr;
    }
    Ref<PrefabPool> pool;
    Ref<GameObject> parent;
    Ref<StickyProjectile> dart;
};

TEST_F(ImpactTest, ASeenProjectileLeavesItsImpactWhereItIsMirroredLikeIt)
{
    dart->SpawnImpact();
    Ref<RederEngine::Transform> impact = Impact();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(impact));
    const Vector3 at = impact->get_localPosition();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(impact->get_localScale().x, -1.0f) << "facing left like the projectile";
}

TEST_F(ImpactTest, ATurningProjectileGivesItsImpactItsRotationAndAnUnseenOneLeavesNone)
{
    dart->orientation = ProjectileBase::kRotateAlongVelocity;
    const RederEngine::Quaternion turned{0.0f, 0.0f, 0.38268343f, 0.92387953f};
    dart->get_transform()->set_localRotation(turned);
    dart->SpawnImpact();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(Impact()));
    EXPECT_EQ(Impact()->get_localRotation().z, turned.z);
    EXPECT_EQ(Impact()->get_localScale().x, 1.0f) << "a turning projectile's impact is not mirrored";

    RederEngine::Object::DestroyImmediate(Impact()->get_gameObject());
    GameTests::SetRendererSeen(dart->renderer, false);
    dart->SpawnImpact();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(Impact()));
}
} // namespace
