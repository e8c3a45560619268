#include <gtest/gtest.h>
#include <cstring>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture3D.h"

namespace
{
class LightProbeProxyVolumeTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.rendererID = 16;
        caps.has3DTexture = true;
        caps.npot = 2;
        caps.maxTextureSize = 4096;
        caps.formatCaps[52] = ~0u;
        MakeLightProbes();
        // Volumes are on with light probes in the scene and the tier asking for them.
        m_Graphics = Track(NewObject<GraphicsSettings>());
        for (TierGraphicsSettings* tier : {&m_Graphics->m_TierSettings_Tier1, &m_Graphics->m_TierSettings_Tier2, &m_Graphics->m_TierSettings_Tier3})
            tier->enableLPPV = true;
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Graphics);
        LightProbeProxyVolumeManager::Create();
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        m_Volumes.clear();
        LightProbeProxyVolumeManager::Destroy();
        SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
        DestroyObject(m_LightmapSettings);
        DestroyObject(m_LightProbes);
        GetGraphicsCaps() = m_SavedCaps;
        RendererTest::TearDown();
    }
    // The scene's probes: one cell on the unit axes whose probes carry their own position in the
    // band-0 term of red, green and blue. Interpolation is affine, so every cell of a volume
    // (inside the cell or beyond it) is lit by its own position.
    void MakeLightProbes()
    {
        LightProbeTetrahedralization cells;
        cells.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
        cells.hullRays.resize_initialized(cells.positions.size(), Vector3f(0, 0, 0));
        Tetrahedron& cell = cells.tetrahedra.emplace_back();
        cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = 3;
        cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
        LightProbes::Coefficients baked(kMemTempAlloc);
        for (const Vector3f& position : cells.positions)
        {
            SphericalHarmonicsL2& sh = baked.emplace_back();
            for (int channel = 0; channel < 3; ++channel)
                sh.Get(channel, 0) = position[channel];
        }
        m_LightProbes = NewObject<LightProbes>();
        m_LightProbes->SetData(cells, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
        ASSERT_TRUE(m_LightProbes->SetBakedCoefficients(baked));
        m_LightmapSettings = NewObject<LightmapSettings>(kMemDefault);
        m_LightmapSettings->ResetToDefaults();
        m_LightmapSettings->SetLightProbes(m_LightProbes);
        SetGameManagerByIndex(kManagerLightmapSettings, m_LightmapSettings);
    }
    // The position that lit cell (x, y, z) of a coefficient texture: slab s holds channel s's
    // constants, whose w is the band-0 term.
    static Vector3f LitPosition(const Texture3D& texture, uint32_t x, uint32_t y, uint32_t z)
    {
        SphericalHarmonicsL2 unit;
        unit.Get(0, 0) = 1.0f;
        Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
        unit.GetShaderConstants(constants);
        const int width = texture.GetDataWidth(), cellsX = width / 4;
        const float* texels = reinterpret_cast<const float*>(texture.GetImageData());
        Vector3f position;
        for (int s = 0; s < 3; ++s)
            position[s] = texels[((size_t(z) * texture.GetDataHeight() + y) * width + x + s * cellsX) * 4 + 3] / constants[0].w;
        return position;
    }
    // Whether the last update refilled the volume (each refill flips its buffer).
    static bool Refilled(const LightProbeProxyVolume& volume, int& lastBuffer)
    {
        const bool flipped = volume.GetCurrentBuffer() != lastBuffer;
        lastBuffer = volume.GetCurrentBuffer();
        return flipped;
    }
    LightProbeProxyVolume& MakeVolume(const char* name = "Volume")
    {
        GameObject& gameObject = MakeGameObject(name, {"Transform"});
        return *m_Volumes.emplace_back(std::make_unique<LightProbeProxyVolume>(gameObject));
    }
    MeshRenderer& MakeProxyRenderer(TestMesh& mesh, Transform& parent, const Vector3f& position)
    {
        MeshRenderer& renderer = MakeMeshRenderer();
        renderer.SetSharedMesh(&mesh);
        renderer.GetRenderDataInternal().rendererData.m_RendererFlags |= kLightProbeUsageProxyVolume << kRendererLightProbeUsageShift;
        TransformOf(renderer).SetParent(&parent);
        TransformOf(renderer).SetPosition(position);
        return renderer;
    }
    static void ExpectResolution(const LightProbeProxyVolume& volume, uint32_t x, uint32_t y, uint32_t z)
    {
        EXPECT_EQ(volume.GetResolution()[0], x);
        EXPECT_EQ(volume.GetResolution()[1], y);
        EXPECT_EQ(volume.GetResolution()[2], z);
    }

    GraphicsSettings* m_Graphics = nullptr;
    GraphicsCaps m_SavedCaps;
    LightProbes* m_LightProbes = nullptr;
    LightmapSettings* m_LightmapSettings = nullptr;
    std::vector<std::unique_ptr<LightProbeProxyVolume>> m_Volumes;
};

// The GI settings the renderers ask are the lightmap settings' own record; without lightmap
// settings the reset values answer, not those of the last manager.
TEST_F(LightProbeProxyVolumeTest, TheGISettingsAreTheLightmapSettingsOwnRecord)
{
    GetGISettings().m_EnableRealtimeLightmaps = false;
    EXPECT_FALSE(m_LightmapSettings->GetGISettings().m_EnableRealtimeLightmaps);
    EXPECT_EQ(&GetGISettings(), &m_LightmapSettings->GetGISettings());
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    EXPECT_TRUE(GetGISettings().m_EnableRealtimeLightmaps);
    SetGameManagerByIndex(kManagerLightmapSettings, m_LightmapSettings);
    m_LightmapSettings->ResetToDefaults();
    EXPECT_TRUE(GetGISettings().m_EnableRealtimeLightmaps);
}

TEST_F(LightProbeProxyVolumeTest, AutomaticResolutionRoundsToTheNearestPowerOfTwoWithClampedDensity)
{
    struct Case
    {
        float size, density;
        uint32_t expected;
    };
    const Case cases[] = {
        {12.0f, 1.0f, 16},    // 8 and 16 equally near: the larger
        {11.0f, 1.0f, 8},
        {3.0f, 5.0f, 4},      // density 5 used as 1 (15 probes would give 16)
        {400.0f, 0.001f, 4},  // density 0.001 used as 0.01 (0.4 probes would give 1)
        {1.0f, 1.0f, 1},
        {1000.0f, 1.0f, 32},  // capped
        {-3.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateProxyVolumeAutomaticResolution(c.size, c.density), c.expected) << c.size << " at " << c.density;
}

TEST_F(LightProbeProxyVolumeTest, CustomResolutionIsClampedAsUnsigned)
{
    const int32_t values[] = {64, 0, 1, 2, 5, -5};
    const uint32_t expected[] = {32, 1, 1, 2, 5, 32};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ClampProxyVolumeCustomResolution(values[i]), expected[i]) << values[i];

    LightProbeProxyVolume& volume = MakeVolume();
    volume.resolutionMode = 1;
    volume.customResolution[0] = 64, volume.customResolution[1] = 0, volume.customResolution[2] = 3;
    volume.UpdateBounds();
    volume.UpdateResolution();
    ExpectResolution(volume, 32, 1, 3);
}

TEST_F(LightProbeProxyVolumeTest, WithoutQualifyingRenderersTheBoxIsAUnitBox)
{
    LightProbeProxyVolume& volume = MakeVolume();
    volume.GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 6.0f, 7.0f));
    // A renderer that does not use the volume does not count.
    TestMesh mesh(91001);
    MeshRenderer& other = MakeMeshRenderer();
    other.SetSharedMesh(&mesh);
    TransformOf(other).SetParent(volume.GetGameObject().GetTransform());

    volume.boundingBoxMode = kProxyVolumeAutomaticWorld;
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetCenter(), 5, 6, 7);
    ExpectVector3(volume.GetBounds().GetExtent(), 0.5f, 0.5f, 0.5f);

    volume.boundingBoxMode = kProxyVolumeAutomaticLocal;
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetCenter(), 0, 0, 0);
    ExpectVector3(volume.GetBounds().GetExtent(), 0.5f, 0.5f, 0.5f);
}

TEST_F(LightProbeProxyVolumeTest, AutomaticBoundsJoinTheHierarchysProxyRenderers)
{
    LightProbeProxyVolume& volume = MakeVolume();
    Transform& root = *volume.GetGameObject().GetTransform();
    root.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    TestMesh mesh(91002); // centre (0, 1, 0), extent 1
    MakeProxyRenderer(mesh, root, Vector3f(10.0f, 0.0f, 0.0f));
    MeshRenderer& disabled = MakeProxyRenderer(mesh, root, Vector3f(50.0f, 0.0f, 0.0f));
    disabled.SetEnabled(false);
    MeshRenderer& far = MakeProxyRenderer(mesh, root, Vector3f(14.0f, 0.0f, 0.0f));

    volume.boundingBoxMode = kProxyVolumeAutomaticWorld;
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetCenter(), 12, 1, 0);
    ExpectVector3(volume.GetBounds().GetExtent(), 3, 1, 1);

    // Local space: the same boxes relative to the volume, and a 6-unit box at density 1 gives 8
    // cells, then 16 once the volume is scaled by 2.
    volume.boundingBoxMode = kProxyVolumeAutomaticLocal;
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetCenter(), 2, 1, 0);
    volume.UpdateResolution();
    ExpectResolution(volume, 8, 2, 2);
    root.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    volume.UpdateBounds();
    volume.UpdateResolution();
    ExpectResolution(volume, 16, 4, 4);
    far.GetGameObject().SetSelfActive(false);
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetExtent(), 1, 1, 1);
}

TEST_F(LightProbeProxyVolumeTest, CustomBoxStartsFromTheAutomaticLocalBounds)
{
    LightProbeProxyVolume& volume = MakeVolume();
    volume.boundingBoxMode = kProxyVolumeCustom;
    volume.UpdateBounds();
    ExpectVector3(volume.customSize, 1, 1, 1);
    ExpectVector3(volume.customOrigin, 0, 0, 0);

    volume.customSize = Vector3f(4.0f, 2.0f, 8.0f);
    volume.customOrigin = Vector3f(1.0f, 0.0f, 0.0f);
    volume.UpdateBounds();
    ExpectVector3(volume.GetBounds().GetCenter(), 0, 0, 0);
    ExpectVector3(volume.GetBounds().GetExtent(), 2, 1, 4);
    LightProbeProxyVolumeShaderData record;
    volume.MakeShaderData(record);
    EXPECT_TRUE(record.localSpace);
    EXPECT_FLOAT_EQ(record.localToWorld.Get(0, 3), 1.0f); // the origin enters through the matrix
}

TEST_F(LightProbeProxyVolumeTest, SamplingBoxPutsTheOuterSamplesOnTheFaces)
{
    LightProbeProxyVolume& volume = MakeVolume();
    volume.resolutionMode = 1;
    volume.customResolution[0] = 1, volume.customResolution[1] = 4, volume.customResolution[2] = 2;
    volume.UpdateBounds();
    volume.UpdateResolution();
    ExpectVector3(volume.GetSamplingBox().GetExtent(), 0.5f, 0.5f * 4.0f / 3.0f, 1.0f);
    volume.probePositionMode = 1;
    ExpectVector3(volume.GetSamplingBox().GetExtent(), 0.5f, 0.5f, 0.5f);
}

TEST_F(LightProbeProxyVolumeTest, SupportFollowsTheRendererList)
{
    for (int32_t renderer : {8, 11, 4})
    {
        GetGraphicsCaps().rendererID = renderer;
        EXPECT_FALSE(IsLightProbeProxyVolumeSupported()) << renderer;
    }
    GetGraphicsCaps().rendererID = 16;
    EXPECT_TRUE(IsLightProbeProxyVolumeSupported());
    GetGraphicsCaps().formatCaps[52] = 0;
    EXPECT_FALSE(IsLightProbeProxyVolumeSupported());
}

TEST_F(LightProbeProxyVolumeTest, VolumesAreOnOnlyWithLightProbesAndTheTiersSetting)
{
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    manager.Update();
    EXPECT_TRUE(manager.IsEnabled());
    TierGraphicsSettings& tier = const_cast<TierGraphicsSettings&>(m_Graphics->GetTierSettings(GetGraphicsCaps().activeTier));
    tier.enableLPPV = false;
    manager.Update();
    EXPECT_FALSE(manager.IsEnabled()) << "the current tier does not ask for volumes";
    tier.enableLPPV = true;
    m_LightmapSettings->SetLightProbes(nullptr);
    manager.Update();
    EXPECT_FALSE(manager.IsEnabled()) << "no light probes in the scene";
}

TEST_F(LightProbeProxyVolumeTest, UpdateFillsTheCoefficientTexturesCellBySlab)
{
    LightProbeProxyVolume& volume = MakeVolume();
    volume.boundingBoxMode = kProxyVolumeAutomaticWorld;
    volume.resolutionMode = 1;
    volume.customResolution[0] = 2, volume.customResolution[1] = 1, volume.customResolution[2] = 1;
    GetLightProbeProxyVolumeManager()->Update();

    Texture3D* combined = volume.GetCombinedTexture();
    ASSERT_NE(combined, nullptr);
    EXPECT_STREQ(combined->GetName(), "LPPV_CombinedSHCoefficients");
    EXPECT_EQ(combined->GetDataWidth(), 8);
    EXPECT_EQ(combined->GetDepth(), 1);
    EXPECT_EQ(combined->GetSettings().m_WrapW, 1);
    EXPECT_EQ(volume.GetRealtimeTexture(), nullptr);

    // Cell x sits at -0.5 + (x + 0.5) of the widened 2-unit box: -0.5 and 0.5. Slab s of cell x is
    // texel x + 2s; red's band-0 constant is slab 0's w, the occlusion slab 3 (the probes store
    // none: fully lit).
    const float* texels = reinterpret_cast<const float*>(combined->GetImageData());
    ASSERT_NE(texels, nullptr);
    for (int x = 0; x < 2; ++x)
    {
        SphericalHarmonicsL2 sh;
        sh.Get(0, 0) = x == 0 ? -0.5f : 0.5f;
        Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
        sh.GetShaderConstants(constants);
        EXPECT_FLOAT_EQ(texels[x * 4 + 3], constants[0].w) << x;
    }
    EXPECT_FLOAT_EQ(texels[(0 + 6) * 4 + 0], 1.0f);
    EXPECT_FLOAT_EQ(texels[(0 + 6) * 4 + 3], 1.0f);

    LightProbeProxyVolumeShaderData record = GetLightProbeProxyVolumeManager()->GetShaderData().at(0);
    EXPECT_EQ(record.combinedTexture, combined->GetTextureID());
    EXPECT_EQ(record.realtimeTexture, GetDefaultTextureID(3));
    EXPECT_FALSE(record.localSpace);
    EXPECT_TRUE(record.fullQuality);
    ExpectVector3(record.boxExtent, 1.0f, 0.5f, 0.5f);
    EXPECT_EQ(volume.GetVolumeIndex(), 0);
}

TEST_F(LightProbeProxyVolumeTest, LocalVolumesSampleAtTheirCellsInWorldSpace)
{
    LightProbeProxyVolume& volume = MakeVolume();
    Transform& transform = *volume.GetGameObject().GetTransform();
    transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    transform.SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    volume.resolutionMode = 1;
    volume.customResolution[0] = 2, volume.customResolution[1] = 1, volume.customResolution[2] = 1;
    volume.probePositionMode = 1; // cell centres: local x -0.25 and 0.25
    GetLightProbeProxyVolumeManager()->Update();
    const Texture3D* combined = volume.GetCombinedTexture();
    ASSERT_NE(combined, nullptr);
    ExpectVector3(LitPosition(*combined, 0, 0, 0), 9.5f, 0, 0);
    ExpectVector3(LitPosition(*combined, 1, 0, 0), 10.5f, 0, 0);
    const LightProbeProxyVolumeShaderData& record = GetLightProbeProxyVolumeManager()->GetShaderData().at(0);
    EXPECT_TRUE(record.localSpace);
    EXPECT_FLOAT_EQ(record.localToWorld.Get(0, 0), 2.0f);
}

TEST_F(LightProbeProxyVolumeTest, RefreshRunsOnlyWhenSomethingChanged)
{
    LightProbeProxyVolume& volume = MakeVolume();
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    int buffer = volume.GetCurrentBuffer();
    manager.Update();
    EXPECT_TRUE(Refilled(volume, buffer));
    manager.Update();
    EXPECT_FALSE(Refilled(volume, buffer));

    manager.MarkAllDirty();
    manager.Update();
    EXPECT_TRUE(Refilled(volume, buffer));
    // A moved volume samples again where it is now.
    volume.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    manager.Update();
    EXPECT_TRUE(Refilled(volume, buffer));
    ExpectVector3(LitPosition(*volume.GetCombinedTexture(), 0, 0, 0), 0, 3, 0);
    volume.refreshMode = 1;
    manager.Update();
    EXPECT_TRUE(Refilled(volume, buffer));

    // Without real-time GI there are no real-time textures.
    EXPECT_EQ(volume.GetRealtimeTexture(), nullptr);
    EXPECT_EQ(manager.GetShaderData()[0].realtimeTexture, GetDefaultTextureID(3));
}

TEST_F(LightProbeProxyVolumeTest, UnsupportedDevicesKeepBoundsButMakeNoTextures)
{
    GetGraphicsCaps().rendererID = 11;
    LightProbeProxyVolume& volume = MakeVolume();
    GetLightProbeProxyVolumeManager()->Update();
    EXPECT_FALSE(GetLightProbeProxyVolumeManager()->IsEnabled());
    EXPECT_EQ(volume.GetCombinedTexture(), nullptr);
    EXPECT_TRUE(volume.IsDirty()) << "never filled";
    EXPECT_EQ(GetLightProbeProxyVolumeManager()->GetShaderData().size(), 1u);
}

TEST_F(LightProbeProxyVolumeTest, VolumesAreFoundByTheirGameObjectWhileEnabled)
{
    LightProbeProxyVolume& first = MakeVolume("First");
    LightProbeProxyVolume& second = MakeVolume("Second");
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    EXPECT_EQ(manager.FindVolumeIndex(second.GetGameObject().GetInstanceID()), 1);
    first.SetEnabled(false);
    EXPECT_EQ(manager.FindVolumeIndex(first.GetGameObject().GetInstanceID()), -1);
    EXPECT_EQ(manager.FindVolumeIndex(second.GetGameObject().GetInstanceID()), 0);
    m_Volumes.pop_back();
    EXPECT_TRUE(manager.GetVolumes().empty());
}

// A camera render brings the volumes up to date before it draws, so its draws read fresh records.
TEST_F(LightProbeProxyVolumeTest, EachCameraRenderUpdatesTheVolumes)
{
    MakeVolume();
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    EXPECT_TRUE(GetLightProbeProxyVolumeManager()->GetShaderData().empty());
    camera.StandaloneRender(0, nullptr, core::string());
    EXPECT_TRUE(GetLightProbeProxyVolumeManager()->IsEnabled());
    EXPECT_EQ(GetLightProbeProxyVolumeManager()->GetShaderData().size(), 1u);
}

// A renderer that uses a proxy volume draws with the volume on its own GameObject; without a
// volume the node blends probes.
TEST_F(LightProbeProxyVolumeTest, NodesCarryTheIndexOfTheVolumeTheyUse)
{
    MakeVolume("First");
    GameObject& both = MakeGameObject("Both", {"Transform", "MeshRenderer"});
    m_Volumes.emplace_back(std::make_unique<LightProbeProxyVolume>(both));
    GetLightProbeProxyVolumeManager()->Update();
    ASSERT_TRUE(GetLightProbeProxyVolumeManager()->IsEnabled());
    TestMesh mesh(91090);
    LightProbeContext lightProbes;
    auto fill = [&](BaseRenderer& renderer, uint32_t index) {
        RenderNodeFillContext context = FillContext(index);
        context.lightProbes = &lightProbes;
        return renderer.FillRenderNode(m_Queue, context);
    };

    MeshRenderer& elsewhere = MakeProxyRenderer(mesh, *both.GetTransform(), Vector3f(0, 0, 0));
    ASSERT_EQ(fill(elsewhere, 0), 0u);
    EXPECT_EQ(m_Queue.nodes[0].lightProbeProxyVolumeIndex, 0xFFFF);
    EXPECT_EQ(m_Queue.nodes[0].GetLightProbeUsage(), uint32_t(kLightProbeUsageBlendProbes));

    MeshRenderer& own = *both.QueryComponent<MeshRenderer>();
    own.SetSharedMesh(&mesh);
    own.GetRenderDataInternal().rendererData.m_RendererFlags |= kLightProbeUsageProxyVolume << kRendererLightProbeUsageShift;
    ASSERT_EQ(fill(own, 1), 1u);
    EXPECT_EQ(m_Queue.nodes[1].lightProbeProxyVolumeIndex, 1);
    EXPECT_EQ(m_Queue.nodes[1].GetLightProbeUsage(), uint32_t(kLightProbeUsageProxyVolume));
}

}  // namespace
