// Line and trail renderer records from outside: the stored bytes read, checked and woken as after a
// load, then strips counted, built in geometry jobs on the null device and a render node filled.
// The first byte picks the class (bit 0: trail) and, for trails, how many points are recorded.
#include <cstdlib>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
GfxDeviceNull* s_Device = nullptr;

void RegisterStripFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Renderer::RegisterClass("Core");
    LineRenderer::RegisterClass("Core");
    TrailRenderer::RegisterClass("Core");
}

void WriteStripFuzzSeeds()
{
    LineRenderer* line = NewObject<LineRenderer>();
    line->ResetToDefaults();
    line->SetPositionCount(3);
    line->SetPosition(2, Vector3f(1, 2, 3));
    line->SetLoop(true);
    line->GetWritableParameters().numCornerVertices = 3;
    WriteObjectFuzzSeed("line-renderer", 0x00, *line);
    DestroyObject(line);
    TrailRenderer* trail = NewObject<TrailRenderer>();
    trail->ResetToDefaults();
    trail->GetWritableParameters().numCapVertices = 2;
    WriteObjectFuzzSeed("trail-renderer", 0x07, *trail);
    DestroyObject(trail);
}

template<class T>
T* ReadStored(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    T* renderer = NewObject<T>();
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    renderer->BinaryRead(transfer);
    transfer.GetReader().End();
    renderer->CheckConsistency();
    renderer->AwakeAfterLoad(kAwakeAfterLoad);
    return renderer;
}

template<class T>
void DrawOnce(T& renderer, bool shadowPass)
{
    BaseRenderer* list[1] = {&renderer};
    RendererUpdateCameraData camera;
    camera.isShadowView = shadowPass ? 1 : 0;
    renderer.QueueUpdate();
    T::PrepareGeometry(list, 1, camera);
    s_Device->EndAllGeometryJobs();
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    PagedBuffer allocator(queue.pages);
    RenderNodeFillContext context;
    context.allocator = &allocator;
    renderer.FillRenderNode(queue, context);
    RecycleTransientGeometryBuffers(*s_Device);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterStripFuzzClasses);
    static GfxDeviceNull device;
    s_Device = &device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteStripFuzzSeeds();
        std::exit(0);
    }
    Renderer::GetIdentityTransform();
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    if ((data[0] & 1) == 0)
    {
        LineRenderer* line = ReadStored<LineRenderer>(data + 1, size - 1);
        DrawOnce(*line, false);
        DrawOnce(*line, true);
        DestroyObjectHighLevel(line);
    }
    else
    {
        TrailRenderer* trail = ReadStored<TrailRenderer>(data + 1, size - 1);
        const int points = data[0] >> 1;
        for (int i = 0; i < points; ++i)
            trail->AddPointIfFarEnough(Vector3f(float(i), float(i & 3), 0.0f), float(i) * 0.01f);
        trail->RemoveExpiredPoints(false, float(points) * 0.01f);
        DrawOnce(*trail, false);
        DestroyObjectHighLevel(trail);
    }
    DestroyAllObjects();
    return 0;
}
