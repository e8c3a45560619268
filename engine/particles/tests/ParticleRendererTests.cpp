#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/tests/ParticleRendererFixture.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// Older renderer layouts with only the fields a test needs.
struct StoredRendererV2
{
    int32_t version = 2;
    int32_t vertexStreamMask = 27;
    uint16_t renderMode = 0;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Align();
        transfer.Transfer(vertexStreamMask, "m_VertexStreamMask");
    }
};

struct StoredRendererV3
{
    uint16_t renderMode = kParticleRenderStretch;
    Vector3f pivot{0.0f, 2.0f, 0.0f};
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Align();
        transfer.Transfer(pivot, "m_Pivot");
    }
};

struct StoredStreams
{
    dynamic_array<uint8_t> streams{kMemTempAlloc};
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(6);
        TransferArray(transfer, streams, "m_VertexStreams", 1);
    }
};

std::vector<int> Streams(const uint8_t* list)
{
    std::vector<int> out;
    for (int i = 0; i < kVertexStreamListBytes && list[i] != kVertexStreamEnd; ++i)
        out.push_back(list[i]);
    return out;
}
} // namespace

TEST_F(ParticleRendererTest, ANewRendererCastsNoShadowsAndUsesNoProbes)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    EXPECT_EQ(renderer.GetRendererKind(), uint32_t(kRendererParticleSystem));
    EXPECT_EQ(renderer.GetShadowCastingMode(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(Streams(renderer.m_VertexStreams), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(renderer.GetRenderData().particleCount, 0u);
    EXPECT_EQ(renderer.GetRenderData().geometryFence, -1);
}

TEST_F(ParticleRendererTest, AnAddedSystemBringsItsRendererOnce)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    core::string error;
    ASSERT_NE(AddComponent(*owner, TypeOf<ParticleSystem>(), nullptr, error), nullptr) << error.c_str();
    ParticleSystemRenderer* renderer = owner->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    // A second reset keeps the one renderer.
    owner->QueryComponent<ParticleSystem>()->ResetFromSurroundings();
    EXPECT_EQ(owner->QueryComponent<ParticleSystemRenderer>(), renderer);
    EXPECT_EQ(owner->GetComponentCount(), 3);
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, OldStreamMasksBecomeStreamLists)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    StoredRendererV2 stored;
    ReadStoredRenderer(renderer, stored);
    EXPECT_EQ(Streams(renderer.m_VertexStreams), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_FALSE(renderer.m_UseCustomVertexStreams);
    EXPECT_FALSE(renderer.m_EnableGPUInstancing);
    EXPECT_FALSE(renderer.m_ApplyActiveColorSpace);

    // Version 1 with another mask also turns the custom list on; bits 5 and 13 add three and two.
    stored.version = 1;
    stored.vertexStreamMask = (1 << 0) | (1 << 5) | (1 << 13);
    ReadStoredRenderer(renderer, stored);
    EXPECT_EQ(Streams(renderer.m_VertexStreams), (std::vector<int>{0, 5, 8, 9, 25, 27}));
    EXPECT_TRUE(renderer.m_UseCustomVertexStreams);
}

TEST_F(ParticleRendererTest, Version3HalvesStretchedPivotsAndAlignsMeshesLocally)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    StoredRendererV3 stored;
    ReadStoredRenderer(renderer, stored);
    EXPECT_EQ(renderer.m_Pivot, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(renderer.m_RenderAlignment, kParticleAlignView);

    stored.renderMode = kParticleRenderMesh;
    ReadStoredRenderer(renderer, stored);
    EXPECT_EQ(renderer.m_Pivot, Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(renderer.m_RenderAlignment, kParticleAlignLocal);
}

TEST_F(ParticleRendererTest, StoredStreamListsKeepTheirFirst45AndEndWithTheMarker)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    StoredStreams stored;
    for (int i = 0; i < 50; ++i)
        stored.streams.push_back(uint8_t(i % 40));
    ReadStoredRenderer(renderer, stored);
    EXPECT_EQ(Streams(renderer.m_VertexStreams).size(), 45u);
    EXPECT_EQ(renderer.m_VertexStreams[44], 44 % 40);
    EXPECT_EQ(renderer.m_VertexStreams[45], kVertexStreamEnd);
}

TEST_F(ParticleRendererTest, SettingsRoundTripThroughTheBinaryForm)
{
    ParticleSystemRenderer& written = Make<ParticleSystemRenderer>();
    written.m_RenderMode = kParticleRenderHorizontalBillboard;
    written.m_SortMode = kParticleSortByDistance;
    written.m_Pivot = Vector3f(1.0f, 2.0f, 3.0f);
    written.m_UseCustomVertexStreams = true;
    const uint8_t streams[] = {0, 3, 4, 10, 12, 21, kVertexStreamEnd};
    std::memcpy(written.m_VertexStreams, streams, sizeof(streams));
    written.m_MaskInteraction = 2;
    ParticleSystemRenderer& read = Make<ParticleSystemRenderer>();
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(written)));
    EXPECT_EQ(read.m_RenderMode, kParticleRenderHorizontalBillboard);
    EXPECT_EQ(read.m_SortMode, kParticleSortByDistance);
    EXPECT_EQ(read.m_Pivot, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(read.m_UseCustomVertexStreams);
    EXPECT_TRUE(read.m_ApplyActiveColorSpace); // conversions belong to type-tree reads only
    EXPECT_EQ(Streams(read.m_VertexStreams), (std::vector<int>{0, 3, 4, 10, 12, 21}));
    EXPECT_EQ(read.m_MaskInteraction, 2);
}

TEST_F(ParticleRendererTest, ConsistencyClampsSizesNormalsAndFlips)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    renderer.m_MinParticleSize = -1.0f;
    renderer.m_MaxParticleSize = -2.0f;
    renderer.m_NormalDirection = 1.5f;
    renderer.m_Flip = Vector3f(-1.0f, 2.0f, 0.25f);
    renderer.CheckConsistency();
    EXPECT_EQ(renderer.m_MinParticleSize, 0.0f);
    EXPECT_EQ(renderer.m_MaxParticleSize, 0.0f);
    EXPECT_EQ(renderer.m_NormalDirection, 1.0f);
    EXPECT_EQ(renderer.m_Flip, Vector3f(0.0f, 1.0f, 0.25f));
}

TEST_F(ParticleRendererTest, UsableMeshesArePackedFromTheFront)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    Mesh& usable = MakeMesh(1);
    renderer.m_Mesh[1] = PPtr<Mesh>(&usable);
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(renderer.GetMeshCount(), 1);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 1);
    EXPECT_EQ(renderer.GetCachedMesh(0), &usable);
    EXPECT_EQ(renderer.GetMeshBoundsMax(), usable.GetLocalAABB().CalculateMax());
}

TEST_F(ParticleRendererTest, DeletingOneMeshKeepsTheOthers)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    Mesh& shared = MakeMesh(1);
    Mesh& kept = MakeMesh(1);
    Mesh* doomed = NewObject<Mesh>(kMemParticles);
    doomed->ResetToDefaults();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    doomed->SetPositions(positions, 3);
    const uint32_t indices[3] = {0, 1, 2};
    doomed->SetIndices(0, 0, indices, 3, true, 0);
    doomed->m_IsReadable = true;
    renderer.m_Mesh[0] = PPtr<Mesh>(doomed);
    renderer.m_Mesh[1] = PPtr<Mesh>(&kept);
    renderer.m_Mesh[2] = PPtr<Mesh>(doomed);
    renderer.m_Mesh[3] = PPtr<Mesh>(&shared);
    renderer.UpdateCachedMeshes();
    ASSERT_EQ(renderer.GetCachedMeshCount(), 4);

    DestroyObject(doomed); // sends the deletion message to its users
    EXPECT_EQ(renderer.GetCachedMeshCount(), 2);
    EXPECT_EQ(renderer.GetCachedMesh(0), &kept);
    EXPECT_EQ(renderer.GetCachedMesh(1), &shared);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
}

TEST_F(ParticleRendererTest, MeshesWithoutOneSubMeshOrCpuDataAreSkipped)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    Mesh& twoParts = MakeMesh(2);
    Mesh& unreadable = MakeMesh(1, false);
    renderer.m_Mesh[0] = PPtr<Mesh>(&twoParts);
    renderer.m_Mesh[2] = PPtr<Mesh>(&unreadable);
    LogCapture log;
    renderer.UpdateCachedMeshes();
    EXPECT_TRUE(log.HasMessage("Particle system meshes will only work with exactly one (1) sub mesh"));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 0);
    EXPECT_EQ(renderer.m_Mesh[0].GetInstanceID(), twoParts.GetInstanceID()); // kept
    EXPECT_TRUE(renderer.m_Mesh[2].IsNull());                                 // cleared
}

TEST(ParticleRandomTest, RangesOfOneValueDoNotStep)
{
    ParticleRandomState state = ParticleRandomState::FromSeed(42);
    const ParticleRandomState before = state;
    EXPECT_EQ(RandomRangeInt(state, 5, 5), 5);
    EXPECT_EQ(state.w, before.w);
    EXPECT_EQ(RandomRangeInt(state, 0, 1), 0);
    EXPECT_NE(state.w, before.w);
    EXPECT_EQ(state.x, before.y);
    const int down = RandomRangeInt(state, 3, -3);
    EXPECT_LE(down, 3);
    EXPECT_GT(down, -3);
}

TEST(ParticleRandomTest, AParticleKeepsItsMesh)
{
    EXPECT_EQ(ParticleSystemRenderer::PickMeshIndex(1, 77), 0);
    int seen[3] = {};
    for (uint32_t seed = 0; seed < 300; ++seed)
    {
        const int pick = ParticleSystemRenderer::PickMeshIndex(3, seed);
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 3);
        EXPECT_EQ(ParticleSystemRenderer::PickMeshIndex(3, seed), pick);
        ++seen[pick];
    }
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[1], 50);
    EXPECT_GT(seen[2], 50);
}

TEST(ParticleStripTest, StripsBecomeListsWithoutDegenerateTriangles)
{
    const uint32_t strip[] = {0, 1, 2, 3, 3, 4, 5};
    dynamic_array<uint32_t> list(kMemTempAlloc);
    ConvertStripToTriangles(strip, 7, list);
    // j = 0 (0 1 2), j = 1 odd (2 1 3), j = 2 (2 3 3) and j = 3 (3 3 4) degenerate, j = 4 (3 4 5).
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 3, 4, 5}));
}

TEST(ParticleRendererBoundsTest, ViewAlignedBoxesWidenToTheLargestScale)
{
    Matrix4x4f localToWorld;
    localToWorld.SetScale(Vector3f(1, 2, 1));
    localToWorld.SetPosition(Vector3f(5, 0, 0));
    Matrix4x4f worldToLocal;
    Matrix4x4f::InvertAffine(localToWorld, worldToLocal);
    const Vector3f centre(0, 0, 0), extent(1, 1, 1);
    const ParticleRendererBounds aligned = ComputeParticleRendererBounds(localToWorld, worldToLocal, centre, extent, false, true, Vector3f(1, 2, 1));
    EXPECT_EQ(aligned.world.GetExtent(), Vector3f(2, 2, 2));
    EXPECT_EQ(aligned.world.GetCenter(), Vector3f(5, 0, 0));
    const ParticleRendererBounds flat = ComputeParticleRendererBounds(localToWorld, worldToLocal, centre, extent, false, false, Vector3f(1, 2, 1));
    EXPECT_EQ(flat.world.GetExtent(), Vector3f(1, 2, 1));
    // A zero scale component leaves its axis as it is.
    const ParticleRendererBounds zero = ComputeParticleRendererBounds(localToWorld, worldToLocal, centre, extent, false, true, Vector3f(0, 2, 1));
    EXPECT_EQ(zero.world.GetExtent(), Vector3f(1, 2, 2));
    // World simulation: the box stays, the local one goes back through the inverse.
    const ParticleRendererBounds world = ComputeParticleRendererBounds(localToWorld, worldToLocal, Vector3f(5, 0, 0), extent, true, true, Vector3f(1, 2, 1));
    EXPECT_EQ(world.world.GetCenter(), Vector3f(5, 0, 0));
    EXPECT_EQ(world.local.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(world.local.GetExtent(), Vector3f(1, 0.5f, 1));
}

TEST_F(ParticleRendererTest, DeletingAMeshClearsEveryCachedUse)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    Mesh* mesh = &MakeMesh(1);
    renderer.m_Mesh[0] = PPtr<Mesh>(mesh);
    renderer.m_Mesh[3] = PPtr<Mesh>(mesh);
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(renderer.GetCachedMeshCount(), 2);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), mesh));
    DestroyObject(mesh);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 0);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
}

TEST_F(ParticleRendererTest, ARendererThatMayNotDrawTakesItsSystemsTransformInterestAway)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    Renderer& base = renderer;
    system.SetTransformInterest(true);
    base.SetVisibleFlag(false);
    EXPECT_FALSE(system.HasTransformInterest());
    base.SetVisibleFlag(true);
    EXPECT_TRUE(system.HasTransformInterest());
    owner->Deactivate(kDeactivateNormal);
    base.SetVisibleFlag(true);
    EXPECT_FALSE(system.HasTransformInterest()) << "an inactive object follows nothing";
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, MaskInteractionShowsInTheRenderersOwnProperties)
{
    for (int32_t interaction : {0, 1, 2})
    {
        ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
        renderer.m_MaskInteraction = interaction;
        renderer.AwakeAfterLoad(kAwakeAfterLoad);
        const ShaderPropertySheet* sheet = renderer.GetPropertyBlockSheet();
        ASSERT_NE(sheet, nullptr);
        const int index = sheet->FindProperty(GetShaderPropertyID("_MaskInteractionEnabled"), kShaderPropFloat);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sheet->GetFloat(index), interaction != 0 ? 1.0f : 0.0f) << interaction;
    }
}

TEST_F(ParticleRendererTest, AnUnseenRendererCullsItsSystemAndBeingSeenBringsItBack)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    system.GetReadOnlyState().cullingMode = kCullingPause;
    system.GetReadOnlyState().playOnAwake = false;
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.1f;
    auto frame = [&] {
        times.time += times.deltaTime;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    };
    system.Play();
    ASSERT_TRUE(renderer.IsInScene());
    frame();
    EXPECT_TRUE(system.GetState().culled) << "no camera saw it";
    EXPECT_FALSE(system.IsInManager());
    EXPECT_TRUE(system.IsPlaying());

    renderer.BecameVisible();
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_TRUE(system.IsInManager());
    frame();
    EXPECT_FALSE(system.GetState().culled) << "seen";
    renderer.BecameInvisible();
    EXPECT_TRUE(system.GetState().culled);

    // A finished system's renderer leaves the scene until the system plays again.
    renderer.BecameVisible();
    system.Stop(0);
    frame();
    EXPECT_FALSE(system.IsInManager());
    EXPECT_FALSE(renderer.IsInScene());
    renderer.BecameInvisible();
    EXPECT_FALSE(system.GetState().culled) << "out of the scene, nothing tells it is unseen";
    system.Play();
    frame();
    EXPECT_TRUE(renderer.IsInScene());
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, TheTrailModuleGivesTheRendererASecondMaterialSlotWhileItIsOn)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    system.GetReadOnlyState().cullingMode = kCullingAlwaysSimulate;
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.1f;
    system.Play();
    system.GetModules().trail.enabled = true;
    renderer.SetMaterialCount(1);
    ParticleSystemBeginUpdateAll(times);
    ParticleSystemEndUpdateAll();
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    system.GetModules().trail.enabled = false;
    ParticleSystemBeginUpdateAll(times);
    ParticleSystemEndUpdateAll();
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    renderer.SetMaterialCount(3);
    ParticleSystemBeginUpdateAll(times);
    ParticleSystemEndUpdateAll();
    EXPECT_EQ(renderer.GetMaterialCount(), 3) << "slots the user added stay";
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, StretchedParticlesWidenTheBoundsBackAlongTheirVelocity)
{
    // One particle flying along +z at 10 units a second: drawn stretched by a tenth of its speed,
    // its tail lies a unit behind it, and the box must reach it.
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    system.GetReadOnlyState().cullingMode = kCullingAlwaysSimulate;
    ParticleSystemModules& modules = system.GetModules();
    modules.shape.enabled = false;
    modules.initial.startSpeed.Reset(kMinMaxCurveScalar, 10.0f);
    modules.initial.startSize.Reset(kMinMaxCurveScalar, 0.01f);
    modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
    modules.emission.GetData().m_BurstCount = 0;
    renderer.m_RenderMode = kParticleRenderStretch;
    renderer.m_VelocityScale = 0.1f;
    renderer.m_LengthScale = 0.0f;
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.1f;
    times.maximumParticleDeltaTime = 1.0f;
    system.Play();
    system.EmitParticlesExternal(1);
    for (int i = 0; i < 3; ++i)
    {
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }
    ASSERT_EQ(system.GetParticleCount(), 1u);
    const float z = system.GetParticles().position[2][0];
    ASSERT_GT(z, 2.0f);
    EXPECT_LE(system.GetState().boundsMin.z, z - 1.0f + 1e-4f);
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, MeshParticlesTakeTheirAxisOfRotationFromTheShape)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    system.GetReadOnlyState().cullingMode = kCullingAlwaysSimulate;
    ParticleSystemModules& modules = system.GetModules();
    modules.shape.enabled = true;
    modules.shape.type = kShapeSphere;
    modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
    renderer.m_RenderMode = kParticleRenderMesh;
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.1f;
    times.maximumParticleDeltaTime = 1.0f;
    system.Play();
    for (int i = 0; i < 2; ++i)
    {
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }
    const ParticleSystemParticles& particles = system.GetParticles();
    ASSERT_TRUE(particles.usesRotationAxis);
    ASSERT_GE(particles.GetParticleCount(), 4u);
    // Perpendicular to each particle's direction about +z, so never the stored default (0, 1, 0)
    // for all of them.
    size_t turned = 0;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        EXPECT_EQ(particles.rotationAxis[2][i], 0.0f) << i;
        turned += particles.rotationAxis[0][i] != 0.0f ? 1 : 0;
    }
    EXPECT_GT(turned, 0u);
    DestroyObjectHighLevel(owner);
}

// The noise vertex streams show what the noise module did: the simulation keeps those arrays
// only while the renderer lists them.
TEST_F(ParticleRendererTest, NoiseStreamsMakeTheSimulationKeepItsNoise)
{
    GameObject* owner = CreateGameObject("Emitter", {"Transform"});
    auto& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    auto& renderer = *static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystemRenderer>()));
    system.GetReadOnlyState().cullingMode = kCullingAlwaysSimulate;
    ParticleSystemModules& modules = system.GetModules();
    modules.emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 100.0f);
    modules.noise.enabled = true;
    modules.noise.strength.Reset(kMinMaxCurveScalar, 5.0f);
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 0.1f;
    times.maximumParticleDeltaTime = 1.0f;
    auto runFrames = [&] {
        for (int i = 0; i < 3; ++i)
        {
            ParticleSystemBeginUpdateAll(times);
            ParticleSystemEndUpdateAll();
        }
    };
    system.Play();
    runFrames();
    EXPECT_FALSE(system.GetParticles().usesNoiseA);
    EXPECT_FALSE(system.GetParticles().usesNoiseB);

    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::NoiseAccumXYZ,
                               ParticleSystemVertexStream::NoiseFrameXYZ, kVertexStreamEnd};
    std::memcpy(renderer.m_VertexStreams, streams, sizeof(streams));
    renderer.m_UseCustomVertexStreams = true;
    renderer.InvalidateVertexStreamLayout();
    runFrames();
    const ParticleSystemParticles& particles = system.GetParticles();
    ASSERT_TRUE(particles.usesNoiseA);
    ASSERT_TRUE(particles.usesNoiseB);
    ASSERT_GT(particles.GetParticleCount(), 0u);
    bool accumulated = false, sampled = false;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            accumulated = accumulated || particles.noiseA[axis][i] != 0.0f;
            sampled = sampled || particles.noiseB[axis][i] != 0.0f;
        }
    EXPECT_TRUE(accumulated);
    EXPECT_TRUE(sampled);
    // The streams alone, with the noise off, keep the gathered noise but no frame's sample.
    modules.noise.enabled = false;
    runFrames();
    EXPECT_TRUE(particles.usesNoiseA);
    EXPECT_FALSE(particles.usesNoiseB);
    modules.noise.enabled = true;

    // Back to the default streams: the frame noise goes again and stays only while the noise
    // changes sizes; the gathered noise is kept.
    renderer.m_UseCustomVertexStreams = false;
    renderer.InvalidateVertexStreamLayout();
    runFrames();
    EXPECT_TRUE(particles.usesNoiseA);
    EXPECT_FALSE(particles.usesNoiseB);
    modules.noise.sizeAmount.Reset(kMinMaxCurveScalar, 1.0f);
    runFrames();
    EXPECT_TRUE(particles.usesNoiseB);
    DestroyObjectHighLevel(owner);
}

TEST_F(ParticleRendererTest, TheStoredFormMarksTogglesAndVectors)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &renderer, sizeof(renderer));
    build.BeginTransfer("Base", "ParticleSystemRenderer", &renderer, 0);
    renderer.Transfer(build);
    build.EndTransfer();
    const struct
    {
        const char* name;
        uint32_t flag;
    } cases[] = {{"m_RenderAlignment", 0x800000}, {"m_AllowRoll", 0x800000}, {"m_UseCustomVertexStreams", 0x800000},
                 {"m_Pivot", 0x200000},           {"m_Flip", 0x200000},      {"m_SortingFudge", 0}};
    for (const auto& c : cases)
    {
        const TypeTreeIterator node = tree.Root().FindChildByPath(c.name);
        ASSERT_FALSE(node.IsEnd()) << c.name;
        EXPECT_EQ(node.GetNode().metaFlags & 0xA00000u, c.flag) << c.name;
    }
}

TEST_F(ParticleRendererTest, AResetDropsTheMeshesAndANewFirstMaterialRebuildsTheLayout)
{
    ParticleSystemRenderer& renderer = Make<ParticleSystemRenderer>();
    Mesh& mesh = MakeMesh(1);
    renderer.m_Mesh[0] = renderer.m_Mesh[2] = PPtr<Mesh>(&mesh);
    renderer.UpdateCachedMeshes();
    renderer.UpdateVertexStreamLayout(true);
    ASSERT_NE(renderer.GetVertexStreamLayout().key, 0u);
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(0, 1); // the trail material: the layout stays
    EXPECT_NE(renderer.GetVertexStreamLayout().key, 0u);
    renderer.SetMaterial(0, 0);
    EXPECT_EQ(renderer.GetVertexStreamLayout().key, 0u);

    renderer.ResetToDefaults();
    for (const PPtr<Mesh>& reference : renderer.m_Mesh)
        EXPECT_TRUE(reference.IsNull());
    EXPECT_EQ(renderer.GetCachedMeshCount(), 0);
    EXPECT_GT(renderer.GetMeshBoundsMin().x, renderer.GetMeshBoundsMax().x); // empty
}
