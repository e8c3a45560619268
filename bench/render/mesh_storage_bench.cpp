// Stored meshes: decompression of a 10,000-vertex compressed mesh (positions, normals, tangents,
// a UV set, colours, four-bone skin and indices) per iteration; and the load of 100 meshes whose
// vertex bytes are streamed from a resource file (in memory, read on the calling thread), timed
// from the first read queued to the last mesh's buffers installed, on the null device.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/mesh/CompressedMesh.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshAsyncUpload.h"
#include "engine/textures/AsyncUploadManager.h"

namespace
{
constexpr uint32_t kVertexCount = 10000;
constexpr int kStreamedMeshCount = 100;
constexpr const char* kResourcePath = "mem:/bench/meshes.resS";

void StartDevice()
{
    InitializeEngineRuntime();
    if (GetGfxDevice() == nullptr)
    {
        GfxDeviceNull* device = new GfxDeviceNull();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
    }
}

std::unique_ptr<Mesh> MakeMesh(uint32_t vertices, bool skinned)
{
    std::unique_ptr<Mesh> mesh(new Mesh(kMemGeometry));
    std::vector<Vector3f> positions(vertices), normals(vertices, Vector3f(0, 0, 1));
    std::vector<Vector4f> tangents(vertices, Vector4f(1, 0, 0, 1));
    std::vector<float> uvs(size_t(vertices) * 2);
    std::vector<ColorRGBA32> colors(vertices, ColorRGBA32(10, 20, 30, 255));
    std::vector<BoneWeights4> weights(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
    {
        positions[i] = Vector3f(float(i % 100), float(i / 100), float(i % 7));
        uvs[2 * i] = float(i % 100) / 100.0f;
        uvs[2 * i + 1] = float(i / 100) / 100.0f;
        weights[i] = BoneWeights4{{0.5f, 0.25f, 0.15f, 0.1f}, {int32_t(i % 4), 1, 2, 3}};
    }
    mesh->SetPositions(positions.data(), vertices);
    mesh->SetNormals(normals.data(), vertices);
    mesh->SetTangents(tangents.data(), vertices);
    mesh->SetUvChannel(0, uvs.data(), 2, vertices);
    mesh->SetColors32(colors.data(), vertices);
    if (skinned)
        mesh->SetBoneWeights(weights.data(), vertices);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i + 2 < vertices; ++i)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    mesh->SetIndices(0, kPrimitiveTriangles, indices.data(), indices.size(), false, 0);
    return mesh;
}

void BM_CompressedMeshDecompress(benchmark::State& state)
{
    StartDevice();
    std::unique_ptr<Mesh> source = MakeMesh(kVertexCount, true);
    CompressedMesh compressed;
    compressed.Compress(*source, 1);
    std::unique_ptr<Mesh> target(new Mesh(kMemGeometry));
    for (auto _ : state)
        benchmark::DoNotOptimize(compressed.Decompress(*target));
    state.counters["vertices_per_second"] = benchmark::Counter(double(kVertexCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompressedMeshDecompress)->Unit(benchmark::kMicrosecond);

class SynchronousReads : public AsyncUploadReadService
{
public:
    void Request(AsyncReadCommand* command) override
    {
        FileAccessor file;
        uint64_t read = 0;
        const bool ok = file.Open(command->path.c_str(), kFileRead, 0) && file.ReadAt(command->offset, command->size, command->buffer, read) &&
                        read == command->size;
        command->callback(command, ok ? kAsyncReadDone : kAsyncReadFailed);
    }
    void CloseFile(const char*) override {}
};

void BM_StreamedMeshLoad(benchmark::State& state)
{
    StartDevice();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    GetFileSystem()->AcquireMemoryFileSystem();
    CreateAsyncUploadManager();
    SynchronousReads reads;
    GetAsyncUploadManager().SetReadService(&reads);

    // Every mesh streams the same 1,000-vertex block from the file.
    std::unique_ptr<Mesh> source = MakeMesh(1000, false);
    const VertexData& data = source->GetSharedMeshData().m_VertexData;
    {
        FileAccessor file;
        uint64_t written = 0;
        file.Open(kResourcePath, kFileWrite, 0);
        file.Write(data.GetDataSize(), data.GetData(), written);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<Mesh>> meshes;
        for (int i = 0; i < kStreamedMeshCount; ++i)
        {
            std::unique_ptr<Mesh> mesh = MakeMesh(1000, false);
            mesh->GetSharedMeshData().m_VertexData.Deallocate();
            mesh->m_StreamData.size = uint32_t(data.GetDataSize());
            mesh->m_StreamData.path = kResourcePath;
            meshes.push_back(std::move(mesh));
        }
        state.ResumeTiming();
        for (std::unique_ptr<Mesh>& mesh : meshes)
            mesh->StartAsyncUpload();
        for (std::unique_ptr<Mesh>& mesh : meshes)
            mesh->CompleteAsyncUpload();
        state.PauseTiming();
        meshes.clear();
        state.ResumeTiming();
    }
    DestroyAsyncUploadManager();
    GetFileSystem()->ReleaseMemoryFileSystem();
}
BENCHMARK(BM_StreamedMeshLoad)->Unit(benchmark::kMillisecond);
} // namespace
