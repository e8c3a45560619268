#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/ParticleBillboards.h"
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

    std::vector<uint8_t> vertexMemory, indexMemory;
    int schedules = 0;
    int jobCount = 0;
};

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

TEST_F(ParticlePrepareTest, RenderersWithoutParticlesOrInModeNoneAddNoJob)
{
    ParticleSystemRenderer& empty = MakeSystem(0);
    ParticleSystemRenderer& none = MakeSystem(4);
    none.m_RenderMode = kParticleRenderNone;
    BaseRenderer* list[] = {&empty, &none};
    ParticleSystemRenderer::PrepareGeometry(list, 2, RendererUpdateCameraData());
    EXPECT_EQ(m_Device.schedules, 0);
    EXPECT_EQ(none.GetRenderData().particleCount, 0u);
}
} // namespace
