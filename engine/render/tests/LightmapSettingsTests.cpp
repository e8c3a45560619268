#include <cstring>
#include <string>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/textures/BuiltinTextures.h"
#include "gtest/gtest.h"

namespace
{
dynamic_array<LightmapData> Lightmaps(size_t count)
{
    dynamic_array<LightmapData> list(kMemTempAlloc);
    list.resize_initialized(count);
    return list;
}

class LightmapSettingsTest : public testing::Test
{
protected:
    void SetUp() override { m_Settings = NewObject<LightmapSettings>(kMemDefault); }
    void TearDown() override
    {
        DestroyObject(m_Settings);
        SetActiveColorSpaceQuery(nullptr);
        LightmapSettings::SetRealtimeLightmapsUseRGB9E5(false);
    }
    LightmapSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLightmapLimit)
{
    EXPECT_TRUE(m_Settings->AppendLightmaps(1, Lightmaps(65000)));
    EXPECT_TRUE(m_Settings->AppendLightmaps(2, Lightmaps(533)));
    EXPECT_EQ(m_Settings->GetLightmaps().size(), 65533u);
    EXPECT_EQ(m_Settings->GetSharedData().lightmapTextureIDs.size(), 65533u);
    {
        LogCapture log;
        EXPECT_FALSE(m_Settings->AppendLightmaps(3, Lightmaps(1)));
        EXPECT_TRUE(log.HasMessage("Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    }
    EXPECT_EQ(m_Settings->GetLightmaps().size(), 65533u);
    ASSERT_EQ(m_Settings->GetSceneRanges().size(), 2u);
    EXPECT_EQ(m_Settings->GetSceneRanges()[1].start, 65000);
}

TEST_F(LightmapSettingsTest, RemovalShiftsOnlyWhenLaterScenesRemain)
{
    m_Settings->AppendLightmaps(1, Lightmaps(2));
    m_Settings->AppendLightmaps(9, Lightmaps(0)); // records no range
    m_Settings->AppendLightmaps(2, Lightmaps(3));
    m_Settings->AppendLightmaps(3, Lightmaps(4));
    EXPECT_EQ(m_Settings->GetSceneRanges().size(), 3u);
    EXPECT_EQ(m_Settings->RemoveSceneLightmaps(9).offset, 0);

    // The last-loaded scene: lightmaps go, nobody moves.
    LightmapIndexShift last = m_Settings->RemoveSceneLightmaps(3);
    EXPECT_EQ(last.offset, 0);
    EXPECT_EQ(m_Settings->GetLightmaps().size(), 5u);

    LightmapIndexShift first = m_Settings->RemoveSceneLightmaps(1);
    EXPECT_EQ(first.threshold, 2);
    EXPECT_EQ(first.offset, -2);
    ASSERT_EQ(m_Settings->GetSceneRanges().size(), 1u);
    EXPECT_EQ(m_Settings->GetSceneRanges()[0].start, 0);
    EXPECT_EQ(m_Settings->GetSharedData().lightmapTextureIDs.size(), 3u);
}

TEST_F(LightmapSettingsTest, AHeldBlockKeepsItsTriplesWhileTheManagerChanges)
{
    m_Settings->AppendLightmaps(1, Lightmaps(2));
    LightmapSettingsSharedData* held = m_Settings->AcquireSharedData();
    EXPECT_EQ(held->referenceCount.load(), 2);
    m_Settings->AppendLightmaps(2, Lightmaps(3));
    EXPECT_EQ(held->lightmapTextureIDs.size(), 2u);
    const LightmapSettingsSharedData& current = m_Settings->GetSharedData();
    EXPECT_NE(&current, held);
    EXPECT_EQ(current.referenceCount.load(), 1);
    EXPECT_EQ(current.lightmapTextureIDs.size(), 5u);
    EXPECT_EQ(held->referenceCount.load(), 1);
    held->Release();

    // An unresolved lightmap binds the black texture.
    EXPECT_EQ(current.lightmapTextureIDs[0].ids[0], GetBlackTextureID());
    EXPECT_FALSE(current.hasShadowMasks);
}

TEST_F(LightmapSettingsTest, RealtimeDecodeValuesFollowFormatAndColourSpace)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    EXPECT_EQ(m_Settings->GetRealtimeLightmapDecodeValues(), Vector4f(5, 1, 0, 0));
    SetActiveColorSpaceQuery([] { return int32_t(0); });
    LightmapSettings::SetRealtimeLightmapsUseRGB9E5(true);
    EXPECT_EQ(m_Settings->GetRealtimeLightmapDecodeValues(), Vector4f(1, 0.4545454f, 0, 0));
}

TEST_F(LightmapSettingsTest, BakedEnvironmentWithoutBakedLightmapsIsStoredAsRealtime)
{
    GISettings& gi = m_Settings->GetGISettings();
    gi.m_EnvironmentLightingMode = 1;
    gi.m_EnableBakedLightmaps = false;
    m_Settings->AppendLightmaps(1, Lightmaps(2));
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(*m_Settings);
    EXPECT_EQ(m_Settings->GetGISettings().m_EnvironmentLightingMode, 1u);

    LightmapSettings* copy = NewObject<LightmapSettings>(kMemDefault);
    ASSERT_TRUE(ReadBinaryBytes(*copy, bytes));
    EXPECT_EQ(copy->GetGISettings().m_EnvironmentLightingMode, 0u);
    EXPECT_EQ(copy->GetLightmaps().size(), 2u);
    EXPECT_TRUE(copy->GetSceneRanges().empty()); // never stored
    const dynamic_array<uint8_t> again = WriteBinaryBytes(*copy);
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), again.data(), bytes.size()));
    // Five empty mapping arrays, the probe reference, two lightmaps, mode, GI settings, the bool.
    EXPECT_EQ(bytes.size(), size_t(5 * 4 + 12 + 4 + 2 * 36 + 4 + 16 + 4 + 1));
    DestroyObject(copy);
}

TEST_F(LightmapSettingsTest, LegacyBakeModeTwoTurnsIntoOneAfterATransfer)
{
    m_Settings->SetLegacyBakeMode(2);
    WriteBinaryBytes(*m_Settings);
    EXPECT_EQ(m_Settings->GetSharedData().m_LegacyBakeMode, 1);
    EXPECT_TRUE(m_Settings->GetGISettings().m_EnableBakedLightmaps);
    EXPECT_FALSE(m_Settings->GetGISettings().m_EnableRealtimeLightmaps);
}

namespace
{
template<int Version>
struct StoredLightmapSettings
{
    int32_t mode = 2;
    int32_t shadowMaskMode = 2;
    bool withShadowMaskMode = false;
    static const char* GetTypeString() { return "LightmapSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(mode, "m_LightmapsMode");
        if (withShadowMaskMode)
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
    }
};

template<class T>
void ReadStored(LightmapSettings& settings, T& stored)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(T));
        build.BeginTransfer("Base", T::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    settings.ReadTypeTree(transfer);
}
} // namespace

TEST_F(LightmapSettingsTest, OlderLayoutsUpgrade)
{
    StoredLightmapSettings<9> version9;
    ReadStored(*m_Settings, version9);
    EXPECT_FALSE(m_Settings->GetUseShadowmask());

    LightmapSettings* withMode = NewObject<LightmapSettings>(kMemDefault);
    version9.withShadowMaskMode = true;
    ReadStored(*withMode, version9);
    EXPECT_TRUE(withMode->GetUseShadowmask());
    DestroyObject(withMode);

    LightmapSettings* version5Settings = NewObject<LightmapSettings>(kMemDefault);
    StoredLightmapSettings<5> version5;
    ReadStored(*version5Settings, version5);
    EXPECT_EQ(version5Settings->GetLightmapsMode(), 1);
    DestroyObject(version5Settings);
}
