// The command indicator's hints come from the content's named hint prefabs, on the scene double.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/touch/CommandIndicator.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ContentLoader.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

TEST(CommandHintTest, EachHintIsACopyOfTheContentsPrefabOfItsNameAndAnEmptyObjectWithoutOne)
{
    GameTests::ResetScene();
    AssetRegistry::ClearCache();
    Ref<GameObject> point = New<GameObject>(Str("point hint art"));
    Ref<GameObject> body = New<GameObject>(Str("body hint art"));
    GameTests::SetResource(ContentLoader::kPointHintName, point);
    GameTests::SetResource(ContentLoader::kBodyHintName, body);
    Ref<CommandIndicator> indicator = New<GameObject>(Str("level"))->AddComponent<CommandIndicator>();
    if (!indicator->hints)
        indicator->Awake();
    ASSERT_TRUE(indicator->hints);
    const auto nameOf = [&](int32_t i) { return (*indicator->hints)[i]->get_name()->ToUtf8(); };
    EXPECT_EQ(nameOf(CommandIndicator::kPointHint).rfind("point hint art", 0), 0u) << nameOf(CommandIndicator::kPointHint);
    EXPECT_EQ(nameOf(CommandIndicator::kBodyHint).rfind("body hint art", 0), 0u) << nameOf(CommandIndicator::kBodyHint);
    EXPECT_EQ(nameOf(CommandIndicator::kStopHint), "CommandHint") << "no stop hint in the content";
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*indicator->hints)[i]->get_transform()->get_parent().Get(), indicator->get_transform().Get());
        EXPECT_FALSE((*indicator->hints)[i]->get_activeSelf());
    }
    GameTests::SetResource(ContentLoader::kPointHintName, nullptr);
    GameTests::SetResource(ContentLoader::kBodyHintName, nullptr);
    AssetRegistry::ClearCache();
}
} // namespace
