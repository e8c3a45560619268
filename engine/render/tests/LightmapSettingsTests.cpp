#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture2D.h"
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

Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    return hash;
}

// systems[i] renderers each, one atlas per atlasesPerSystem systems; renderer IDs from firstRenderer.
EnlightenSceneMapping MakeMapping(std::initializer_list<uint32_t> renderersPerSystem, int32_t atlasCount, InstanceID firstRenderer)
{
    EnlightenSceneMapping mapping;
    uint32_t rendererIndex = 0;
    int32_t system = 0;
    for (uint32_t count : renderersPerSystem)
    {
        EnlightenSystemInformation info;
        info.rendererIndex = rendererIndex;
        info.rendererSize = count;
        info.atlasIndex = std::min(system, atlasCount - 1);
        info.inputSystemHash = HashOf(uint8_t(firstRenderer + system));
        mapping.m_Systems.push_back(info);
        for (uint32_t i = 0; i < count; ++i)
        {
            EnlightenRendererInformation renderer;
            renderer.renderer = PPtr<Object>::FromInstanceID(firstRenderer + InstanceID(rendererIndex));
            renderer.systemId = system;
            mapping.m_Renderers.push_back(renderer);
            ++rendererIndex;
        }
        ++system;
    }
    for (int32_t a = 0; a < atlasCount; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = a;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.RebuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMappingTest, QueriesFindTheFirstRecordAndRefuseOutOfRange)
{
    EnlightenSceneMapping mapping = MakeMapping({4, 4}, 2, 100);
    mapping.m_Renderers[7].renderer = mapping.m_Renderers[3].renderer;
    mapping.RebuildRendererLookup();
    EXPECT_EQ(mapping.FindRendererInformation(103), &mapping.m_Renderers[3]);
    EXPECT_EQ(mapping.FindRendererInformation(999), nullptr);
    for (int32_t bad : {-1, 2})
    {
        EXPECT_EQ(mapping.GetRendererInformation(bad), nullptr);
        EXPECT_EQ(mapping.GetSystemRendererSize(bad), 0u);
    }
    EXPECT_EQ(mapping.GetRendererInformation(1), &mapping.m_Renderers[4]);
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(101)), 1);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(105), HashOf(101));

    EnlightenSceneMapping empty;
    EXPECT_EQ(empty.FindSystemIndex(HashOf(1)), -1);
    EXPECT_EQ(empty.FindSystemAtlasInformation(HashOf(1)), nullptr);
    EXPECT_TRUE(empty.GetRendererInputSystemHash(5).IsZero());
    int32_t x = 0, y = 0, first = 0;
    EXPECT_FALSE(empty.FindTerrainChunksByInputSystemHash(HashOf(1), x, y));
    EXPECT_FALSE(empty.FindTerrainChunksByRenderer(5, first));
}

TEST(EnlightenSceneMappingTest, AppendShiftsTheNewRecordsAndRemovalShiftsThemBack)
{
    EnlightenSceneMapping mapping = MakeMapping({1, 2, 2, 2, 2}, 3, 0); // 5 systems, 3 atlases, 9 renderers
    mapping.ResetSceneRanges(1);
    EnlightenSceneMapping added = MakeMapping({1, 1}, 1, 50);
    added.m_Probesets.push_back(HashOf(7));
    mapping.AppendSceneMapping(2, added);
    EXPECT_EQ(mapping.m_Systems[5].atlasIndex, 3);
    EXPECT_EQ(mapping.m_Systems[6].atlasIndex, 3);
    EXPECT_EQ(mapping.m_Systems[5].rendererIndex, 9u);
    EXPECT_EQ(mapping.m_Systems[6].rendererIndex, 10u);
    EXPECT_EQ(mapping.m_Renderers[9].systemId, 5);
    EXPECT_EQ(mapping.m_Renderers[10].systemId, 6);
    EXPECT_EQ(mapping.m_SystemAtlases[3].firstSystemId, 5);
    ASSERT_EQ(mapping.m_SceneRanges.size(), 2u);
    EXPECT_EQ(mapping.m_SceneRanges[1].start, 5);
    EXPECT_EQ(mapping.FindRendererInformation(51)->systemId, 6);

    // The last scene goes: no shift; the first scene goes: atlases 0..2 move out.
    EnlightenSceneMapping copy;
    copy.CopyFrom(mapping);
    EXPECT_EQ(copy.RemoveSceneMapping(1).offset, 0);
    EXPECT_EQ(copy.m_Systems.size(), 5u);
    EXPECT_TRUE(copy.m_Probesets.empty());

    LightmapIndexShift shift = mapping.RemoveSceneMapping(0);
    EXPECT_EQ(shift.threshold, 3);
    EXPECT_EQ(shift.offset, -3);
    ASSERT_EQ(mapping.m_Systems.size(), 2u);
    EXPECT_EQ(mapping.m_Systems[1].rendererIndex, 1u);
    EXPECT_EQ(mapping.m_Systems[1].atlasIndex, 0);
    EXPECT_EQ(mapping.m_Renderers[1].systemId, 1);
    EXPECT_EQ(mapping.m_SystemAtlases[0].firstSystemId, 0);
    EXPECT_EQ(mapping.m_SceneRanges[0].start, 0);
    EXPECT_EQ(mapping.m_SceneRanges[0].secondStart, 0);
    EXPECT_TRUE(mapping.ValidateIndices());
}

TEST(EnlightenSceneMappingTest, RemovingTheFirstOfTwoScenesWithTwoAtlases)
{
    EnlightenSceneMapping mapping;
    mapping.AppendSceneMapping(1, MakeMapping({1, 1}, 2, 10));
    mapping.AppendSceneMapping(2, MakeMapping({1}, 1, 20));
    LightmapIndexShift shift = mapping.RemoveSceneMapping(size_t(mapping.FindSceneRange(1)));
    EXPECT_EQ(shift.threshold, 2);
    EXPECT_EQ(shift.offset, -2);
    EXPECT_EQ(mapping.m_SceneRanges[0].start, 0);
}

TEST(EnlightenSceneMappingTest, TerrainChunkScaleOffset)
{
    EnlightenSceneMapping mapping = MakeMapping({1, 0, 0, 0, 0, 0, 0, 0}, 1, 40);
    mapping.m_TerrainChunks.push_back({0, 4, 2});
    Vector4f st;
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(40, HashOf(46), st));
    EXPECT_EQ(st, Vector4f(0.25f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(41, HashOf(46), st));
    int32_t first = -1, x = 0, y = 0;
    EXPECT_TRUE(mapping.FindTerrainChunksByRenderer(40, first, &x, &y));
    EXPECT_EQ(x * y, 8);
}

TEST(EnlightenSceneMappingTest, BadCrossIndicesReadAsAnEmptyMapping)
{
    const struct
    {
        const char* name;
        void (*spoil)(EnlightenSceneMapping&);
    } cases[] = {
        {"systemId", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = 5; }},
        {"rendererSize", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererSize = 9; }},
        {"atlasIndex", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = -1; }},
        {"firstSystemId", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 2; }},
        {"terrain", [](EnlightenSceneMapping& m) { m.m_TerrainChunks.push_back({1, 2, 1}); }},
    };
    for (const auto& c : cases)
    {
        EnlightenSceneMapping mapping = MakeMapping({1, 1}, 1, 10);
        c.spoil(mapping);
        const dynamic_array<uint8_t> bytes = WriteBinaryBytes(mapping);
        EnlightenSceneMapping read;
        LogCapture log;
        EXPECT_TRUE(ReadBinaryBytes(read, bytes)) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
        EXPECT_TRUE(read.m_Systems.empty() && read.m_Renderers.empty() && read.m_RendererLookup.empty()) << c.name;
    }
    EnlightenSceneMapping good = MakeMapping({1, 1}, 1, 10);
    EnlightenSceneMapping read;
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(good)));
    EXPECT_EQ(read.m_Systems.size(), 2u);
    EXPECT_EQ(read.FindRendererInformation(11), &read.m_Renderers[1]);
}

TEST(EnlightenSceneMappingTest, RemovingSystemsStoredOutOfOrderStaysInsideTheLists)
{
    // Valid indices, but the systems' renderers run backwards.
    EnlightenSceneMapping mapping = MakeMapping({1, 1, 1}, 3, 10);
    std::swap(mapping.m_Systems[0].rendererIndex, mapping.m_Systems[1].rendererIndex);
    ASSERT_TRUE(mapping.ValidateIndices());
    mapping.m_SceneRanges.push_back({1, 0, 2, 0, 0});
    mapping.m_SceneRanges.push_back({2, 2, 1, 0, 0});
    LogCapture log;
    mapping.RemoveSceneMapping(0);
    ASSERT_EQ(mapping.m_Systems.size(), 1u);
    EXPECT_EQ(mapping.m_Renderers.size(), 1u);
    EXPECT_EQ(mapping.m_Systems[0].rendererIndex, 0u);
    EXPECT_EQ(mapping.m_Renderers[0].systemId, 0);
    EXPECT_EQ(mapping.m_Systems[0].atlasIndex, 0);
    EXPECT_EQ(log.Count(), 0u);

    // A range reaching past the systems is cut to them.
    EnlightenSceneMapping overlong = MakeMapping({1}, 1, 10);
    overlong.m_SceneRanges.push_back({1, 0, 5, 0, 3});
    overlong.RemoveSceneMapping(0);
    EXPECT_TRUE(overlong.m_Systems.empty());
}

TEST_F(LightmapSettingsTest, AnUnresolvedLightmapBindsTheBuiltinBlackTexturesID)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    dynamic_array<Object*> before(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), before, false);
    RenderSettings::PostInitializeClass(); // the built-in textures
    const Texture2D* black = GetBlackTexture();
    ASSERT_NE(black, nullptr);
    EXPECT_STREQ(black->GetName(), "RederBlack");
    EXPECT_NE(black->GetTextureID(), TextureID(0));
    m_Settings->AppendLightmaps(1, Lightmaps(1));
    EXPECT_EQ(m_Settings->GetSharedData().lightmapTextureIDs[0].ids[0], uint32_t(black->GetTextureID()));

    ResetBuiltinTextures();
    dynamic_array<Object*> after(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), after, false);
    for (Object* texture : after)
        if (std::find(before.begin(), before.end(), texture) == before.end())
            DestroyObject(texture);
    SetGfxDevice(nullptr);
}

}  // namespace
