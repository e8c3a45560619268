// Skinned mesh renderer records from outside: the stored bytes read and woken as after a load,
// then weights read and written, bounds computed, skinned on the CPU and a render node filled.
// The first byte picks the mesh put under it afterwards (bit 0: a skinned mesh, bit 1: a mesh with
// blend shapes and no bones, neither: the stored reference) and the weight index written (high bits).
#include <cstdlib>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
Mesh* s_SkinnedMesh = nullptr;
Mesh* s_ShapedMesh = nullptr;

void RegisterSkinnedFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Mesh::RegisterClass("Core");
    Renderer::RegisterClass("Core");
    SkinnedMeshRenderer::RegisterClass("Core");
}

Mesh* MakeMesh(bool bones, int shapes)
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetPositions(positions, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
    if (bones)
    {
        BoneWeights4 weights[3];
        for (BoneWeights4& w : weights)
            w = BoneWeights4{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}};
        mesh->SetBoneWeights(weights, 3);
        Matrix4x4f poses[2];
        mesh->SetBindPoses(poses, 2);
        mesh->m_BoneNameHashes = {1u, 2u};
    }
    for (int i = 0; i < shapes; ++i)
        mesh->GetBlendShapeDataForWrite().channels.push_back(MeshBlendShapeChannel{});
    return mesh;
}

void WriteSkinnedFuzzSeed()
{
    SkinnedMeshRenderer* renderer = NewObject<SkinnedMeshRenderer>();
    renderer->SetMesh(s_SkinnedMesh);
    renderer->SetQuality(2);
    renderer->SetBlendShapeWeight(1, 0.5f);
    renderer->SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    WriteObjectFuzzSeed("skinned-mesh-renderer", 0x21, *renderer);
    DestroyObject(renderer);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterSkinnedFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    s_SkinnedMesh = MakeMesh(true, 2);
    s_ShapedMesh = MakeMesh(false, 3);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSkinnedFuzzSeed();
        std::exit(0);
    }
    // The batched renderers' identity transform lives for the whole process, as in the player.
    Renderer::GetIdentityTransform();
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    SkinnedMeshRenderer* renderer = NewObject<SkinnedMeshRenderer>();
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        renderer->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    renderer->CheckConsistency();
    renderer->AwakeAfterLoad(kAwakeAfterLoad);
    if ((data[0] & 1) != 0)
        renderer->SetMesh(s_SkinnedMesh);
    else if ((data[0] & 2) != 0)
        renderer->SetMesh(s_ShapedMesh);
    const int stored = int(renderer->GetBlendShapeWeights().size());
    for (int i = -1; i <= stored + 1; ++i)
        renderer->GetBlendShapeWeight(i);
    renderer->SetBlendShapeWeight(int(data[0] >> 2) - 1, 0.25f);
    renderer->GetBonesPerVertex();
    renderer->GetActiveBlendShapeCount();
    renderer->UpdateTransformInfo();
    renderer->BindToAnimator();
    {
        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        PagedBuffer allocator(queue.pages);
        RenderNodeFillContext context;
        context.allocator = &allocator;
        if (renderer->FillRenderNode(queue, context) != ~0u && queue.nodes[0].cleanupCallback != nullptr)
            queue.nodes[0].cleanupCallback(queue, 0);
    }
    // Detached first: the stored GameObject reference may name one that outlives the input.
    DestroyObjectHighLevel(renderer);
    DestroyAllObjects();
    return 0;
}
