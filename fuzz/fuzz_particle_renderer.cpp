// A particle renderer's stored form from outside: read into a new renderer (binary form for an even
// first byte; for an odd one the type-tree form, whose root version the next two bits pick: 6, 3, 2
// or 1, so the old-version conversions run), checked as after a load, then its settings used: the
// vertex-stream layout and records, the billboards of a few particles and their draw order.
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleSorting.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/mesh/Mesh.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzStoredObject.h"
#include "fuzz/FuzzSupport.h"

namespace
{
TypeTree g_Trees[4];
const int16_t kTreeVersions[4] = {6, 3, 2, 1};
constexpr uint32_t kParticles = 5;

void RegisterParticleRendererFuzzClasses()
{
    Renderer::RegisterClass("Core");
    Mesh::RegisterClass("Core");
    ParticleSystemRenderer::RegisterClass("ParticleSystem");
}

void WriteParticleRendererSeeds()
{
    ParticleSystemRenderer* renderer = NewObject<ParticleSystemRenderer>();
    renderer->ResetToDefaults();
    WriteObjectFuzzSeed("defaults-binary", 0, *renderer);
    WriteObjectFuzzSeed("defaults-tree", 1, *renderer);
    WriteObjectFuzzSeed("defaults-tree-version-2", 5, *renderer);
    renderer->m_RenderMode = kParticleRenderStretch;
    renderer->m_SortMode = kParticleSortByDistance;
    renderer->m_Pivot = Vector3f(0.5f, 1.0f, 0.0f);
    renderer->m_Flip = Vector3f(0.5f, 1.0f, 0.0f);
    renderer->m_UseCustomVertexStreams = true;
    const uint8_t streams[] = {0, 3, 4, 5, 10, 13, 21, 23, 34, 40, 44, kVertexStreamEnd};
    std::memcpy(renderer->m_VertexStreams, streams, sizeof(streams));
    WriteObjectFuzzSeed("custom-binary", 0, *renderer);
    WriteObjectFuzzSeed("custom-tree-version-3", 3, *renderer);
    DestroyObject(renderer);
}

void UseRenderer(ParticleSystemRenderer& renderer)
{
    renderer.CheckConsistency();
    renderer.UpdateVertexStreamLayout(true);
    const ParticleVertexStreamLayout& layout = renderer.GetVertexStreamLayout();

    ParticleSystemParticles particles(kMemParticles);
    particles.Resize(kParticles);
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            particles.position[axis][i] = float(i) - float(axis);
            particles.velocity[axis][i] = float(axis);
            particles.animatedVelocity[axis][i] = 0.0f;
        }
        particles.rotation[2][i] = float(i);
        particles.size[0][i] = 1.0f + float(i);
        particles.agePercent[i] = 20.0f * float(i);
        particles.invStartLifetime[i] = 0.5f;
        particles.randomSeed[i] = i * 77u;
    }
    std::vector<uint8_t> records(size_t(layout.recordSize) * 8);
    StreamSlotTable table;
    ParticleStreamSource source;
    source.count = kParticles;
    source.sizeX = particles.size[0].data();
    source.agePercent = particles.agePercent.data();
    source.randomSeed = particles.randomSeed.data();
    FillCustomStreamRecords(layout.streams, records.data(), layout.recordSize, source, table, false);

    ParticleSortInput sort;
    sort.count = kParticles;
    sort.positionX = particles.position[0].data();
    sort.positionY = particles.position[1].data();
    sort.positionZ = particles.position[2].data();
    sort.agePercent = particles.agePercent.data();
    sort.inverseStartLifetime = particles.invStartLifetime.data();
    ParticleSortPair order[8];
    SortParticles(sort, renderer.m_SortMode, order);

    ParticleViewBlock view;
    view.flags |= kParticleViewFlipActive | kParticleViewSheetActive | (1u << kParticleViewUVChannelShift);
    view.maxOffset = renderer.m_MaxParticleSize;
    BillboardSettings settings;
    settings.renderMode = uint16_t(renderer.m_RenderMode % 4);
    settings.renderAlignment = renderer.m_RenderAlignment;
    settings.pivot = renderer.m_Pivot;
    settings.flip = renderer.m_Flip;
    settings.allowRoll = renderer.m_AllowRoll;
    settings.lengthScale = renderer.m_LengthScale;
    settings.velocityScale = renderer.m_VelocityScale;
    BillboardInput input;
    input.particles = &particles;
    input.count = kParticles;
    input.sortOrder = renderer.m_SortMode >= 1 && renderer.m_SortMode <= 3 ? order : nullptr;
    BillboardVertex vertices[32];
    GenerateBillboardGeometry(vertices, view, settings, input);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterParticleRendererFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteParticleRendererSeeds();
        std::exit(0);
    }
    BuildFuzzTypeTrees<ParticleSystemRenderer>(g_Trees, kTreeVersions);
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    ParticleSystemRenderer* renderer = ReadFuzzStoredObject<ParticleSystemRenderer>(data, size, g_Trees);
    UseRenderer(*renderer);
    DestroyAllObjects();
    return 0;
}
