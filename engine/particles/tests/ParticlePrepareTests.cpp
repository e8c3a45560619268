#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleDeviceGeometryPool.h"
#include "engine/particles/ParticleGeometryPlan.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/modules/UVModule.h"
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/particles/tests/ParticleRendererFixture.h"

namespace
{
// Hands the geometry jobs memory of its own, so what they wrote can be read back.
class GeometryCapturingDevice : public RecordingGfxDevice
{
public:
    void ScheduleGeometryJobs(int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction,
                              GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices,
                              const ScratchChunk* indices) override
    {
        ++schedules;
        jobCount = count;
        size_t vertexBytes = 0, indexBytes = 0;
        for (int i = 0; i < count; ++i)
        {
            vertexBytes = (vertexBytes + descs[i].vertexStride - 1) / descs[i].vertexStride * descs[i].vertexStride +
                          size_t(descs[i].vertexCount) * descs[i].vertexStride;
            indexBytes += size_t(descs[i].indexCount) * descs[i].indexStride;
        }
        vertexMemory.assign(vertexBytes, 0);
        indexMemory.assign(indexBytes, 0);
        ScratchChunk mappedVertices = *vertices, mappedIndices = *indices;
        mappedVertices.mapped = vertexMemory.data();
        mappedIndices.mapped = indexMemory.data();
        RecordingGfxDevice::ScheduleGeometryJobs(fence, jobFunction, combineFunction, setupFunction, descs, count, &mappedVertices, &mappedIndices);
    }

    void DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        draws.emplace_back(ranges, ranges + rangeCount);
        RecordingGfxDevice::DrawBuffersWithOffsets(vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        meshDraws.emplace_back(ranges, ranges + rangeCount);
        baseInstances.push_back(lastBaseInstance);
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        const int index = properties.FindProperty(GetShaderPropertyID("reder_BaseInstanceID"), kShaderPropFloat);
        if (index >= 0)
            lastBaseInstance = properties.GetFloat(index);
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
    }
    void EndGraphicsJobs() override
    {
        ++graphicsJobEnds;
        RecordingGfxDevice::EndGraphicsJobs();
    }
    void WaitOnCPUFence(int fence) override
    {
        fenceWaits.push_back(fence);
        RecordingGfxDevice::WaitOnCPUFence(fence);
    }
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override
    {
        computeUploads.push_back(size);
        RecordingGfxDevice::UpdateComputeBuffer(buffer, data, size, offset);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        stencils.push_back(state != nullptr ? state->sourceState.front[0] : 0);
        lastStencil = state;
        RecordingGfxDevice::SetStencilState(state, stencilRef);
    }

    std::vector<uint8_t> vertexMemory, indexMemory;
    int graphicsJobEnds = 0;
    std::vector<int> fenceWaits;
    int schedules = 0;
    int jobCount = 0;
    std::vector<std::vector<DrawBuffersRange>> draws;
    std::vector<int> stencils; // front comparison of each stencil state set
    const DeviceStencilState* lastStencil = nullptr;
    std::vector<std::vector<DrawBuffersRange>> meshDraws;
    std::vector<float> baseInstances; // reder_BaseInstanceID at each mesh draw
    std::vector<size_t> computeUploads; // bytes of each compute-buffer upload
    float lastBaseInstance = -1.0f;
};

void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(box.GetCenter()[axis], centre[axis], 1e-5f) << "centre " << axis;
        EXPECT_NEAR(box.GetExtent()[axis], extent[axis], 1e-5f) << "extent " << axis;
    }
}

class ParticlePrepareTest : public ParticleRendererTest
{
protected:
    void SetUp() override
    {
        ParticleRendererTest::SetUp();
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        ReleaseParticleGeometryPool();
        RecycleTransientGeometryBuffers(m_Device);
        SetGfxDevice(m_Previous);
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        ParticleRendererTest::TearDown();
    }
    ParticleSystemRenderer& MakeSystem(int particles)
    {
        GameObject* gameObject = CreateGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        m_GameObjects.push_back(gameObject);
        ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
        system.EmitParticlesExternal(particles);
        return *gameObject->QueryComponent<ParticleSystemRenderer>();
    }
    // One particle of the given place, size and colour, halfway through its life.
    ParticleSystemRenderer& MakeParticle(const Vector3f& position, float size, ColorRGBA32 color)
    {
        ParticleSystemRenderer& renderer = MakeSystem(0);
        ManagedParticleRecord record{};
        record.position = position;
        record.size = Vector3f(size, size, size);
        record.color = color;
        record.remainingLifetime = 1.0f;
        record.startLifetime = 2.0f;
        renderer.GetGameObject().QueryComponent<ParticleSystem>()->SetParticles(&record, 1, 0);
        return renderer;
    }
    void Prepare(ParticleSystemRenderer& renderer, const RendererUpdateCameraData& camera = RendererUpdateCameraData())
    {
        BaseRenderer* list[] = {&renderer};
        renderer.QueueUpdate();
        ParticleSystemRenderer::PrepareGeometry(list, 1, camera);
    }
    const float* Vertex(size_t index, uint32_t stride) const
    {
        return reinterpret_cast<const float*>(m_Device.vertexMemory.data() + index * stride);
    }

    ParticleSystemRenderer& MakeMeshRenderer(int particles, size_t vertices)
    {
        Mesh& mesh = Make<Mesh>();
        std::vector<Vector3f> positions(vertices, Vector3f(0, 0, 0));
        positions[1] = Vector3f(1, 0, 0);
        positions[2] = Vector3f(0, 1, 0);
        mesh.SetPositions(positions.data(), positions.size());
        mesh.SetSubMeshCount(1, false);
        const uint32_t indices[3] = {0, 1, 2};
        mesh.SetIndices(0, 0, indices, 3, true, 0);
        ParticleSystemRenderer& renderer = MakeSystem(particles);
        renderer.m_RenderMode = kParticleRenderMesh;
        renderer.m_Mesh[0] = PPtr<Mesh>(&mesh);
        renderer.UpdateCachedMeshes();
        renderer.InvalidateVertexStreamLayout();
        return renderer;
    }

    GeometryCapturingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(ParticlePrepareTest, TwoRenderersShareOneScheduleAndOneQuadList)
{
    ParticleSystemRenderer& five = MakeSystem(5);
    ParticleSystemRenderer& three = MakeSystem(3);
    ASSERT_EQ(five.GetGameObject().QueryComponent<ParticleSystem>()->GetParticleCount(), 5u);
    BaseRenderer* list[] = {&five, &three};
    five.QueueUpdate();
    three.QueueUpdate();
    ParticleSystemRenderer::PrepareGeometry(list, 2, RendererUpdateCameraData());
    EXPECT_EQ(m_Device.schedules, 1);
    EXPECT_EQ(m_Device.jobCount, 3);
    EXPECT_EQ(five.GetRenderData().particleCount, 5u);
    EXPECT_EQ(three.GetRenderData().vertexByteOffset, 32u * 36);
    EXPECT_EQ(five.GetRenderData().sharedQuads, 8u);
    EXPECT_EQ(five.GetRenderData().geometryFence, three.GetRenderData().geometryFence);
    ASSERT_EQ(m_Device.vertexMemory.size(), 48u * 36);
    ASSERT_EQ(m_Device.indexMemory.size(), 96u);
    uint16_t indices[12];
    std::memcpy(indices, m_Device.indexMemory.data(), sizeof(indices));
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const BillboardVertex* vertices = reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data());
    EXPECT_NE(vertices[0].color.a, 0); // the particles' colours reached the vertices
}

TEST(ParticleRendererClassTest, TheRendererClassTakesItsGeometryCallbackAwayAndAddsItBackOnce)
{
    RendererUpdateCallbacks& geometry = GetRendererUpdateCallbacks(kRendererParticleSystem);
    ParticleSystemRenderer::InitializeClass();
    ParticleSystemRenderer::InitializeClass();
    ASSERT_TRUE(geometry.IsRegistered(&ParticleSystemRenderer::PrepareGeometry));
    EXPECT_EQ(geometry.GetCount(), 1u);
    ParticleSystemRenderer::CleanupClass();
    EXPECT_FALSE(geometry.IsRegistered(&ParticleSystemRenderer::PrepareGeometry));
    ParticleSystemRenderer::InitializeClass();
    EXPECT_EQ(geometry.GetCount(), 1u);
}

TEST_F(ParticlePrepareTest, GeometryIsBuiltFromTheSystemsCurrentPlace)
{
    // Moved after its update and before the camera draws: the emitter's frame catches up first.
    ParticleSystemRenderer& renderer = MakeSystem(2);
    ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    ASSERT_TRUE(system.IsInManager());
    renderer.GetGameObject().GetTransform()->SetPosition(Vector3f(3, 0, 0));
    Prepare(renderer);
    EXPECT_FLOAT_EQ(system.GetState().emitterMatrix.GetPosition().x, 3.0f);
}

TEST_F(ParticlePrepareTest, RenderersWithoutParticlesOrInModeNoneAddNoJob)
{
    ParticleSystemRenderer& empty = MakeSystem(0);
    ParticleSystemRenderer& none = MakeSystem(4);
    none.m_RenderMode = kParticleRenderNone;
    ParticleSystemRenderer& unknown = MakeSystem(4);
    unknown.m_RenderMode = 7; // a stored mode no generator knows draws as none
    BaseRenderer* list[] = {&empty, &none, &unknown};
    ParticleSystemRenderer::PrepareGeometry(list, 3, RendererUpdateCameraData());
    EXPECT_EQ(m_Device.schedules, 0);
    // The count stays for the trails a node in mode none still draws.
    EXPECT_EQ(none.GetRenderData().particleCount, 4u);
    EXPECT_EQ(empty.GetRenderData().particleCount, 0u);
}
TEST_F(ParticlePrepareTest, AViewTakesPooledBuffersAndASecondViewInTheFrameTheDynamicOnes)
{
    ParticleSystemRenderer& renderer = MakeSystem(4);
    Prepare(renderer);
    EXPECT_NE(renderer.GetRenderData().vertexChunk.mapped, nullptr);
    EXPECT_NE(renderer.GetRenderData().indexChunk.mapped, nullptr);
    Prepare(renderer);
    EXPECT_EQ(renderer.GetRenderData().vertexChunk.mapped, nullptr);
    EXPECT_NE(renderer.GetRenderData().vertexChunk.buffer, nullptr);
    EXPECT_EQ(m_Device.schedules, 2);
    EXPECT_EQ(GetParticleGeometryPool(m_Device)->GetWantedCount(kParticleVertexBuffer), 2u);
    // Devices that stage their writes never keep buffers mapped.
    m_Device.SetRendererCode(kGfxRendererOpenGLES3x);
    EXPECT_EQ(GetParticleGeometryPool(m_Device), nullptr);
    Prepare(renderer);
    EXPECT_EQ(renderer.GetRenderData().vertexChunk.mapped, nullptr);
}

TEST_F(ParticlePrepareTest, OnScreenSizeLimitsBoundTheQuadWidth)
{
    struct Case
    {
        float minimum, maximum, width;
    };
    // An orthographic view ten units wide: a limit of 0.05 is half a unit.
    for (const Case& c : {Case{0.0f, 0.05f, 0.5f}, Case{0.3f, 0.5f, 3.0f}, Case{0.0f, 0.5f, 1.0f}})
    {
        SCOPED_TRACE(c.width);
        ParticleSystemRenderer& renderer = MakeParticle(Vector3f(0, 0, 5), 1.0f, ColorRGBA32{255, 255, 255, 255});
        renderer.m_MinParticleSize = c.minimum;
        renderer.m_MaxParticleSize = c.maximum;
        RendererUpdateCameraData camera;
        camera.orthographic = 1;
        camera.frustumWidthAtFar = 10.0f;
        camera.farClip = 100.0f;
        Prepare(renderer, camera);
        const BillboardVertex* v = reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data());
        EXPECT_NEAR(Magnitude(v[1].position - v[0].position), c.width, 1e-4f);
    }
}

TEST_F(ParticlePrepareTest, ColoursTurnLinearOnlyInALinearProjectThatAsksForIt)
{
    ParticleSystemRenderer& renderer = MakeParticle(Vector3f(0, 0, 0), 1.0f, ColorRGBA32{128, 0, 255, 200});
    Prepare(renderer);
    EXPECT_EQ(reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data())->color.r, 128);
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    Prepare(renderer);
    const ColorRGBA32 linear = reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data())->color;
    EXPECT_NEAR(linear.r, 55, 1);
    EXPECT_EQ(linear.b, 255);
    EXPECT_EQ(linear.a, 200);
    renderer.m_ApplyActiveColorSpace = false;
    Prepare(renderer);
    EXPECT_EQ(reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data())->color.r, 128);
}

TEST_F(ParticlePrepareTest, CustomStreamsFollowTheFrontChannelsWithTheParticlesRecord)
{
    ParticleSystemRenderer& renderer = MakeParticle(Vector3f(1, 2, 3), 2.0f, ColorRGBA32{10, 20, 30, 40});
    renderer.m_UseCustomVertexStreams = true;
    const uint8_t list[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color,  ParticleSystemVertexStream::UV,         ParticleSystemVertexStream::Center,
                            ParticleSystemVertexStream::SizeX,    ParticleSystemVertexStream::AgeFraction, ParticleSystemVertexStream::VertexIndex, kVertexStreamEnd};
    std::memcpy(renderer.m_VertexStreams, list, sizeof(list));
    renderer.InvalidateVertexStreamLayout();
    Prepare(renderer);
    const uint32_t stride = 12 + 4 + 8 + 12 + 4 + 4 + 4;
    ASSERT_EQ(renderer.GetRenderData().vertexStride, stride);
    ASSERT_EQ(m_Device.vertexMemory.size(), 16u * stride);
    Vector3f corners(0, 0, 0);
    for (int j = 0; j < 4; ++j)
    {
        const float* v = Vertex(size_t(j), stride);
        corners = corners + Vector3f(v[0], v[1], v[2]);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(v)[12], 10); // colour after the position
        EXPECT_EQ(v[6], 1.0f);                                   // centre x
        EXPECT_EQ(v[8], 3.0f);                                   // centre z
        EXPECT_EQ(v[9], 2.0f);                                   // size
        EXPECT_FLOAT_EQ(v[10], 0.5f);                            // age fraction
        EXPECT_EQ(v[11], float(j));                              // vertex index
    }
    EXPECT_NEAR(corners.y * 0.25f, 2.0f, 1e-5f);
    EXPECT_EQ(Vertex(0, stride)[4], 0.0f); // corner 0 shows the texture's top left
    EXPECT_EQ(Vertex(0, stride)[5], 1.0f);
}

// Without a texture sheet the second texture channel keeps the default corners, as the first does.
TEST_F(ParticlePrepareTest, TheSecondTextureChannelKeepsTheDefaultCornersWithoutASheet)
{
    ParticleSystemRenderer& renderer = MakeParticle(Vector3f(0, 0, 0), 1.0f, ColorRGBA32{255, 255, 255, 255});
    renderer.m_UseCustomVertexStreams = true;
    const uint8_t list[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::UV, ParticleSystemVertexStream::UV2, kVertexStreamEnd};
    std::memcpy(renderer.m_VertexStreams, list, sizeof(list));
    renderer.InvalidateVertexStreamLayout();
    Prepare(renderer);
    const uint32_t stride = 12 + 8 + 8;
    ASSERT_EQ(renderer.GetRenderData().vertexStride, stride);
    const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int j = 0; j < 4; ++j)
    {
        const float* v = Vertex(size_t(j), stride);
        EXPECT_EQ(v[3], corners[j][0]) << j;
        EXPECT_EQ(v[4], corners[j][1]) << j;
        EXPECT_EQ(v[5], corners[j][0]) << "second channel, corner " << j;
        EXPECT_EQ(v[6], corners[j][1]) << "second channel, corner " << j;
    }
}

// 150 particles: the records outgrow the stack block and the quads are staged in several runs;
// every slot still carries its own particle's record and corners.
TEST_F(ParticlePrepareTest, ManyCustomStreamParticlesKeepTheirOwnRecords)
{
    ParticleSystemRenderer& renderer = MakeSystem(0);
    const uint32_t count = 150;
    std::vector<ManagedParticleRecord> records(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        records[i].position = Vector3f(float(i), 0.5f * float(i % 7), 2.0f);
        records[i].size = Vector3f(0.01f * float(i + 1), 1.0f, 1.0f);
        records[i].color = ColorRGBA32{uint8_t(i), 0, 0, 255};
        records[i].remainingLifetime = 1.0f;
        records[i].startLifetime = 2.0f;
    }
    renderer.GetGameObject().QueryComponent<ParticleSystem>()->SetParticles(records.data(), int(count), 0);
    renderer.m_UseCustomVertexStreams = true;
    const uint8_t list[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::Center,
                            ParticleSystemVertexStream::SizeX, ParticleSystemVertexStream::VertexIndex, kVertexStreamEnd};
    std::memcpy(renderer.m_VertexStreams, list, sizeof(list));
    renderer.InvalidateVertexStreamLayout();
    Prepare(renderer);
    const uint32_t stride = 12 + 4 + 12 + 4 + 4;
    ASSERT_EQ(renderer.GetRenderData().vertexStride, stride);
    ASSERT_GE(m_Device.vertexMemory.size(), size_t(4 * count) * stride);
    for (uint32_t i = 0; i < count; ++i)
    {
        Vector3f corners(0, 0, 0);
        for (uint32_t j = 0; j < 4; ++j)
        {
            const float* v = Vertex(4 * i + j, stride);
            corners = corners + Vector3f(v[0], v[1], v[2]);
            ASSERT_EQ(reinterpret_cast<const uint8_t*>(v)[12], uint8_t(i)) << "particle " << i;
            ASSERT_EQ(Vector3f(v[4], v[5], v[6]), records[i].position) << "particle " << i;
            ASSERT_EQ(v[7], records[i].size.x) << "particle " << i;
            ASSERT_EQ(v[8], float(j)) << "particle " << i;
        }
        EXPECT_NEAR(corners.x * 0.25f, records[i].position.x, 1e-4f) << "particle " << i;
        EXPECT_NEAR(corners.y * 0.25f, records[i].position.y, 1e-4f) << "particle " << i;
    }
}

TEST_F(ParticlePrepareTest, SpriteSheetsReadTheirSpritesRectanglesOnTheTexture)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitStorage(64, 32, kTexFormatRGBA32, 0, 1, 1));
    Sprite* wide = Sprite::CreateSprite(&texture, Rectf(0, 0, 32, 16), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    Sprite* tall = Sprite::CreateSprite(&texture, Rectf(32, 16, 16, 16), Vector2f(0.0f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    ASSERT_TRUE(wide != nullptr && tall != nullptr);
    m_Objects.push_back(wide);
    m_Objects.push_back(tall);
    ParticleSystemRenderer& renderer = MakeSystem(1);
    UVModule& uv = renderer.GetGameObject().QueryComponent<ParticleSystem>()->GetModules().uv;
    uv.enabled = true;
    uv.mode = kUVModeSprites;
    uv.sprites.resize_initialized(2);
    uv.sprites[0].instanceID = wide->GetInstanceID();
    uv.sprites[1].instanceID = tall->GetInstanceID();
    EXPECT_EQ(uv.BuildSpriteUVTable(), texture.GetTextureID());
    ASSERT_EQ(uv.spriteUVTable.size(), 2u);
    const SpriteUVEntry& second = uv.spriteUVTable[1];
    EXPECT_FLOAT_EQ(second.uMin, 0.5f);
    EXPECT_FLOAT_EQ(second.vMin, 0.5f);
    EXPECT_FLOAT_EQ(second.uMax, 0.75f);
    EXPECT_FLOAT_EQ(second.pivotOffsetX, 0.5f);
    EXPECT_FLOAT_EQ(second.widthScale, 0.5f);
    // The renderer draws with the sheet's texture.
    Prepare(renderer);
    EXPECT_EQ(renderer.GetRenderData().spriteTexture, texture.GetTextureID());
}

TEST_F(ParticlePrepareTest, RenderersTakeTheirBoundsFromTheSystemsBox)
{
    ASSERT_TRUE(GetRendererUpdateManager().IsKindRegistered(kRendererParticleSystem));
    ParticleSystemRenderer& renderer = MakeSystem(0);
    ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(1, 1) = 2.0f;
    matrix.Get(0, 3) = 5.0f;
    RendererUpdateContext context;
    const float inf = std::numeric_limits<float>::infinity();
    system.GetState().boundsMin = Vector3f(inf, inf, inf);
    system.GetState().boundsMax = -system.GetState().boundsMin;
    renderer.UpdateBounds(context, matrix, 0);
    ExpectBox(renderer.GetRendererData().worldBounds, Vector3f(5, 0, 0), Vector3f(0, 0, 0)); // nothing measured yet

    system.GetState().boundsMin = Vector3f(-1, -1, -1);
    system.GetState().boundsMax = Vector3f(1, 3, 1);
    system.GetState().localScale = Vector3f(1, 2, 1);
    // View-aligned quads may face any way: every axis widens to the largest scale.
    system.GetReadOnlyState().moveWithTransform = kSimulationSpaceLocal;
    renderer.UpdateBounds(context, matrix, 0);
    ExpectBox(renderer.GetRendererData().localBounds, Vector3f(0, 1, 0), Vector3f(1, 2, 1));
    ExpectBox(renderer.GetRendererData().worldBounds, Vector3f(5, 2, 0), Vector3f(2, 4, 2));
    // World simulation: the box is already in the world.
    system.GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    renderer.UpdateBounds(context, matrix, 0);
    ExpectBox(renderer.GetRendererData().worldBounds, Vector3f(0, 1, 0), Vector3f(1, 2, 1));
    ExpectBox(renderer.GetRendererData().localBounds, Vector3f(-5, 0.5f, 0), Vector3f(1, 1, 1));
}

TEST_F(ParticlePrepareTest, ABatchDrawsAllItsRenderersInOneCallWithTheFirstMask)
{
    ParticleRenderData large, small;
    large.particleCount = 40000;
    large.sharedQuads = kMaxSharedQuads;
    large.vertexStride = 36;
    large.indexByteOffset = 96;
    large.vertexFormat = GetParticleVertexFormat(BuildParticleVertexStreamLayout(ParticleLayoutSettings()));
    large.maskInteraction = 2;
    small = large;
    small.particleCount = 3;
    small.vertexByteOffset = 36 * 4 * 40000;
    ParticleRenderData none = small;
    none.renderMode = kParticleRenderNone;
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(3);
    queue.nodes[0].drawData = &large;
    queue.nodes[1].drawData = &small;
    queue.nodes[2].drawData = &none;
    const RenderNodeBatchEntry items[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}};
    ParticleSystemRenderer::DrawBillboardParticles(queue, items, 4, 0x19);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    const std::vector<DrawBuffersRange>& ranges = m_Device.draws[0];
    ASSERT_EQ(ranges.size(), 4u); // the trail-material item and mode none draw nothing
    const uint32_t quads[4] = {16384, 16384, 7232, 3};
    const int32_t bases[4] = {0, 65536, 131072, 160000};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].indexCount, 6 * quads[i]);
        EXPECT_EQ(ranges[i].baseVertex, bases[i]);
        EXPECT_EQ(ranges[i].firstIndexByte, 96u);
    }
    EXPECT_EQ(m_Device.stencils, std::vector<int>{5}); // visible outside the mask: greater
}

TEST_F(ParticlePrepareTest, MaskedTrailsOfABatchDrawInOneCallUnderTheMask)
{
    ParticleRenderData first, second, bare;
    first.maskInteraction = 1;
    first.trailGeometry.vertexCount = 6;
    second = first;
    second.trailGeometry.byteOffset = 6 * 24;
    second.trailGeometry.vertexCount = 4;
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(3);
    queue.nodes[0].drawData = &first;
    queue.nodes[1].drawData = &bare; // no trail vertices
    queue.nodes[2].drawData = &second;
    const RenderNodeBatchEntry items[] = {{0, 1}, {1, 1}, {2, 1}};
    ParticleSystemRenderer::DrawBillboardParticles(queue, items, 3, 0x19);
    EXPECT_EQ(m_Device.stencils, std::vector<int>{4}); // visible inside the mask
    ASSERT_EQ(m_Device.draws.size(), 1u);
    ASSERT_EQ(m_Device.draws[0].size(), 2u);
    EXPECT_EQ(m_Device.draws[0][0].vertexCount, 6u);
    EXPECT_EQ(m_Device.draws[0][1].firstVertex, 6u);
    EXPECT_EQ(m_Device.draws[0][1].vertexCount, 4u);
}

TEST_F(ParticlePrepareTest, MaskedBatchesUseTheStencilStatesMadeOnTheDevicesInitialiseEvent)
{
    ParticleRenderData masked;
    masked.particleCount = 2;
    masked.sharedQuads = 8;
    masked.vertexStride = 36;
    masked.vertexFormat = GetParticleVertexFormat(BuildParticleVertexStreamLayout(ParticleLayoutSettings()));
    masked.maskInteraction = 1;
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    queue.nodes[0].drawData = &masked;
    const RenderNodeBatchEntry item{0, 0};

    NotifyGraphicsDeviceEvent(&m_Device, 0, kGraphicsDeviceEventInitialize);
    const DeviceStencilState* off = ParticleSystemRenderer::GetMaskStencilState(m_Device, 0);
    const DeviceStencilState* inside = ParticleSystemRenderer::GetMaskStencilState(m_Device, 1);
    const DeviceStencilState* outside = ParticleSystemRenderer::GetMaskStencilState(m_Device, 2);
    ASSERT_TRUE(off != nullptr && inside != nullptr && outside != nullptr);
    EXPECT_FALSE(off->sourceState.enabled);
    EXPECT_EQ(inside->sourceState.front[0], 4);  // less or equal: stencil at least 1
    EXPECT_EQ(outside->sourceState.front[0], 5); // greater: stencil 0
    EXPECT_EQ(inside->sourceState.writeMask, 0);
    ParticleSystemRenderer::DrawBillboardParticles(queue, &item, 1, 0x19);
    EXPECT_EQ(m_Device.lastStencil, inside);

    // After the shutdown event the states are forgotten; a masked batch still gets its test.
    NotifyGraphicsDeviceEvent(&m_Device, 0, kGraphicsDeviceEventShutdown);
    EXPECT_EQ(ParticleSystemRenderer::GetMaskStencilState(m_Device, 1), nullptr);
    ParticleSystemRenderer::DrawBillboardParticles(queue, &item, 1, 0x19);
    EXPECT_EQ(m_Device.stencils, (std::vector<int>{4, 4}));
}

TEST_F(ParticlePrepareTest, TheNodeQueueFillsOneNodeForEachRendererWithParticles)
{
    ParticleSystemRenderer& drawn = MakeSystem(5);
    ParticleSystemRenderer& empty = MakeSystem(0);
    drawn.m_SortingFudge = 2.5f;
    Prepare(drawn);
    Prepare(empty);
    ASSERT_EQ(drawn.GetRenderData().particleCount, 5u);
    std::vector<SceneNode> nodes(2);
    nodes[0].renderer = &empty;
    nodes[1].renderer = &drawn;
    std::vector<int32_t> visible{0, 1};
    IndexList lists[kSceneNodeListCount] = {};
    SceneNodeListView views[kSceneNodeListCount] = {};
    lists[1] = IndexList{visible.data(), int32_t(visible.size())};
    views[1] = SceneNodeListView{nodes.data(), nullptr, int32_t(nodes.size())};
    RenderNodeQueue queue;
    FinishRenderNodeQueue(PrepareRenderNodeQueue(queue, lists, views, nullptr, 0, 0, nullptr), nullptr);
    ASSERT_EQ(queue.preparedCount, 1u);
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(node.rendererInstanceID, drawn.GetInstanceID());
    const auto* data = static_cast<const ParticleRenderData*>(node.drawData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->particleCount, 5u);
    EXPECT_NE(GetRenderNodeDrawFlags(node) & kNodeDrawAllowsBatching, 0u);
    // The sorting fudge biases the node's depth sort.
    EXPECT_EQ(node.sortBias, 2.5f);
    queue.Clear();
}

TEST_F(ParticlePrepareTest, TheDeferredFillHandsRenderersWithUnbuiltMaterialsToTheMainThread)
{
    ParticleSystemRenderer& waiting = MakeSystem(3);
    ParticleSystemRenderer& skipped = MakeSystem(3);
    Material& material = Make<Material>();
    waiting.SetMaterialCount(1);
    waiting.SetMaterial(material.GetInstanceID(), 0);
    Prepare(waiting);
    Prepare(skipped);
    SceneNode entries[2];
    entries[0].renderer = &waiting;
    entries[1].renderer = &skipped;
    entries[1].flags = kSceneNodeDisabled;
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(2);
    PagedBuffer allocator(queue.pages);
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    RendererQueueFillContext context;
    context.queue = &queue;
    context.allocator = &allocator;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    EXPECT_EQ(ParticleSystemRenderer::PrepareRenderNodesDeferred(context, entries, 2, consumed, 0), 0u);
    EXPECT_EQ(consumed, 2u);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0], &waiting);
    EXPECT_EQ(ParticleSystemRenderer::PrepareRenderNodes(context, entries, 2, consumed, 0), 1u);
    EXPECT_NE(queue.nodes[0].drawData, nullptr);
    queue.Clear();
}

TEST_F(ParticlePrepareTest, WorldSimulatedParticlesAreDrawnWhereTheyAreLocalOnesMoveWithTheSystem)
{
    struct Case
    {
        ParticleSystemSimulationSpace space;
        Vector3f centre;
    };
    for (const Case& c : {Case{kSimulationSpaceLocal, Vector3f(4, 1, 0)}, Case{kSimulationSpaceWorld, Vector3f(1, 1, 0)}})
    {
        SCOPED_TRACE(int(c.space));
        ParticleSystemRenderer& renderer = MakeParticle(Vector3f(1, 1, 0), 0.5f, ColorRGBA32{255, 255, 255, 255});
        ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
        renderer.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
        system.GetReadOnlyState().moveWithTransform = c.space;
        system.UpdateTransforms();
        Prepare(renderer);
        const BillboardVertex* v = reinterpret_cast<const BillboardVertex*>(m_Device.vertexMemory.data());
        const Vector3f centre = (v[0].position + v[1].position + v[2].position + v[3].position) * 0.25f;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(centre[axis], c.centre[axis], 1e-4f) << axis;
    }
}


TEST_F(ParticlePrepareTest, MeshParticlesStopBeforeTheSixteenBitLimit)
{
    struct Case
    {
        int particles;
        size_t vertices;
        uint32_t drawnVertices;
        const char* warning;
    };
    const Case cases[] = {
        {700, 100, 65500, "Mesh particle system has too many vertices - some particles will be ignored (70000 exceeds limit of 65535)"},
        {300, 300, 65400, "Mesh particle system has too many vertices - some particles will be ignored (90000 exceeds limit of 65535)"},
        {5, 65535, 0, nullptr},
        {5, 100, 500, nullptr},
    };
    GetGraphicsCaps().has32BitIndexBuffer = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        m_Device.schedules = 0;
        m_Device.draws.clear();
        ParticleSystemRenderer& renderer = MakeMeshRenderer(c.particles, c.vertices);
        LogCapture log;
        Prepare(renderer);
        const ParticleRenderData& data = renderer.GetRenderData();
        EXPECT_EQ(data.meshes.totalVertexCount, c.drawnVertices);
        EXPECT_EQ(data.meshes.indexFormat, 0u);
        EXPECT_EQ(log.Count(), c.warning != nullptr ? 1u : 0u);
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.warning));
        }
        if (c.drawnVertices == 0)
        {
            EXPECT_EQ(m_Device.schedules, 0);
            continue;
        }
        // Each particle's triangle sits behind the vertices of the ones before.
        const uint32_t particlesDrawn = c.drawnVertices / uint32_t(c.vertices);
        ASSERT_EQ(data.meshes.totalIndexCount, 3 * particlesDrawn);
        uint16_t last[3];
        std::memcpy(last, m_Device.indexMemory.data() + data.indexByteOffset + 6 * (particlesDrawn - 1), sizeof(last));
        EXPECT_EQ(last[2], uint16_t((particlesDrawn - 1) * c.vertices + 2));

        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        queue.nodes[0].drawData = const_cast<ParticleRenderData*>(&data);
        const RenderNodeBatchEntry item{0, 0};
        ParticleSystemRenderer::DrawMeshParticles(queue, &item, 1, 0x19);
        ASSERT_EQ(m_Device.draws.size(), 1u);
        EXPECT_EQ(m_Device.draws[0][0].indexCount, 3 * particlesDrawn);
        EXPECT_EQ(m_Device.draws[0][0].vertexCount, c.drawnVertices);
    }
    GetGraphicsCaps().has32BitIndexBuffer = true;
}

TEST_F(ParticlePrepareTest, MeshParticlesTakeThirtyTwoBitIndicesWhenTheDeviceHasThem)
{
    ParticleSystemRenderer& renderer = MakeMeshRenderer(700, 100);
    Prepare(renderer);
    const ParticleRenderData& data = renderer.GetRenderData();
    EXPECT_EQ(data.meshes.totalVertexCount, 70000u);
    EXPECT_EQ(data.meshes.indexFormat, 1u);
    uint32_t last;
    std::memcpy(&last, m_Device.indexMemory.data() + data.indexByteOffset + 4 * (3 * 700 - 1), sizeof(last));
    EXPECT_EQ(last, 699u * 100 + 2);
}

TEST_F(ParticlePrepareTest, MeshesWithIndicesPastTheirVerticesAreNotDrawn)
{
    ParticleSystemRenderer& renderer = MakeMeshRenderer(3, 3);
    Mesh& mesh = *renderer.m_Mesh[0].Resolve();
    const uint32_t indices[3] = {0, 1, 7};
    mesh.GetSharedMeshData().m_IndexFormat = kMeshIndexFormat32;
    mesh.GetSharedMeshData().m_IndexBuffer.resize_uninitialized(sizeof(indices));
    std::memcpy(mesh.GetSharedMeshData().m_IndexBuffer.data(), indices, sizeof(indices));
    LogCapture log;
    Prepare(renderer);
    Prepare(renderer);
    EXPECT_EQ(renderer.GetRenderData().meshes.totalIndexCount, 0u);
    EXPECT_EQ(m_Device.schedules, 0);
    EXPECT_EQ(log.Count(), 1u); // once, not every frame
}

TEST_F(ParticlePrepareTest, TheRenderLoopBatchesParticleNodesWithEqualKeysIntoOneDraw)
{
    ParticleRenderData first;
    first.particleCount = 5;
    first.sharedQuads = 8;
    first.vertexStride = 36;
    first.vertexFormat = GetParticleVertexFormat(BuildParticleVertexStreamLayout(ParticleLayoutSettings()));
    ParticleRenderData second = first;
    second.particleCount = 3;
    second.vertexByteOffset = 36 * 32;
    ParticleSystemRenderer& renderer = MakeSystem(0);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(2);
    queue.nodes[0].drawData = &first;
    queue.nodes[1].drawData = &second;
    for (RenderNode& node : queue.nodes)
    {
        node.rendererData.m_RendererFlags = kRendererParticleSystem;
        SetRenderNodeEntryListCallback(node, ParticleSystemRenderer::DrawBillboardParticles, renderer.ComputeBatchKey(first, false));
        EXPECT_NE(GetRenderNodeDrawFlags(node) & kNodeDrawAllowsBatching, 0u);
    }
    InstanceEntry entries[2];
    entries[0].words[0] = 0, entries[0].words[1] = 0;
    entries[1].words[0] = 1, entries[1].words[1] = 0;
    DrawBatchDescriptor batch;
    batch.entries = entries;
    batch.drawCount = 2;
    batch.passState = 0x19;
    DrawRenderNodeBatch(m_Device, queue, batch);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].size(), 2u);
    EXPECT_EQ(m_Device.draws[0][1].baseVertex, 32);

    // Masked nodes and mesh nodes of another index size do not share a key.
    ParticleRenderData masked = first;
    masked.maskInteraction = 1;
    EXPECT_NE(renderer.ComputeBatchKey(masked, false), renderer.ComputeBatchKey(first, false));
    ParticleRenderData mesh16 = first, mesh32 = first;
    mesh16.renderMode = mesh32.renderMode = kParticleRenderMesh;
    mesh32.meshes.indexFormat = 1;
    EXPECT_NE(renderer.ComputeBatchKey(mesh16, true), renderer.ComputeBatchKey(mesh32, true));
    EXPECT_NE(renderer.ComputeBatchKey(mesh16, true), renderer.ComputeBatchKey(mesh16, false));
}

TEST_F(ParticlePrepareTest, InstancedMeshesDrawOncePerMeshFromTheStartOfTheirRun)
{
    ParticleSystemRenderer& renderer = MakeMeshRenderer(1, 3);
    Mesh* mesh = renderer.m_Mesh[0].Resolve();
    ParticleRenderData data;
    data.particleCount = 15;
    data.vertexStride = 16;
    data.renderMode = kParticleRenderMesh;
    data.meshes.proceduralInstancing = true;
    data.meshes.meshCount = 2;
    data.meshes.records[0].instanceCount = 10;
    data.meshes.records[1].instanceCount = 5;
    data.instancedMeshes[0] = data.instancedMeshes[1] = mesh;
    data.instanceBuffer = 7;
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    queue.nodes[0].drawData = &data;
    const RenderNodeBatchEntry item{0, 0};
    ParticleSystemRenderer::DrawMeshParticles(queue, &item, 1, 0x19);
    ASSERT_EQ(m_Device.meshDraws.size(), 2u);
    EXPECT_EQ(m_Device.baseInstances, (std::vector<float>{0.5f, 10.5f}));
    EXPECT_EQ(m_Device.meshDraws[0][0].reserved0, 10u);
    EXPECT_EQ(m_Device.meshDraws[1][0].reserved0, 5u);
    EXPECT_EQ(m_Device.meshDraws[1][0].reserved1, 10u);
    EXPECT_TRUE(m_Device.draws.empty()); // no chunk draw

    // Without its instance buffer the node draws nothing.
    data.instanceBuffer = 0;
    ParticleSystemRenderer::DrawMeshParticles(queue, &item, 1, 0x19);
    EXPECT_EQ(m_Device.meshDraws.size(), 2u);
}

TEST_F(ParticlePrepareTest, InstancedMeshDataCountsEachMeshAndKeepsABufferThatFits)
{
    const uint32_t shaderCaps = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps |= 1u << 14; // compute buffers
    GfxDevice* real = GetRealGfxDevice();
    SetRealGfxDevice(&m_Device);
    ParticleSystemRenderer& renderer = MakeMeshRenderer(12, 3);
    renderer.m_Mesh[1] = renderer.m_Mesh[0];
    renderer.UpdateCachedMeshes();
    EXPECT_FALSE(renderer.CanUseProceduralInstancing()); // no material with a procedural pass
    renderer.m_UseCustomVertexStreams = true;
    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::SheetFrame, kVertexStreamEnd};
    std::memcpy(renderer.m_VertexStreams, streams, sizeof(streams));
    renderer.UpdateVertexStreamLayout(true);
    const ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    ParticleMeshTable table;
    table.proceduralInstancing = true;
    ASSERT_TRUE(renderer.PrepareMeshRecords(table, system.GetParticles(), 12));
    ASSERT_EQ(table.meshCount, 2);
    uint16_t recordSize = 0;
    renderer.PrepareInstancedMeshData(table, system.GetParticles(), 12, 0, system.GetModules().uv, recordSize);
    EXPECT_EQ(table.records[0].instanceCount + table.records[1].instanceCount, 12u);
    EXPECT_EQ(table.instanceStride, 56u); // transform, colour, sheet frame
    EXPECT_EQ(recordSize, 4u);
    EXPECT_EQ(table.uvShift[0], 0.0f);
    EXPECT_EQ(table.uvShift[1], 1.0f);
    ComputeBuffer* buffer = renderer.GetInstanceBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetCount(), 32u);
    EXPECT_EQ(buffer->GetStride(), 56u);
    renderer.PrepareInstancedMeshData(table, system.GetParticles(), 12, 0, system.GetModules().uv, recordSize);
    EXPECT_EQ(renderer.GetInstanceBuffer(), buffer); // kept
    EXPECT_EQ(m_Device.graphicsJobEnds, 0);
    renderer.PrepareInstancedMeshData(table, system.GetParticles(), 40, 0, system.GetModules().uv, recordSize);
    EXPECT_EQ(renderer.GetInstanceBuffer()->GetCount(), 64u);
    // The old buffer went only once the device's jobs and its current fence were done.
    EXPECT_EQ(m_Device.graphicsJobEnds, 1);
    EXPECT_EQ(m_Device.fenceWaits.size(), 1u);
    for (int k = 0; k < table.meshCount; ++k)
        SharedGfxData::Release(table.records[k].meshData); // the records hold the meshes' geometry
    DestroyObjectHighLevel(&renderer.GetGameObject()); // releases the buffer while the device is there
    EXPECT_EQ(m_Device.graphicsJobEnds, 2);
    EXPECT_EQ(m_Device.fenceWaits.size(), 2u);
    m_GameObjects.pop_back();
    SetRealGfxDevice(real);
    GetGraphicsCaps().shaderCaps = shaderCaps;
}

// Instanced records are written by a compute-buffer job of the device, not while preparing; they
// reach the instance buffer when the job is ended, which the draw does first.
TEST_F(ParticlePrepareTest, InstancedRecordsAreWrittenByADeviceJobThatTheDrawEnds)
{
    const uint32_t shaderCaps = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps |= (1u << 14) | (1u << 11); // compute buffers, instancing
    ComputeInstancingCaps(GetGraphicsCaps(), kGfxRendererNull);
    GfxDevice* real = GetRealGfxDevice();
    SetRealGfxDevice(&m_Device);
    SerializedShader parsed;
    parsed.m_Name = "Test/ProceduralParticles";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    Shader& shader = Make<Shader>();
    *shader.GetParsedForm() = parsed;
    shader.Parse();
    shader.SelectSubShaders();
    const ShaderLabShader* runtime = shader.GetShaderLabShader();
    ASSERT_NE(runtime, nullptr);
    ASSERT_GE(runtime->activeSubShader, 0);
    runtime->subShaders[size_t(runtime->activeSubShader)]->passes[0]->hasProceduralInstancingVariant = true;
    Material* material = Material::CreateMaterial(&shader, 0);
    m_Objects.push_back(material);

    ParticleSystemRenderer& renderer = MakeMeshRenderer(12, 3);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    renderer.m_EnableGPUInstancing = true;
    ASSERT_TRUE(renderer.CanUseProceduralInstancing());
    Prepare(renderer);
    const ParticleRenderData& data = renderer.GetRenderData();
    ASSERT_NE(data.instanceBuffer, 0u);
    EXPECT_NE(data.instancingFence, -1);
    EXPECT_TRUE(m_Device.computeUploads.empty()) << "nothing written while preparing";
    const size_t bytes = size_t(12) * data.meshes.instanceStride;

    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    queue.nodes[0].drawData = &renderer.GetRenderData();
    const RenderNodeBatchEntry item{0, 0};
    ParticleSystemRenderer::DrawMeshParticles(queue, &item, 1, 0);
    EXPECT_EQ(m_Device.computeUploads, (std::vector<size_t>{bytes}));
    EXPECT_EQ(m_Device.meshDraws.size(), 1u);

    // The next preparation ends an undrawn job before it starts another.
    Prepare(renderer);
    Prepare(renderer);
    EXPECT_EQ(m_Device.computeUploads.size(), 2u);
    DestroyObjectHighLevel(&renderer.GetGameObject());
    m_GameObjects.pop_back();
    EXPECT_EQ(m_Device.computeUploads.size(), 3u) << "the buffer's last records land before it goes";
    SetRealGfxDevice(real);
    GetGraphicsCaps().shaderCaps = shaderCaps;
    ComputeInstancingCaps(GetGraphicsCaps(), kGfxRendererNull);
}

TEST_F(ParticlePrepareTest, AnUpdateFinishedByThePreparationBringsTheBoundsUpToDate)
{
    ParticleSystemRenderer& renderer = MakeSystem(1);
    ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    system.GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    GetRendererUpdateManager().UpdateKind(GetRendererScene(), kRendererParticleSystem);
    const AABB before = renderer.GetRendererData().worldBounds;
    system.GetState().boundsMin = Vector3f(4, 4, 4);
    system.GetState().boundsMax = Vector3f(6, 8, 6);
    renderer.MarkTransformDirty();

    // Nothing was pending: the bounds wait for the frame's renderer update.
    Prepare(renderer);
    ExpectBox(renderer.GetRendererData().worldBounds, before.GetCenter(), before.GetExtent());

    system.SetJobPending(JobFence(), 0.0f);
    Prepare(renderer);
    EXPECT_FALSE(system.IsJobPending());
    ExpectBox(renderer.GetRendererData().worldBounds, Vector3f(5, 6, 5), Vector3f(1, 2, 1));
}
TEST_F(ParticlePrepareTest, ChangingTheParticlesWaitsForTheGeometryJobsThatReadThem)
{
    ParticleSystemRenderer& renderer = MakeSystem(3);
    ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    system.GetModules().trail.enabled = true;
    GetParticleSystemManager().geometryFences.clear();
    Prepare(renderer);
    // The particle jobs' fence; trails without recorded points add none.
    ASSERT_EQ(GetParticleSystemManager().geometryFences.size(), 1u);
    EXPECT_EQ(GetParticleSystemManager().geometryFences[0], renderer.GetRenderData().geometryFence);
    system.SyncJobs(false);
    EXPECT_EQ(GetParticleSystemManager().geometryFences.size(), 1u);
    system.SyncJobs(true);
    EXPECT_TRUE(GetParticleSystemManager().geometryFences.empty());
}
} // namespace
