// The spawn registry that a prefab spawner loads before it spawns, over the scene double's
// resources.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/elements/PrefabSpawner.h"
#include "game/world/content/SpawnRegistry.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
class SpawnRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<SpawnRegistry>().instance = nullptr;
    }
    void TearDown() override
    {
        GameTests::SetResource(SpawnRegistry::kAssetName, nullptr);
        StaticsOf<SpawnRegistry>().instance = nullptr;
        GameTests::ResetScene();
    }
};

TEST_F(SpawnRegistryTest, ASpawnLoadsTheRegistryFirstAndTheRegistryIsKeptWhileItLives)
{
    Ref<SpawnRegistry> asset = Cast<SpawnRegistry>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SpawnRegistry>()));
    GameTests::BindToScene(asset);
    GameTests::SetResource(SpawnRegistry::kAssetName, asset);
    Ref<PrefabSpawner> spawner = New<RederEngine::GameObject>(Str("spawner"))->AddComponent<PrefabSpawner>();
    GameTests::TakeLogEntries();
    EXPECT_THROW(spawner->OnInput(0, nullptr), ThrownException) << "no prefab";
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    EXPECT_EQ(StaticsOf<SpawnRegistry>().instance.Get(), asset.Get()) << "loaded before the prefab is checked";

    GameTests::SetResource(SpawnRegistry::kAssetName, nullptr);
    EXPECT_EQ(SpawnRegistry::get_Instance().Get(), asset.Get()) << "kept, not looked up again";
    RederEngine::Object::DestroyImmediate(asset);
    EXPECT_FALSE(SpawnRegistry::get_Instance()) << "gone and no asset of the name left";
}
} // namespace
