// A stored Mesh in the compressed form from outside: read in the binary form, which decompresses
// its CompressedMesh into vertices, indices and skin, then awoken and its geometry read back.
#include <cstdlib>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/ObjectBytes.h"
#include "fuzz/FuzzRenderAssets.h"

namespace
{
void RegisterMeshFuzzClasses()
{
    Mesh::RegisterClass("Core");
}

void WriteCompressedSeed(const char* name, Mesh& mesh, uint8_t compression)
{
    mesh.m_MeshCompression = compression;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(mesh, bytes, 0);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void WriteCompressedSeeds()
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 3}};
    mesh->SetPositions(positions, 4);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(0, kPrimitiveTriangles, indices, 6, true, 0);
    WriteCompressedSeed("positions", *mesh, 3);

    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0.6f, 0, 0.8f}};
    mesh->SetNormals(normals, 4);
    const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    mesh->SetTangents(tangents, 4);
    const float uv[12] = {0, 0, 1, 1, 2, 2, 3, 3, 0.5f, 4, 1, 2};
    mesh->SetUvChannel(0, uv, 2, 4);
    mesh->SetUvChannel(3, uv, 3, 4);
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    mesh->SetColorsFloat(colors, 4);
    const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                     {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}}, {}};
    mesh->SetBoneWeights(weights, 4);
    Matrix4x4f poses[4];
    mesh->SetBindPoses(poses, 4);
    WriteCompressedSeed("everything", *mesh, 1);

    mesh->SetIndexFormat(kMeshIndexFormat32);
    WriteCompressedSeed("indices32", *mesh, 2);
    DestroyObject(mesh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartRenderAssetFuzzing(&RegisterMeshFuzzClasses, &WriteCompressedSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    ReadObjectFromBytes(*mesh, bytes, 0);
    mesh->m_StreamData.path.clear();
    mesh->AwakeAfterLoad(kAwakeAfterLoad);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(-1, true, triangles);
    // A layout without its bytes (streamed data) has nothing to copy out.
    if (mesh->HasVertexData())
    {
        std::vector<float> values(size_t(mesh->GetVertexCount()) * 4);
        for (int channel = 0; channel < kMeshChannelBoneWeights; ++channel)
            mesh->CopyChannelToFloats(channel, values.data(), 4);
    }
    size_t skinCount = 0;
    mesh->GetBoneWeights(skinCount);
    mesh->GetCachedBoneBounds();
    DestroyAllObjects();
    return 0;
}
