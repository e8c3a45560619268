#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/TagManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerExit.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
Hash128 MakeHash(uint64_t first, uint64_t second)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &first, 8);
    std::memcpy(hash.bytes + 8, &second, 8);
    return hash;
}

class BuildSettingsTest : public PlayerObjectTest
{
protected:
    void TearDown() override
    {
        ClearPlayerExitRequest();
        PlayerObjectTest::TearDown();
    }
    BuildSettings* NewSettings(std::initializer_list<const char*> scenes)
    {
        BuildSettings* settings = NewObject<BuildSettings>();
        for (const char* scene : scenes)
            settings->scenes.push_back(core::string(scene));
        settings->AwakeAfterLoad(kAwakeAfterLoad);
        return settings;
    }
};

TEST_F(BuildSettingsTest, FindsScenesByNameOrPath)
{
    BuildSettings* settings = NewSettings({"Assets/Scenes/Level1.reder", "Assets/Other/Level1.reder"});
    const std::pair<const char*, int32_t> cases[] = {
        {"Level1", 0},       {"LEVEL1", 0},        {"Other/Level1", 1}, {"assets/other/level1.reder", 1},
        {"Assets/Other/Level1", -1}, {"Level2", -1}, {"Scenes/Level1", 0}, {"", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(settings->GetBuildIndexForScene(core::string(name)), index) << name;

    BuildSettings* empty = NewSettings({});
    EXPECT_EQ(empty->GetBuildIndexForScene(core::string("Level1")), -1);
    EXPECT_EQ(empty->GetBuildIndexForScene(core::string("Other/Level1")), -1);
    EXPECT_TRUE(empty->levelNames.empty());
}

TEST_F(BuildSettingsTest, LevelNamesFollowTheSceneList)
{
    BuildSettings* settings = NewSettings({"a.reder", "b.reder", "c.reder"});
    ASSERT_EQ(settings->levelNames.size(), 3u);
    EXPECT_EQ(settings->levelNames[2], "level2");
    EXPECT_EQ(settings->GetLevelName(2), "level2");
    EXPECT_EQ(settings->GetLevelName(-1), "");
    EXPECT_EQ(settings->GetLevelName(3), "");
}

TEST_F(BuildSettingsTest, PathRules)
{
    const std::pair<const char*, bool> underAssets[] = {{"Assets", true},     {"assets/x", true}, {"ASSETS/x/y", true},
                                                        {"AssetsX/y", false}, {"Asset", false},   {"Assets/", true},
                                                        {"Asset//x", false}};
    for (const auto& [path, expected] : underAssets)
        EXPECT_EQ(IsPathUnderFolder(path, "Assets/"), expected) << path;
    EXPECT_TRUE(IsPathUnderFolder("x", ""));

    EXPECT_EQ(CompleteScenePath(core::string("Scenes/Level1")), "Assets/Scenes/Level1.reder");
    EXPECT_EQ(CompleteScenePath(core::string("assets/x.REDER")), "assets/x.REDER");
    EXPECT_EQ(GetScenePathKey(core::string("Assets/Scenes/Level1.reder")), "Scenes/Level1");
    EXPECT_EQ(GetScenePathKey(core::string("Other/Level1.reder")), "Other/Level1");
}

TEST_F(BuildSettingsTest, BinaryRoundTripSortsTheClassHashes)
{
    BuildSettings* written = NewSettings({"Assets/A.reder", "Assets/B.reder"});
    written->buildTags.push_back(core::string("tag"));
    written->buildGUID.data[3] = 7;
    written->isDebugBuild = false;
    written->hasClusterRendering = true;
    written->version = "2018.4.36f1";
    const TypeRecord* tagManager = TypeOf<TagManager>();
    const TypeRecord* gameObject = FindTypeByPersistentTypeID(1);
    written->runtimeClassHashes.push_back({tagManager, MakeHash(3, 0)});
    written->runtimeClassHashes.push_back({nullptr, MakeHash(9, 9)});
    written->runtimeClassHashes.push_back({gameObject, MakeHash(1, 0)});
    written->scriptHashes.push_back({MakeHash(1, 0), MakeHash(10, 0)});
    written->scriptHashes.push_back({MakeHash(2, 0), MakeHash(20, 0)});
    written->graphicsAPIs.push_back(16);
    written->graphicsAPIs.push_back(11);
    dynamic_array<uint8_t> bytes = WriteObject(*written);

    BuildSettings* read = NewObject<BuildSettings>();
    ASSERT_TRUE(ReadObject(*read, bytes));
    EXPECT_FALSE(IsPlayerExitRequested());
    ASSERT_EQ(read->scenes.size(), 2u);
    EXPECT_EQ(read->scenes[1], "Assets/B.reder");
    EXPECT_EQ(read->buildTags[0], "tag");
    EXPECT_EQ(read->buildGUID.data[3], 7u);
    EXPECT_FALSE(read->isDebugBuild);
    EXPECT_TRUE(read->hasClusterRendering);
    EXPECT_TRUE(read->usesOnMouseEvents);
    EXPECT_EQ(read->version, "2018.4.36f1");
    ASSERT_EQ(read->graphicsAPIs.size(), 2u);
    EXPECT_EQ(read->graphicsAPIs[1], 11);

    ASSERT_EQ(read->runtimeClassHashes.size(), 3u);
    EXPECT_EQ(read->runtimeClassHashes[0].type, nullptr) << "an entry without a class is kept and sorted";
    for (size_t i = 1; i < read->runtimeClassHashes.size(); ++i)
        EXPECT_LT(read->runtimeClassHashes[i - 1].type, read->runtimeClassHashes[i].type);
    EXPECT_EQ(read->GetRuntimeClassHash(tagManager), MakeHash(3, 0));
    EXPECT_EQ(read->GetRuntimeClassHash(gameObject), MakeHash(1, 0));
    EXPECT_TRUE(read->GetRuntimeClassHash(TypeOf<BuildSettings>()).IsZero());
    EXPECT_EQ(read->GetScriptHash(MakeHash(2, 0)), MakeHash(20, 0));
    EXPECT_TRUE(read->GetScriptHash(MakeHash(3, 0)).IsZero());
}

TEST_F(BuildSettingsTest, UnknownClassIDsKeepAPlaceholder)
{
    BuildSettings* written = NewSettings({});
    written->version = "5.0.0a1";
    written->runtimeClassHashes.push_back({GetOrCreateUnregisteredType(777777), MakeHash(5, 0)});
    dynamic_array<uint8_t> bytes = WriteObject(*written);
    BuildSettings* read = NewObject<BuildSettings>();
    ASSERT_TRUE(ReadObject(*read, bytes));
    ASSERT_EQ(read->runtimeClassHashes.size(), 1u);
    ASSERT_NE(read->runtimeClassHashes[0].type, nullptr);
    EXPECT_EQ(read->runtimeClassHashes[0].type->persistentTypeID, 777777);
    EXPECT_STREQ(read->runtimeClassHashes[0].type->className, "[UNREGISTERED]");
}

TEST_F(BuildSettingsTest, RecordsOfOldBuildsAskTheHostToExit)
{
    BuildSettings* written = NewSettings({"Assets/A.reder"});
    written->version = "4.6.0f1";
    written->graphicsAPIs.push_back(16);
    dynamic_array<uint8_t> bytes = WriteObject(*written);

    BuildSettings* read = NewObject<BuildSettings>();
    LogCapture capture;
    EXPECT_FALSE(ReadObject(*read, bytes));
    EXPECT_TRUE(capture.HasMessage("Incompatible build settings."));
    EXPECT_EQ(GetRequestedPlayerExitStatus(), 1);
    EXPECT_TRUE(read->graphicsAPIs.empty()) << "no later field is read";
}

TEST_F(BuildSettingsTest, TypeTreeReadChecksTheVersionToo)
{
    BuildSettings* written = NewSettings({"Assets/A.reder"});
    written->version = "2018.4.36f1";
    written->graphicsAPIs.push_back(8);
    dynamic_array<uint8_t> bytes = WriteObject(*written);
    TypeTree tree;
    BuildObjectTree(*written, tree);
    EXPECT_STREQ(FindField(tree, "runtimeClassHashes").TypeName(), "map");
    EXPECT_EQ(tree.GetNode(tree.Root()).version, 2);

    BuildSettings* read = NewObject<BuildSettings>();
    ASSERT_TRUE(ReadObjectThroughTree(*read, tree, bytes));
    ASSERT_EQ(read->graphicsAPIs.size(), 1u);
    EXPECT_EQ(read->scenes[0], "Assets/A.reder");

    // Without a stored version the record keeps "1.6.0", which is too old.
    tree.SetFieldName(FindField(tree, "m_Version"), "m_OtherVersion");
    BuildSettings* unversioned = NewObject<BuildSettings>();
    LogCapture capture;
    EXPECT_FALSE(ReadObjectThroughTree(*unversioned, tree, bytes));
    EXPECT_TRUE(capture.HasMessage("Incompatible build settings."));
    EXPECT_TRUE(IsPlayerExitRequested());
}
} // namespace
