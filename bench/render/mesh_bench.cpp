// Meshes: SetPositions + RecalculateBounds + upload of a 10,000-vertex mesh per iteration (argument:
// 0 static buffers, recreated each time; 1 after MarkDynamic, updated in place), on the null device;
// and vertex declaration lookups of a shared vertex format (counter: lookups per second).
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshVertexFormat.h"

namespace
{
constexpr uint32_t kMeshVertexCount = 10000;

GfxDevice& MeshBenchDevice()
{
    InitializeEngineRuntime();
    if (GetGfxDevice() == nullptr)
    {
        GfxDeviceNull* device = new GfxDeviceNull();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
    }
    return *GetGfxDevice();
}

void BM_MeshSetPositionsBoundsUpload(benchmark::State& state)
{
    MeshBenchDevice();
    std::unique_ptr<Mesh> mesh(new Mesh(kMemGeometry));
    std::vector<Vector3f> positions(kMeshVertexCount);
    for (uint32_t i = 0; i < kMeshVertexCount; ++i)
        positions[i] = Vector3f(float(i % 100), float(i / 100), 0.0f);
    std::vector<Vector3f> normals(kMeshVertexCount, Vector3f(0, 0, 1));
    mesh->SetPositions(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    if (state.range(0) != 0)
        mesh->MarkDynamic();
    mesh->UploadMeshData();
    float z = 0.0f;
    for (auto _ : state)
    {
        z += 0.001f;
        positions[0].z = z;
        mesh->SetPositions(positions.data(), positions.size());
        mesh->RecalculateBounds();
        mesh->UploadMeshData();
        benchmark::DoNotOptimize(mesh->GetLocalAABB());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshVertexCount);
}
BENCHMARK(BM_MeshSetPositionsBoundsUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeshVertexDeclarationLookup(benchmark::State& state)
{
    GfxDevice& device = MeshBenchDevice();
    ChannelInfoArray layout{};
    layout[kMeshChannelPosition] = {0, 0, kVertexFmtFloat32, 3};
    layout[kMeshChannelNormal] = {0, 12, kVertexFmtFloat32, 3};
    layout[kMeshChannelUV0] = {0, 24, kVertexFmtFloat32, 2};
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(layout);
    // What shaders typically ask for: with and without tangents, colours, second UVs and skin.
    const uint32_t requests[6] = {0x13, 0x17, 0x1B, 0x33, 0x11, 0x3013};
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(format->GetVertexDeclaration(device, requests[i], nullptr));
        i = i == 5 ? 0 : i + 1;
    }
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeshVertexDeclarationLookup);
} // namespace
