// A stored Mesh from outside: read in the binary form, then awoken (uploaded to a null device) and
// used as renderers and scripts use it: triangles, bounds, normals, bone boxes, draw buffers, a mesh
// renderer's node and a change of its positions.
#include <cstdlib>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/serialize/ObjectBytes.h"
#include "fuzz/FuzzRenderAssets.h"

namespace
{
void RegisterMeshFuzzClasses()
{
    Mesh::RegisterClass("Core");
}

void WriteMeshSeed(const char* name, Mesh& mesh)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(mesh, bytes, 0);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void WriteMeshSeeds()
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    mesh->SetName("Seed");
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}};
    mesh->SetPositions(positions, 5);
    WriteMeshSeed("positions", *mesh);

    const ColorRGBA32 colors[5] = {};
    mesh->SetColors32(colors, 5);
    mesh->SetSubMeshCount(2, false);
    const uint32_t strip[5] = {0, 1, 2, 3, 4};
    const uint32_t quad[4] = {0, 1, 3, 2};
    mesh->SetIndices(0, kPrimitiveTriangleStrip, strip, 5, true, 0);
    mesh->SetIndices(1, kPrimitiveQuads, quad, 4, true, 1);
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 1, 0);
    delta.index = 4;
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name = "Shape";
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    Matrix4x4f poses[2];
    mesh->SetBindPoses(poses, 2);
    const BoneWeights4 weights[5] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {}, {}, {}};
    mesh->SetBoneWeights(weights, 5);
    WriteMeshSeed("skinned", *mesh);

    mesh->SetIndexFormat(kMeshIndexFormat32);
    mesh->SetIndices(0, kPrimitiveTriangles, strip, 3, true, 2);
    WriteMeshSeed("indices32", *mesh);
    DestroyObject(mesh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartRenderAssetFuzzing(&RegisterMeshFuzzClasses, &WriteMeshSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    ReadObjectFromBytes(*mesh, bytes, 0);
    // A layout without its bytes (streamed data) is only drawn, never re-laid out: that would
    // allocate the whole unchecked vertex count.
    const bool hasBytes = mesh->GetVertexCount() == 0 || mesh->HasVertexData();
    mesh->m_StreamData.path.clear();
    mesh->AwakeAfterLoad(kAwakeAfterLoad);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(-1, true, triangles);
    for (int s = 0; s < mesh->GetSubMeshCount() && s < 8; ++s)
        mesh->GetIndices(s, true, triangles);
    mesh->GetCachedBoneBounds();
    {
        MeshRenderingData node(*mesh, nullptr, nullptr, nullptr);
        MeshBuffers buffers;
        MeshDrawRange range;
        node.GetDrawBuffers(buffers, 0x1F, 0, range);
    }
    {
        // A mesh renderer's node: filled, drawn for every sub-mesh, released.
        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        PagedBuffer allocator(queue.pages);
        queue.nodes[0].drawData = mesh->FillRenderData(allocator, nullptr);
        for (int s = 0; s < mesh->GetSubMeshCount() && s < 8; ++s)
            GetMeshRendererNodeCallbacks().draw(queue, 0, 0, s);
        GetMeshRendererNodeCallbacks().cleanup(queue, 0);
    }
    if (hasBytes && mesh->m_IsReadable)
    {
        mesh->RecalculateBounds();
        mesh->RecalculateNormals();
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->CopyPositionsTo(positions.data());
        if (!positions.empty())
            mesh->SetPositions(positions.data(), positions.size() - 1);
        mesh->MarkDynamic();
        mesh->UploadMeshData();
    }
    DestroyAllObjects();
    return 0;
}
