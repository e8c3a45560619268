#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/context/GameContext.h"
#include "game/session/context/ServiceRegistry.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class GameContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameContext>().instance = nullptr;
        AssetRegistry::ClearCache();
        table = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
        table->SetEntry(Str(GameContext::kEntryAName), Str("A"));
        GameTests::SetResource(AssetRegistry::kEntryTableName, table);
        prefab = New<GameObject>(Str("prefab"));
    }
    Ref<EntryTable> table;
    Ref<GameObject> prefab;
};

TEST_F(GameContextTest, GravityRatiosAndEntriesAtCreation)
{
    Ref<GameContext> context = GameContext::get_Instance();
    EXPECT_FLOAT_EQ(context->gravityRatioA, 1.0f);
    EXPECT_FLOAT_EQ(context->gravityRatioB, 0.3924f);
    EXPECT_FLOAT_EQ(context->gravityRootB, std::sqrt(0.3924f));
    EXPECT_EQ(Cast<System::String>(context->entryA)->ToUtf8(), "A");
    EXPECT_EQ(context->entryB.Get(), nullptr);
    EXPECT_EQ(GameContext::get_Instance().Get(), context.Get());

    StaticsOf<GameContext>().instance = nullptr;
    AssetRegistry::ClearCache();
    GameTests::SetResource(AssetRegistry::kEntryTableName, nullptr);
    EXPECT_THROW(GameContext::get_Instance(), ThrownException) << "no entry table";
    EXPECT_EQ(GameContext::TryGetInstance().Get(), nullptr);
}

TEST_F(GameContextTest, SpawningSkipsDestroyedInstancesAndDropsAPoolWhenItsLastIsTaken)
{
    Ref<GameContext> context = GameContext::get_Instance();
    Ref<GameObject> a = New<GameObject>(Str("a"));
    Ref<GameObject> b = New<GameObject>(Str("b"));
    context->Recycle(prefab, a, 5);
    context->Recycle(prefab, b, 5);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_EQ(context->Spawn(prefab).Get(), b.Get()) << "last in, first out";
    EXPECT_TRUE(b->get_activeSelf());
    EXPECT_EQ(context->Spawn(prefab).Get(), a.Get());
    EXPECT_FALSE(context->prefabPools->HasBin(prefab)) << "taking the last instance removes the pool";

    context->Recycle(prefab, a, 5);
    RederEngine::Object::Destroy(a);
    Ref<GameObject> made = context->Spawn(prefab);
    EXPECT_NE(made.Get(), a.Get());
    EXPECT_EQ(made->get_name()->ToUtf8(), "prefab(Clone)");
    EXPECT_TRUE(context->prefabPools->HasBin(prefab)) << "a pool emptied of destroyed instances stays";

    context->Recycle(prefab, b, 0);
    EXPECT_FALSE(static_cast<bool>(b)) << "max 0 destroys";
    context->ClearPools();
    EXPECT_FALSE(context->prefabPools->HasBin(prefab));
}

TEST_F(GameContextTest, TheHelperIsSpawnedResetAndPreloaded)
{
    Ref<GameObject> helperObject = New<GameObject>(Str("helper"));
    helperObject->AddComponent<TeleportHelper>();
    GameTests::SetResource(AssetRegistry::kHelperPrefabName, helperObject);
    Ref<GameContext> context = GameContext::get_Instance();
    Ref<GameObject> parent = New<GameObject>(Str("parent"));
    context->PreloadHelper(2, parent->get_transform());
    EXPECT_EQ(parent->get_transform()->get_childCount(), 2);
    Ref<TeleportHelper> helper = context->SpawnHelper();
    EXPECT_EQ(helper->resetCount, 1);
    EXPECT_TRUE(helper->get_gameObject()->get_activeSelf());
}

TEST_F(GameContextTest, KeyedPoolsAndCodes)
{
    Ref<GameContext> context = GameContext::get_Instance();
    Ref<GameObject> a = New<GameObject>(Str("a"));
    context->RecycleKeyed(7, a, 1);
    context->RecycleKeyed(7, New<GameObject>(Str("over")), 1);
    EXPECT_EQ(context->keyedPools->Take(7).Get(), static_cast<RederEngine::Object*>(a.Get()));
    EXPECT_EQ(context->keyedPools->Take(7).Get(), nullptr) << "no factory";

    const struct
    {
        int32_t index, code;
    } codes[] = {{0, 8}, {1, 20}, {2, 21}, {3, 42}, {4, 0}, {-1, 0}};
    for (const auto& c : codes)
        EXPECT_EQ(GameContext::GetCode(c.index), c.code) << c.index;
}
} // namespace

namespace
{
TEST(GameContextHelpersTest, RegistriesCachesAndPayloads)
{
    GameTests::ResetScene();
    Ref<ServiceRegistry> services = New<ServiceRegistry>();
    services->Register<System::String>(Str("first"));
    services->Register<System::String>(Str("second"));
    EXPECT_EQ(services->Get<System::String>()->ToUtf8(), "second");

    Ref<GameObject> owner = New<GameObject>(Str("owner"));
    Ref<ComponentCache> cache = New<ComponentCache>();
    EXPECT_EQ(cache->Get<TeleportHelper>(owner->get_transform()).Get(), nullptr);
    owner->AddComponent<TeleportHelper>();
    EXPECT_EQ(cache->Get<TeleportHelper>(owner->get_transform()).Get(), nullptr) << "a miss is cached too";

    EXPECT_EQ(New<Payload>(Ref<System::Object>())->As<System::String>().Get(), nullptr);
    EXPECT_THROW(New<Payload>(Ref<System::Object>(owner.Get()))->As<System::String>(), ThrownException);
}
} // namespace
