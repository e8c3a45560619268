#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/PlatformPaths.h"
#include "game/session/config/GameConfig.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr float kCos45 = 0.70710678f;

Ref<System::Array<float>> ConfigTestFloats(std::initializer_list<float> values)
{
    Ref<System::Array<float>> array = System::Array<float>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (float value : values)
        (*array)[i++] = value;
    return array;
}

Ref<System::Array<int32_t>> ConfigTestCodes(std::initializer_list<int32_t> values)
{
    Ref<System::Array<int32_t>> array = System::Array<int32_t>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        (*array)[i++] = value;
    return array;
}

class GameConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameConfig>().instance = nullptr;
        StaticsOf<PlatformSelection>().instance = nullptr;
        config = GameConfig::Create();
        config->prefetcher = New<PrefetchHolder>();
        config->reviewLevels = New<AddressSet>();
    }
    void SelectPlatform(int32_t code)
    {
        Ref<PlatformSelection> selection = Cast<PlatformSelection>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PlatformSelection>()));
        selection->defaultIndex = code;
        GameTests::SetResource(PlatformSelection::kAssetName, selection);
    }
    void Snapping(std::initializer_list<float> angles, std::initializer_list<float> boundaries)
    {
        config->controlScheme = 1;
        config->directionSnapping = true;
        for (int32_t i = 0; i < GameConfig::kDirectionSetCount; ++i)
        {
            (*config->directionSets)[i]->angles = ConfigTestFloats(angles);
            (*config->directionSets)[i]->boundaries = ConfigTestFloats(boundaries);
        }
        config->Initialise();
    }
    Ref<GameConfig> config;
};

TEST_F(GameConfigTest, SnapDirectionOnlyUnderControlSchemeOne)
{
    Snapping({90.0f}, {});
    config->controlScheme = 0;
    const RederEngine::Vector2 unchanged = config->SnapDirection(0, 0.3f, -0.7f, 1.0f);
    EXPECT_EQ(unchanged.x, 0.3f);
    EXPECT_EQ(unchanged.y, -0.7f);
}

TEST_F(GameConfigTest, ASingleDirectionSetSnapsByTheSignOfC)
{
    Snapping({90.0f}, {});
    EXPECT_TRUE(config->IsSingleDirection());
    const RederEngine::Vector2 up = config->SnapDirection(0, 5.0f, 5.0f, 0.04f);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    const RederEngine::Vector2 left = config->SnapDirection(2, 5.0f, 5.0f, -1.0f);
    EXPECT_NEAR(left.x, -kCos45, 1e-6f);
    EXPECT_NEAR(left.y, kCos45, 1e-6f);
}

TEST_F(GameConfigTest, SeveralDirectionsPickTheFirstCotangentBelowTheRatio)
{
    // Boundaries 80 and 45 degrees: cotangents about 0.18 and 1.
    Snapping({0.0f, 45.0f, 90.0f}, {80.0f, 45.0f});
    const RederEngine::Vector2 flat = config->SnapDirection(0, 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(flat.x, 1.0f, 1e-6f) << "x / |y| is +infinity: the first finite cotangent wins";
    const RederEngine::Vector2 steep = config->SnapDirection(0, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(steep.y, 1.0f, 1e-6f) << "no cotangent below 0: the last direction";

    // A boundary of 0 degrees has an infinite cotangent, which is not below +infinity.
    Snapping({0.0f, 45.0f, 90.0f}, {0.0f, 45.0f});
    const RederEngine::Vector2 second = config->SnapDirection(0, 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(second.x, kCos45, 1e-6f);
    EXPECT_NEAR(second.y, kCos45, 1e-6f);
}

TEST_F(GameConfigTest, TheProfileAndAnalyticsFollowThePlatformCode)
{
    SelectPlatform(4);
    Ref<PlatformProfile> kiosk = New<PlatformProfile>();
    kiosk->kind = PlatformProfile::kKiosk;
    kiosk->platforms = ConfigTestCodes({7, 9});
    config->profiles = New<System::Collections::Generic::List<PlatformProfile>>();
    config->profiles->Add(kiosk);
    config->analyticsPlatforms = ConfigTestCodes({4});
    config->Initialise();
    EXPECT_EQ(config->get_ActiveProfile()->kind, 0) << "no profile lists platform 4";
    EXPECT_TRUE(config->get_AnalyticsEnabled());

    SelectPlatform(9);
    StaticsOf<PlatformSelection>().instance = nullptr;
    config->Initialise();
    EXPECT_EQ(config->get_ActiveProfile().Get(), kiosk.Get());
    EXPECT_FALSE(config->get_AnalyticsEnabled());
}

TEST_F(GameConfigTest, PlatformPathsReadTheirFolderAndAMissingFileLeavesThemOffButStartsUp)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "reder-gameconfig-test";
    std::filesystem::create_directories(root);
    RuntimeAllowFileFolder(root.string());
    std::ofstream(root / "platform.txt") << "other = x\n dataFolder =  /saves/here \r\n";
    GameTests::Scene().dataPath = root.string() + "/";
    SelectPlatform(3);
    Ref<PlatformPathEntry> entry = New<PlatformPathEntry>();
    entry->platform = 3;
    entry->dataSubPath = Str("platform.txt");
    entry->fileKeyPath = Str("records");
    entry->streamingSubPath = Str("/extra");
    config->platformPaths->entries = System::Array<PlatformPathEntry>::New(1);
    (*config->platformPaths->entries)[0] = entry;
    config->platformPaths->enabled = true;
    config->Initialise();
    EXPECT_TRUE(config->platformPaths->enabled);
    EXPECT_EQ(config->platformPaths->resolvedPath->ToUtf8(), "/saves/here/records");

    GameTests::TakeLogEntries();
    entry->dataSubPath = Str("missing.txt");
    config->platformPaths->enabled = true;
    config->activeProfile = nullptr;
    EXPECT_NO_THROW(config->Initialise());
    EXPECT_FALSE(config->platformPaths->enabled);
    EXPECT_NE(config->get_ActiveProfile().Get(), nullptr) << "the profile is still picked";
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("missing.txt"), std::string::npos) << log[0];
    std::filesystem::remove_all(root);
}

TEST_F(GameConfigTest, TheInstanceIsLoadedOnceAndAMissingAssetRaises)
{
    EXPECT_THROW(GameConfig::get_Instance(), ThrownException);
    GameTests::SetResource(GameConfig::kAssetName, config);
    EXPECT_EQ(GameConfig::get_Instance().Get(), config.Get());
    EXPECT_NEAR(config->padSin, kCos45, 1e-6f);
    EXPECT_EQ(config->gameSpeed, 1.25f);
}
} // namespace
