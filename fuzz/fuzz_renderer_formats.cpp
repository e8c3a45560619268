// Renderer records from outside: a mesh or sprite renderer's stored bytes read, repaired and woken
// as after a load, then its bounds computed and its render node filled. The first byte picks the
// class (even MeshRenderer, odd SpriteRenderer), the rest is its input.
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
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
// Every mesh ID resolves to one mesh of three sub-meshes, every sprite ID to one sprite.
class FuzzMesh : public MeshRendererMeshSource
{
public:
    InstanceID GetMeshInstanceID() const override { return 7; }
    AABB GetLocalBounds() const override { return AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
    int GetSubMeshCount() const override { return 3; }
    AABB GetSubMeshBounds(int index) const override { return AABB(Vector3f(float(index), 0, 0), Vector3f(1, 1, 1)); }
    uint64_t GetGeometryID() const override { return 7; }
    bool HasPendingDeviceChanges() const override { return false; }
    void CreateGPUBuffersIfDirty() override {}
    void* FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource*) override { return allocator.Reserve(16); }
    void AddUser(MeshRenderer&) override {}
    void RemoveUser(MeshRenderer&) override {}
};

class FuzzSprite : public SpriteRendererSpriteSource
{
public:
    FuzzSprite()
    {
        renderData.settingsRaw = kSpriteUsableWithoutTexture;
        renderData.subMeshCount = 1;
        renderData.vertexCount = 4;
        renderData.indexCount = 6;
    }
    InstanceID GetSpriteInstanceID() const override { return 8; }
    Vector2f GetRectSize() const override { return Vector2f(32, 16); }
    Vector4f GetBorder() const override { return Vector4f(2, 2, 2, 2); }
    Vector2f GetPivot() const override { return Vector2f(0.5f, 0.5f); }
    float GetPixelsPerUnit() const override { return 100.0f; }
    AABB GetBounds(bool, bool) const override { return AABB(Vector3f(0, 0, 0), Vector3f(0.16f, 0.08f, 0)); }
    SpriteRendererRenderData& GetRenderData() override { return renderData; }
    bool PrepareRenderData() override
    {
        renderData.Upload();
        return true;
    }
    bool IsRenderDataReady() const override { return true; }
    void AddUser(SpriteRenderer&) override {}
    void RemoveUser(SpriteRenderer&) override {}

    SpriteRendererRenderData renderData;
};

FuzzMesh s_Mesh;
FuzzSprite s_Sprite;

void RegisterRendererFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Renderer::RegisterClass("Core");
    MeshRenderer::RegisterClass("Core");
    SpriteRenderer::RegisterClass("Core");
}

void WriteRendererFormatSeeds()
{
    MeshRenderer* mesh = NewObject<MeshRenderer>();
    mesh->SetMaterialCount(2);
    mesh->SetStaticBatchInfo(1, 2);
    mesh->SetSortingOrder(4);
    WriteObjectFuzzSeed("mesh-renderer", 0, *mesh);
    SpriteRenderer* sprite = NewObject<SpriteRenderer>();
    sprite->SetSprite(8);
    sprite->SetDrawMode(kSpriteDrawModeTiled);
    WriteObjectFuzzSeed("sprite-renderer", 1, *sprite);
    DestroyObject(sprite);
    DestroyObject(mesh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterRendererFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    SetMeshRendererMeshResolver([](InstanceID) -> MeshRendererMeshSource* { return &s_Mesh; });
    SetSpriteRendererSpriteResolver([](InstanceID) -> SpriteRendererSpriteSource* { return &s_Sprite; });
    if (FuzzSeedFolder() != nullptr)
    {
        WriteRendererFormatSeeds();
        std::exit(0);
    }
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
    Renderer* renderer = (data[0] & 1) == 0 ? static_cast<Renderer*>(NewObject<MeshRenderer>()) : static_cast<Renderer*>(NewObject<SpriteRenderer>());
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        renderer->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    renderer->CheckConsistency();
    renderer->AwakeAfterLoad(kAwakeAfterLoad);
    if (MeshRenderer* mesh = ObjectCast<MeshRenderer>(renderer))
    {
        mesh->SetSharedMesh(7);
        mesh->UpdateLocalBounds();
    }
    else if (SpriteRenderer* sprite = ObjectCast<SpriteRenderer>(renderer))
    {
        sprite->SetSprite(8);
        sprite->GetSpriteBounds(sprite->GetDrawMode());
    }
    {
        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        PagedBuffer allocator(queue.pages);
        RenderNodeFillContext context;
        context.allocator = &allocator;
        renderer->FillRenderNode(queue, context);
    }
    DestroyAllObjects();
    return 0;
}
