// The asset registry: a slot or an entry by name keeps its asset, loads it again once it was
// destroyed or the cache was cleared, looks again for one that is missing, and spawns a new clone
// on every call.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/context/GameContext.h"
#include "game/session/context/TeleportHelper.h"
#include "game/session/values/ValueDefinition.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/GearSettings.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kHeroSlot = 18;

int LoadsOf(const char* name)
{
    const std::vector<std::string> calls = GameTests::TakeEngineCalls();
    return int(std::count(calls.begin(), calls.end(), std::string("Resources.Load ") + name));
}

TEST(AssetRegistryTest, SlotsKeepTheirAssetUntilItIsDestroyedOrCleared)
{
    GameTests::ResetScene();
    AssetRegistry::ClearCache();
    GameTests::TakeEngineCalls();
    ASSERT_STREQ(AssetRegistry::SlotName(kHeroSlot), "Hero");
    Ref<RederEngine::GameObject> hero = New<RederEngine::GameObject>(Str("hero"));
    GameTests::SetResource("Hero", hero);
    EXPECT_EQ(AssetRegistry::Get(kHeroSlot).Get(), hero.Get());
    EXPECT_EQ(AssetRegistry::Get(kHeroSlot).Get(), hero.Get());
    EXPECT_EQ(LoadsOf("Hero"), 1);

    RederEngine::Object::DestroyImmediate(hero);
    Ref<RederEngine::GameObject> again = New<RederEngine::GameObject>(Str("hero again"));
    GameTests::SetResource("Hero", again);
    EXPECT_EQ(AssetRegistry::Get(kHeroSlot).Get(), again.Get()) << "a destroyed asset is loaded again";
    AssetRegistry::ClearCache();
    AssetRegistry::Get(kHeroSlot);
    EXPECT_EQ(LoadsOf("Hero"), 2);

    // A missing asset is looked for on every call.
    EXPECT_EQ(AssetRegistry::Get(40).Get(), nullptr);
    EXPECT_EQ(AssetRegistry::Get(40).Get(), nullptr);
    EXPECT_EQ(LoadsOf(AssetRegistry::SlotName(40)), 2);
    EXPECT_THROW(AssetRegistry::Get(49), ThrownException);
    EXPECT_THROW(AssetRegistry::Get(-1), ThrownException);
}

TEST(AssetRegistryTest, SpawnMakesANewCloneEachCall)
{
    GameTests::ResetScene();
    AssetRegistry::ClearCache();
    Ref<RederEngine::GameObject> hero = New<RederEngine::GameObject>(Str("hero"));
    GameTests::SetResource("Hero", hero);
    Ref<RederEngine::GameObject> first = AssetRegistry::SpawnAs<RederEngine::GameObject>(kHeroSlot);
    Ref<RederEngine::GameObject> second = AssetRegistry::SpawnAs<RederEngine::GameObject>(kHeroSlot);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), hero.Get());
    EXPECT_NE(first.Get(), second.Get());
    RederEngine::Object::DestroyImmediate(first);
    EXPECT_EQ(AssetRegistry::Get(kHeroSlot).Get(), hero.Get()) << "destroying a clone leaves the slot";
    GameTests::SetResource("Hero", nullptr);
    AssetRegistry::ClearCache();
    EXPECT_THROW(AssetRegistry::Spawn(kHeroSlot), ThrownException);
}
// Each user that takes the kept asset reaches it through its own slot: the asset stored under the
// slot's name (or, for a component user, the prefab's component) is what the user answers, loaded once.
TEST(AssetRegistryTest, EachUserTakesItsAssetFromItsSlot)
{
    using Made = std::pair<Ref<RederEngine::Object>, RederEngine::Object*>; // stored asset, expected answer
    struct Case
    {
        const char* user;
        int32_t slot;
        std::function<Made()> make;
        std::function<RederEngine::Object*()> take;
    };
    const auto prefab = [] {
        Ref<RederEngine::Object> made = New<RederEngine::GameObject>(Str("asset"));
        return Made{made, made.Get()};
    };
    const auto data = [](auto* typed) {
        (void)typed;
        using T = std::remove_pointer_t<decltype(typed)>;
        Ref<RederEngine::Object> made = RederEngine::ScriptableObject::CreateInstanceGeneric<T>();
        return Made{made, made.Get()};
    };
    const Case cases[] = {
        {"value definitions", 4, [&] { return data(static_cast<ValueDefinitions*>(nullptr)); },
         [] { return GameDirector::get_ValueDefinitions().Get(); }},
        {"point hint", 9, prefab, [] { return ContentLoader::get_PointHintPrefab().Get(); }},
        {"stop hint", 10, prefab, [] { return ContentLoader::get_StopHintPrefab().Get(); }},
        {"body hint", 11, prefab, [] { return ContentLoader::get_BodyHintPrefab().Get(); }},
        {"pickup spot's pickup", 33, prefab, [] { return AssetRegistry::PickupAsset().Get(); }},
        {"pickup spot's marker", 38, prefab, [] { return AssetRegistry::MarkerAsset().Get(); }},
        {"gear settings", 28, [&] { return data(static_cast<GearSettings*>(nullptr)); },
         [] { return ContentLoader::get_GearSettings().Get(); }},
        {"context helper", 32,
         [] {
             Ref<RederEngine::GameObject> made = New<RederEngine::GameObject>(Str("helper"));
             Ref<TeleportHelper> helper = made->AddComponent<TeleportHelper>();
             return Made{made, helper.Get()};
         },
         [] { return GameContext::get_SecondRegistry().Get(); }},
    };
    for (const Case& c : cases)
    {
        GameTests::ResetScene();
        AssetRegistry::ClearCache();
        const Made made = c.make();
        GameTests::SetResource(AssetRegistry::SlotName(c.slot), made.first);
        GameTests::TakeEngineCalls();
        EXPECT_EQ(c.take(), made.second) << c.user;
        EXPECT_EQ(c.take(), made.second) << c.user;
        EXPECT_EQ(LoadsOf(AssetRegistry::SlotName(c.slot)), 1) << c.user;
        EXPECT_TRUE(RederEngine::Object::OperatorBool(AssetRegistry::Get(c.slot))) << c.user << ": kept in its slot";
        GameTests::SetResource(AssetRegistry::SlotName(c.slot), nullptr);
    }
    AssetRegistry::ClearCache();
}

// The prop elements' and the catchers' accessors clone their slot's asset (loaded once) on each
// call, and raise the engine's instantiation error when it is missing.
TEST(AssetRegistryTest, ThePropsAndTheBackMaterialAreClonesOfTheirSlotsOrRaise)
{
    const auto expectRaises = [](const std::function<Ref<RederEngine::Object>()>& spawn, const char* name) {
        try
        {
            spawn();
            ADD_FAILURE() << name << ": cloned a missing asset";
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_EQ(thrown.GetException()->GetType()->get_Name()->ToUtf8(), "ArgumentException") << name;
        }
    };
    struct Case
    {
        int32_t slot;
        std::function<Ref<RederEngine::Object>()> spawn;
    };
    const Case cases[] = {
        {AssetRegistry::kRotatedPropSlot, [] { return Ref<RederEngine::Object>(AssetRegistry::SpawnRotatedProp()); }},
        {AssetRegistry::kPointPropSlot, [] { return Ref<RederEngine::Object>(AssetRegistry::SpawnPointProp()); }},
    };
    for (const Case& c : cases)
    {
        const char* name = AssetRegistry::SlotName(c.slot);
        GameTests::ResetScene();
        AssetRegistry::ClearCache();
        const Ref<RederEngine::Object> asset = New<RederEngine::GameObject>(Str("prop"));
        GameTests::SetResource(name, asset);
        GameTests::TakeEngineCalls();
        const Ref<RederEngine::Object> first = c.spawn();
        const Ref<RederEngine::Object> second = c.spawn();
        ASSERT_TRUE(RederEngine::Object::OperatorBool(first) && RederEngine::Object::OperatorBool(second)) << name;
        EXPECT_NE(first.Get(), asset.Get()) << name;
        EXPECT_NE(first.Get(), second.Get()) << name;
        EXPECT_EQ(LoadsOf(name), 1) << name;
        EXPECT_EQ(AssetRegistry::Get(c.slot).Get(), asset.Get()) << name << ": kept in its slot";

        GameTests::SetResource(name, nullptr);
        AssetRegistry::ClearCache();
        expectRaises(c.spawn, name);
    }
    // This world makes no materials: the back material is checked on its missing path only (the
    // catchers' own tests clone a real one).
    AssetRegistry::ClearCache();
    expectRaises([] { return Ref<RederEngine::Object>(AssetRegistry::SpawnBackMaterial()); }, AssetRegistry::SlotName(AssetRegistry::kBackMaterialSlot));
    AssetRegistry::ClearCache();
}

TEST(AssetRegistryTest, EntriesByNameKeepTheirAssetOfTheTypeUntilDestroyedOrCleared)
{
    GameTests::ResetScene();
    AssetRegistry::ClearCache();
    GameTests::TakeEngineCalls();
    Ref<RederEngine::GameObject> prefab = New<RederEngine::GameObject>(Str("piece"));
    Ref<MushroomPiece> piece = prefab->AddComponent<MushroomPiece>();
    GameTests::SetResource(AssetRegistry::kMushroomPieceName, prefab);
    EXPECT_EQ(AssetRegistry::get_MushroomPiece().Get(), piece.Get()) << "the stored prefab answers with its component";
    EXPECT_EQ(AssetRegistry::get_MushroomPiece().Get(), piece.Get());
    EXPECT_EQ(LoadsOf(AssetRegistry::kMushroomPieceName), 1);
    EXPECT_EQ(AssetRegistry::GetNamedAs<RederEngine::GameObject>(AssetRegistry::kHandName).Get(), nullptr);
    EXPECT_EQ(AssetRegistry::GetNamedAs<RederEngine::GameObject>(AssetRegistry::kHandName).Get(), nullptr);
    EXPECT_EQ(LoadsOf(AssetRegistry::kHandName), 2) << "a missing entry is looked for on every call";

    AssetRegistry::ClearCache();
    AssetRegistry::get_MushroomPiece();
    EXPECT_EQ(LoadsOf(AssetRegistry::kMushroomPieceName), 1) << "cleared with the slots";
    RederEngine::Object::DestroyImmediate(prefab);
    Ref<RederEngine::GameObject> again = New<RederEngine::GameObject>(Str("piece again"));
    Ref<MushroomPiece> second = again->AddComponent<MushroomPiece>();
    GameTests::SetResource(AssetRegistry::kMushroomPieceName, again);
    EXPECT_EQ(AssetRegistry::get_MushroomPiece().Get(), second.Get()) << "a destroyed asset is loaded again";
    EXPECT_THROW(AssetRegistry::GetNamed(nullptr, RederEngine::TypeOfClass<RederEngine::GameObject>()), ThrownException);
}

TEST(AssetRegistryTest, SpawningByNameMakesANewCloneEachCallAndNoneForAMissingName)
{
    GameTests::ResetScene();
    AssetRegistry::ClearCache();
    Ref<RederEngine::GameObject> hand = New<RederEngine::GameObject>(Str("hand"));
    GameTests::SetResource(AssetRegistry::kHandName, hand);
    Ref<RederEngine::GameObject> first = AssetRegistry::SpawnHand();
    Ref<RederEngine::GameObject> second = AssetRegistry::SpawnHand();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), hand.Get());
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(AssetRegistry::GetNamedAs<RederEngine::GameObject>(AssetRegistry::kHandName).Get(), hand.Get());
    GameTests::SetResource(AssetRegistry::kHandName, nullptr);
    AssetRegistry::ClearCache();
    EXPECT_EQ(AssetRegistry::SpawnHand().Get(), nullptr);
}
} // namespace
