#include <gtest/gtest.h>
#include <string>
#include "engine/objects/GameManager.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/targets/CustomRenderTexture.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/CustomRenderTextureManager.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"
#include "engine/player/PlayerModuleHooks.h"

namespace
{
class CustomRenderTextureTest : public RenderShaderTest
{
protected:
    CustomRenderTexture* MakeTexture(const char* name, int width = 256, int height = 256)
    {
        return Track(MakeUntracked(name, width, height));
    }
    static CustomRenderTexture* MakeUntracked(const char* name, int width = 256, int height = 256)
    {
        CustomRenderTexture* texture = NewObject<CustomRenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->SetName(name);
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->AwakeAfterLoad(kAwakeAfterCreation);
        return texture;
    }
    static CustomRenderTextureUpdateZone Zone(float x, float y, float size, int32_t pass = -1, bool swap = false)
    {
        CustomRenderTextureUpdateZone zone;
        zone.center = Vector3f(x, y, 0.5f);
        zone.size = Vector3f(size, size, 1.0f);
        zone.pass = pass;
        zone.swapBefore = swap;
        return zone;
    }
    static void Reads(Material& material, const char* property, Texture* texture)
    {
        material.GetSavedProperties().m_TexEnvs[GetShaderPropertyID(property)].m_Texture = PPtr<Texture>(texture);
    }
    static std::vector<std::pair<int, int>> Runs(CustomRenderTexture& texture)
    {
        std::vector<std::pair<int, int>> runs;
        for (const CustomRenderTextureZoneRun& run : texture.GetRecord().m_ZoneBatches)
            runs.emplace_back(run.first, run.count);
        return runs;
    }
};

TEST_F(CustomRenderTextureTest, ZonesBatchBySixteenAndByPass)
{
    CustomRenderTexture& texture = *MakeTexture("crt");
    texture.m_DefaultPass = 2;
    texture.m_Zones.assign(20, Zone(0.5f, 0.5f, 0.1f));
    texture.RebuildZoneArrays();
    EXPECT_EQ(Runs(texture), (std::vector<std::pair<int, int>>{{0, 16}, {16, 4}}));

    texture.m_Zones[5].swapBefore = true;
    texture.RebuildZoneArrays();
    EXPECT_EQ(Runs(texture), (std::vector<std::pair<int, int>>{{0, 5}, {5, 15}}));
    EXPECT_TRUE(texture.GetRecord().m_ZoneBatches[1].swapBefore);

    // -1 and the default pass share a batch; another explicit pass opens one.
    texture.m_Zones = {Zone(0.5f, 0.5f, 0.1f, -1), Zone(0.5f, 0.5f, 0.1f, 2), Zone(0.5f, 0.5f, 0.1f, 1), Zone(0.5f, 0.5f, 0.1f, 1)};
    texture.RebuildZoneArrays();
    EXPECT_EQ(Runs(texture), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
    EXPECT_EQ(texture.GetRecord().m_ZoneBatches[1].pass, 1);
}

TEST_F(CustomRenderTextureTest, WrapZonesAddDuplicatesAcrossEdges)
{
    struct Case { int space; float x, y, size; std::vector<Vector4f> centers; };
    const Case cases[] = {
        {0, 0.95f, 0.5f, 0.2f, {{0.95f, 0.5f, 0.5f, 0}, {-0.05f, 0.5f, 0.5f, 0}}},
        {0, 0.95f, 0.95f, 0.2f, {{0.95f, 0.95f, 0.5f, 0}, {-0.05f, 0.95f, 0.5f, 0}, {0.95f, -0.05f, 0.5f, 0}, {-0.05f, -0.05f, 0.5f, 0}}},
        {0, 0.5f, 0.5f, 0.2f, {{0.5f, 0.5f, 0.5f, 0}}},
        {1, 250.0f, 128.0f, 20.0f, {{250.0f, 128.0f, 0.5f, 0}, {-6.0f, 128.0f, 0.5f, 0}}},
    };
    for (const Case& c : cases)
    {
        CustomRenderTexture& texture = *MakeTexture("crt");
        texture.m_ZoneSpace = c.space;
        texture.m_WrapZones = true;
        texture.m_Zones = {Zone(c.x, c.y, c.size)};
        texture.RebuildZoneArrays();
        const CustomRenderTextureData& record = texture.GetRecord();
        ASSERT_EQ(record.m_ZoneCenters.size(), c.centers.size()) << c.x << "," << c.y;
        for (size_t i = 0; i < c.centers.size(); ++i)
        {
            EXPECT_NEAR(record.m_ZoneCenters[i].x, c.centers[i].x, 1e-5f);
            EXPECT_NEAR(record.m_ZoneCenters[i].y, c.centers[i].y, 1e-5f);
            EXPECT_EQ(record.m_ZonePrimitiveIDs[i], 0.0f);
        }
    }
}

TEST_F(CustomRenderTextureTest, NoZonesGiveOneCoveringZone)
{
    CustomRenderTexture& texture = *MakeTexture("crt", 64, 32);
    texture.RebuildZoneArrays();
    const CustomRenderTextureData& record = texture.GetRecord();
    ASSERT_EQ(record.m_ZoneCenters.size(), 1u);
    EXPECT_EQ(record.m_ZoneCenters[0], Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(record.m_ZoneSizesAndRotations[0], Vector4f(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(record.m_ZonePrimitiveIDs[0], 0.0f);

    texture.m_ZoneSpace = 1;
    texture.RebuildZoneArrays();
    EXPECT_EQ(record.m_ZoneCenters[0], Vector4f(32.0f, 16.0f, 0.5f, 0.0f));
    EXPECT_EQ(record.m_ZoneSizesAndRotations[0], Vector4f(64.0f, 32.0f, 1.0f, 0.0f));
}

// A stored texture brings its zones; the next tick rebuilds the arrays from them, and again
// once the texture changed size.
TEST_F(CustomRenderTextureTest, StoredZonesAreReadAndTheArraysFollowTheSize)
{
    CustomRenderTexture& stored = *MakeTexture("stored", 64, 32);
    stored.m_ZoneSpace = 1;
    stored.m_Zones = {Zone(10, 20, 4, 3, true), Zone(30, 8, 2)};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        stored.Transfer(write);
        write.GetWriter().Finish();
    }
    CustomRenderTexture& read = *MakeTexture("read", 64, 32);
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        read.Transfer(transfer);
        ASSERT_FALSE(transfer.GetReader().HasFailed());
        transfer.GetReader().End();
    }
    ASSERT_EQ(read.m_Zones.size(), 2u);
    EXPECT_EQ(read.m_Zones[0].center, Vector3f(10, 20, 0.5f));
    EXPECT_EQ(read.m_Zones[0].pass, 3);
    EXPECT_TRUE(read.m_Zones[0].swapBefore);
    EXPECT_FALSE(read.m_Zones[1].swapBefore);
    read.Tick(0.0f);
    EXPECT_EQ(read.GetRecord().m_ZoneCenters.size(), 2u);

    // Without zones the covering pixel-space zone follows a resize.
    read.m_Zones.clear();
    read.m_ZonesDirty = true;
    read.Tick(0.0f);
    EXPECT_EQ(read.GetRecord().m_ZoneSizesAndRotations[0], Vector4f(64.0f, 32.0f, 1.0f, 0.0f));
    read.Release();
    read.SetWidth(128);
    read.Tick(0.0f);
    EXPECT_EQ(read.GetRecord().m_ZoneSizesAndRotations[0], Vector4f(128.0f, 32.0f, 1.0f, 0.0f));
}

TEST_F(CustomRenderTextureTest, SecondBufferFollowsTheTexture)
{
    CustomRenderTexture* base = MakeTexture("Ripples", 32, 32);
    CustomRenderTexture& texture = *base;
    texture.m_DoubleBuffer = true;
    texture.Tick(0.5f);
    RenderTexture* second = texture.GetCurrentBuffer();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, base);
    EXPECT_STREQ(second->GetName(), "Ripples_2");
    EXPECT_EQ(second->GetHideFlags(), 61u);
    EXPECT_EQ(second->GetWidth(), 32);
    const InstanceID firstID = second->GetInstanceID();

    texture.Tick(0.25f);
    EXPECT_EQ(texture.GetCurrentBuffer()->GetInstanceID(), firstID);

    base->Release();
    base->SetColorFormat(kRTFormatDefaultHDR);
    texture.Tick(0.25f);
    ASSERT_NE(texture.GetCurrentBuffer(), nullptr);
    EXPECT_NE(texture.GetCurrentBuffer()->GetInstanceID(), firstID);
    EXPECT_FALSE(IsRegisteredInstanceID(firstID));
    EXPECT_EQ(texture.GetCurrentBuffer()->GetResolvedFormat(), base->GetResolvedFormat());
    const InstanceID secondID = texture.GetCurrentBuffer()->GetInstanceID();

    texture.m_DoubleBuffer = false;
    texture.Tick(0.0f);
    EXPECT_EQ(texture.GetCurrentBuffer(), base);
    EXPECT_EQ(texture.GetRecord().m_SecondBuffer, nullptr);
    EXPECT_FALSE(IsRegisteredInstanceID(secondID));
    EXPECT_FLOAT_EQ(texture.m_ElapsedTime, 1.0f);
}

TEST_F(CustomRenderTextureTest, TexturesReadingEachOtherDependOnlyOnTheOther)
{
    Shader* shader = ShaderWithPasses("Custom/Read", 1);
    CustomRenderTexture* baseA = MakeTexture("a");
    CustomRenderTexture* baseB = MakeTexture("b");
    CustomRenderTexture& a = *baseA;
    CustomRenderTexture& b = *baseB;
    Material* readsB = Track(Material::CreateMaterial(shader, 61));
    Material* readsA = Track(Material::CreateMaterial(shader, 61));
    Reads(*readsB, "_Source", baseB);
    Reads(*readsA, "_Source", baseA);
    Reads(*readsA, "_Self", baseA);
    a.m_UpdateMaterial = readsB->GetInstanceID();
    b.m_UpdateMaterial = readsA->GetInstanceID();

    EXPECT_TRUE(a.HaveMaterialsChanged());
    a.RefreshDependencies();
    b.RefreshDependencies();
    EXPECT_FALSE(a.HaveMaterialsChanged());
    EXPECT_EQ(a.m_Dependencies, std::set<InstanceID>{b.GetInstanceID()});
    EXPECT_EQ(a.m_Dependents, std::set<InstanceID>{b.GetInstanceID()});
    EXPECT_EQ(b.m_Dependencies, std::set<InstanceID>{a.GetInstanceID()});
    EXPECT_EQ(a.CollectDependencies(), std::set<InstanceID>{b.GetInstanceID()});
    EXPECT_EQ(b.CollectDependencies(), std::set<InstanceID>{a.GetInstanceID()});
    EXPECT_EQ(a.GetRecord().dependencies, std::vector<int32_t>{b.GetInstanceID()});

    // A changed material relinks: a no longer reads b.
    Reads(*readsB, "_Source", nullptr);
    EXPECT_TRUE(a.HaveMaterialsChanged());
    a.RefreshDependencies();
    EXPECT_TRUE(a.m_Dependencies.empty());
    EXPECT_TRUE(b.m_Dependents.empty());
}

TEST_F(CustomRenderTextureTest, CollectDependenciesFollowsChains)
{
    CustomRenderTexture& a = *MakeTexture("a");
    CustomRenderTexture& b = *MakeTexture("b");
    CustomRenderTexture& c = *MakeTexture("c");
    a.m_InitTexture = b.GetInstanceID();
    b.m_InitTexture = c.GetInstanceID();
    c.m_InitTexture = a.GetInstanceID();
    a.RefreshDependencies();
    b.RefreshDependencies();
    c.RefreshDependencies();
    EXPECT_EQ(a.CollectDependencies(), (std::set<InstanceID>{b.GetInstanceID(), c.GetInstanceID()}));
    // A destroyed texture is skipped when links are undone.
    CustomRenderTexture* gone = MakeUntracked("gone");
    a.m_InitTexture = gone->GetInstanceID();
    a.RefreshDependencies();
    DestroyObject(gone);
    a.m_InitTexture = 0;
    a.RefreshDependencies();
    EXPECT_TRUE(a.m_Dependencies.empty());
}

TEST_F(CustomRenderTextureTest, InitializationMaterialNeedsSourceOneAndAMaterial)
{
    CustomRenderTexture& texture = *MakeTexture("crt");
    texture.m_InitSource = 1;
    EXPECT_FALSE(texture.UsesInitializationMaterial());
    Material* init = Track(Material::CreateMaterial(ShaderWithPasses("Custom/Init", 1), 61));
    texture.m_InitMaterial = init->GetInstanceID();
    EXPECT_TRUE(texture.UsesInitializationMaterial());
    texture.m_InitSource = 0;
    EXPECT_FALSE(texture.UsesInitializationMaterial());
}

// A game's frame: the render settings' class set-up makes the manager, the player installs the
// services; a custom texture with an update material is initialised and drawn by the
// "UpdateCustomRenderTextures" step, and forgotten once destroyed.
TEST_F(CustomRenderTextureTest, ThePlayersFrameStepDrawsTheUpdateMaterialIntoTheTexture)
{
    RenderSettings::InitializeClass();
    InstallCustomRenderTextures();
    InstallCustomRenderTextureUpdates();
    CustomRenderTexture* texture = MakeUntracked("Water", 64, 32);
    Material* update = Track(Material::CreateMaterial(ShaderWithPasses("Custom/Ripple", 1), 61));
    texture->m_UpdateMaterial = update->GetInstanceID();
    texture->m_DoubleBuffer = true;
    texture->m_InitColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    texture->m_Zones = {Zone(0.5f, 0.5f, 0.5f), Zone(0.25f, 0.25f, 0.1f)};

    ASSERT_NE(GetPlayerModuleHooks().updateCustomRenderTextures, nullptr);
    m_Device.ClearTrace();
    GetPlayerModuleHooks().updateCustomRenderTextures();
    EXPECT_TRUE(texture->IsCreated());
    ASSERT_NE(texture->GetRecord().m_SecondBuffer, nullptr);
    EXPECT_STREQ(texture->GetRecord().m_SecondBuffer->GetName(), "Water_2");
    // Initialised with its colour (both buffers), then its two zones drawn as one run of quads.
    EXPECT_EQ(m_Device.TraceOf({"Clear"}).size(), 2u);
    EXPECT_NE(m_Device.TraceOf({"Clear"})[0].find("(0.25,0.5,0.75,1)"), std::string::npos) << m_Device.TraceOf({"Clear"})[0];
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("12"), std::string::npos) << draws[0];
    EXPECT_EQ(texture->GetRecord().updateCount, 1);

    DestroyObject(texture);
    m_Device.ClearTrace();
    GetCustomRenderTextureManager()->Update(true);
    EXPECT_TRUE(m_Device.TraceOf({"DrawProcedural"}).empty());
    GetPlayerModuleHooks().updateCustomRenderTextures = nullptr;
    RenderSettings::CleanupClass();
    EXPECT_EQ(GetCustomRenderTextureManager(), nullptr);
    SetCustomRenderTextureServices(CustomRenderTextureServices());
}

// Shut-down: the object clean-up destroys the manager's blit material, then the render settings'
// class clean-up frees the manager without touching it again.
TEST_F(CustomRenderTextureTest, TheManagerGoesAtShutDownAfterItsBlitMaterial)
{
    ScriptMapper* mapper = Track(NewObject<ScriptMapper>());
    mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    RenderSettings::InitializeClass();
    InstallCustomRenderTextureUpdates();
    CustomRenderTexture* source = MakeTexture("Source", 16, 16);
    CustomRenderTexture* texture = MakeUntracked("Painted", 16, 16);
    texture->m_InitTexture = source->GetInstanceID();
    texture->AwakeAfterLoad(kAwakeAfterCreation);
    GetCustomRenderTextureManager()->Update(true);
    dynamic_array<Object*> materials(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Material>(), materials, false);
    Material* blit = nullptr;
    for (Object* object : materials)
        if (std::string(static_cast<Material*>(object)->GetShader()->GetName()) == "Hidden/BlitCopy")
            blit = static_cast<Material*>(object);
    ASSERT_NE(blit, nullptr);

    DestroyObject(texture);
    DestroyObject(blit);
    RenderSettings::CleanupClass();
    EXPECT_EQ(GetCustomRenderTextureManager(), nullptr);
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
    SetCustomRenderTextureServices(CustomRenderTextureServices());
}

}  // namespace
