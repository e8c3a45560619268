#include "engine/core/memory/Memory.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/ScreenManager.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/textures/Texture.h"
#include "engine/textures/tests/StoredFormSupport.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
int32_t s_StoredPreference = 0;
bool s_HasPreference = false;

int32_t ReadTestPreference(const char*, int32_t defaultValue)
{
    return s_HasPreference ? s_StoredPreference : defaultValue;
}


// An older manager: a current index, levels, the old default index and optionally named levels.
struct OldQualitySettings
{
    int32_t version = 4;
    int32_t current = 0;
    dynamic_array<QualitySetting> levels{kMemTempAlloc};
    int32_t defaultMobile = 1;
    bool storeGood = false;
    QualitySetting good;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        TransferArray(transfer, levels, "m_QualitySettings", 4);
        transfer.Transfer(defaultMobile, "m_DefaultMobileQuality");
        if (storeGood)
            transfer.Transfer(good, "Good");
    }
};

// A version-1 level: the named fields and "syncToVBL".
struct OldQualitySetting
{
    QualitySetting current;
    bool syncToVBL = true;
    template<class T>
    void Transfer(T& transfer)
    {
        current.Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(syncToVBL, "syncToVBL");
    }
};

class CountingScreen : public ScreenManager
{
public:
    void RequestResolution(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate) override
    {
        ++requests;
        ScreenManager::RequestResolution(width, height, fullScreenMode, refreshRate);
    }
    int32_t GetWidth() const override { return 640; }
    int32_t GetHeight() const override { return 480; }
    int requests = 0;
};

ScreenManager* MakeCountingScreen()
{
    return REDER_NEW(CountingScreen, kMemManager)();
}
} // namespace

class QualitySettingsTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        s_HasPreference = false;
        SetQualityPreferenceQuery(&ReadTestPreference);
        settings = NewObject<QualitySettings>();
        SetGameManagerByIndex(kManagerQualitySettings, settings);
    }
    void TearDown() override
    {
        SetQualityPreferenceQuery(nullptr);
        TextureTest::TearDown();
    }
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, DefaultsAreTheSixStandardLevels)
{
    settings->ResetToDefaults();
    ASSERT_EQ(settings->GetLevelCount(), 6);
    const char* names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(settings->GetLevel(i).name.c_str(), names[i]);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(settings->GetCurrent().shadowCascades, 4);
    EXPECT_EQ(settings->GetCurrent().shadowDistance, 150.0f);
    EXPECT_EQ(settings->GetCurrent().particleRaycastBudget, 4096);
    EXPECT_EQ(settings->GetLevel(0).textureQuality, 1);

    // The stored form round-trips.
    settings->GetLevel(2).lodBias = 0.25f;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*settings, bytes, 0));
    QualitySettings* copy = NewObject<QualitySettings>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    ASSERT_EQ(copy->GetLevelCount(), 6);
    EXPECT_EQ(copy->GetLevel(2).lodBias, 0.25f);
    EXPECT_STREQ(copy->GetLevel(4).name.c_str(), "Very High");
}

TEST_F(QualitySettingsTest, LoadPicksTheLevelAndAppliesIt)
{
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetLevelCount(), 1);
    EXPECT_STREQ(settings->GetCurrent().name.c_str(), "High");
    EXPECT_EQ(settings->GetCurrentIndex(), 0);

    settings->ResetToDefaults();
    const std::pair<int32_t, int> preferences[] = {{9, 5}, {-3, 0}, {2, 2}};
    for (const auto& [stored, expected] : preferences)
    {
        s_HasPreference = true;
        s_StoredPreference = stored;
        settings->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(settings->GetCurrentIndex(), expected) << stored;
    }
    // Applying pushes the level's texture settings.
    GetQualityLevelServices().setAnisotropicMode = &SetAnisotropicMode;
    GetQualityLevelServices().setGlobalMipSkip = &SetGlobalMipSkip;
    s_StoredPreference = 0;
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(GetAnisotropicMode(), 0);
    EXPECT_EQ(GetGlobalMipSkip(), 1);
    GetQualityLevelServices() = QualityLevelServices();
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryLevel)
{
    struct Case
    {
        int cascades, expectedCascades, antiAliasing, expectedAA, blendWeights, expectedWeights;
    };
    const Case cases[] = {{3, 2, 1, 0, 3, 2}, {0, 1, 3, 2, 0, 1}, {7, 4, 5, 4, 4, 4}, {2, 2, 16, 8, 2, 2}};
    settings->ResetToDefaults();
    for (const Case& c : cases)
    {
        QualitySetting& level = settings->GetLevel(0);
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.blendWeights = c.blendWeights;
        level.lodBias = 0;
        level.textureQuality = 12;
        level.maximumLODLevel = 9;
        level.streamingMipmapsMaxLevelReduction = 0;
        settings->CheckConsistency();
        EXPECT_EQ(level.shadowCascades, c.expectedCascades) << c.cascades;
        EXPECT_EQ(level.antiAliasing, c.expectedAA) << c.antiAliasing;
        EXPECT_EQ(level.blendWeights, c.expectedWeights) << c.blendWeights;
        EXPECT_FLOAT_EQ(level.lodBias, 0.01f);
        EXPECT_EQ(level.textureQuality, 10);
        EXPECT_EQ(level.maximumLODLevel, 7);
        EXPECT_EQ(level.streamingMipmapsMaxLevelReduction, 1);
    }
}

TEST_F(QualitySettingsTest, VSyncChangesRequestTheResolutionOnce)
{
    SetScreenManagerFactory(&MakeCountingScreen);
    InstallPlayerScreenHooks();
    CreateScreenManager();
    CountingScreen& screen = *static_cast<CountingScreen*>(GetScreenManagerPtr());
    settings->ResetToDefaults();
    settings->SetVSyncCount(1);
    EXPECT_EQ(screen.requests, 0);
    settings->SetVSyncCount(6);
    EXPECT_EQ(settings->GetVSyncCount(), 4);
    EXPECT_EQ(screen.requests, 1);
    settings->SetShadowDistance(-5);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    DestroyScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(QualitySettingsTest, OlderLayoutsAreRead)
{
    dynamic_array<QualitySetting> defaults(kMemTempAlloc);
    QualitySettings::GetDefaultLevels(defaults);
    for (int count : {6, 5})
    {
        OldQualitySettings old;
        for (int i = 0; i < count; ++i)
        {
            old.levels.push_back(defaults[size_t(i)]);
            old.levels.back().name = "Custom";
        }
        QualitySettings* read = NewObject<QualitySettings>();
        ReadThroughStoredTree(old, *read, "QualitySettings");
        ASSERT_EQ(read->GetLevelCount(), count);
        EXPECT_STREQ(read->GetLevel(0).name.c_str(), count == 6 ? "Very Low" : "Custom");
        EXPECT_EQ(read->GetCurrentIndex(), 1); // the old default index
    }

    for (int version : {3, 2})
    {
        OldQualitySettings old;
        old.version = version;
        old.storeGood = true;
        old.good.shadowDistance = 33.0f;
        QualitySettings* read = NewObject<QualitySettings>();
        ReadThroughStoredTree(old, *read, "QualitySettings");
        ASSERT_EQ(read->GetLevelCount(), 6);
        EXPECT_EQ(read->GetLevel(3).shadowDistance, 33.0f);
        EXPECT_EQ(read->GetLevel(5).shadowDistance, 150.0f);
        EXPECT_EQ(read->GetLevel(0).shadowProjection, version == 2 ? 0 : 1);
    }

    OldQualitySetting oldLevel;
    QualitySetting level;
    ReadThroughStoredTree(oldLevel, level, "QualitySetting");
    EXPECT_EQ(level.vSyncCount, 1);
}
