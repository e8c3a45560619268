// A four-cascade directional shadow over 2,000 mesh casters drawn for real on the null device:
// preparation (job included), the pooled "Shadowmap" texture and, per cascade, the casters'
// keys sorted and submitted with their shadow-caster pass through the draw batcher.
// Argument: main job-queue workers.
#include <benchmark/benchmark.h>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ShadowMapDevice.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"

namespace
{
void DrawNothing(const RenderNodeQueue&, uint32_t, uint32_t, int) {}

Shader* MakeCasterShader()
{
    SerializedShader parsed;
    parsed.m_Name = "Bench/Caster";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = g_ShaderTagShadowCaster;
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    Shader* shader = NewObject<Shader>();
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return shader;
}

void BM_ShadowMapOnDevice4Cascades2000Casters(benchmark::State& state)
{
    static bool started = false;
    if (!started)
    {
        StartRenderBenchEngine([] {
            Texture::RegisterClass("Textures");
            RenderTexture::RegisterClass("Textures");
        });
        CreateRenderBufferManager();
        CreateGlobalShaderState();
        started = true;
    }
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    Shader* shader = MakeCasterShader();
    SetErrorShader(shader);
    RenderNodeMaterial slot{Material::CreateMaterial(shader, 0)->AcquireSharedMaterialData(), -1};

    ShadowCullData cull;
    Matrix4x4f projection, inverseProjection;
    projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    Matrix4x4f::Invert(projection, inverseProjection);
    cull.cameraToWorld.SetTranslate(Vector3f(0, 2, 0));
    cull.clipToWorld = cull.cameraToWorld * inverseProjection;
    Matrix4x4f::Invert(cull.clipToWorld, cull.worldToClip);
    cull.viewportWidth = 1920.0f;
    cull.viewportHeight = 1080.0f;
    cull.cameraNear = 0.3f;
    cull.cameraFar = 1000.0f;
    LightData* light = new LightData();
    light->type = kLightDirectional;
    light->shadowType = 2;
    const Vector3f forward = Normalize(Vector3f(0.2f, -1.0f, -0.3f)), right = Normalize(Cross(Vector3f(0, 1, 0), forward));
    light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);

    RenderNodeQueue casters;
    for (int i = 0; i < 2000; ++i)
    {
        RenderNode& node = casters.nodes.emplace_back();
        node.rendererData.flags = kRendererMesh | (1u << kRendererCastShadowsShift);
        node.worldBounds = AABB(Vector3f(float(i % 40) * 3.0f - 60.0f, 1.0f, -float(i / 40) * 2.4f), Vector3f(0.5f, 1, 0.5f));
        node.materialCount = 1;
        node.materials = &slot;
        node.drawCallback = DrawNothing;
    }
    casters.preparedCount = uint32_t(casters.nodes.size());

    ShadowMapRequest request;
    request.cullData = &cull;
    request.light = light;
    request.shadowRangeStart = 0.3f;
    request.receiverBounds = MinMaxAABB(Vector3f(-60, -1, -120), Vector3f(60, 1, 0));
    request.receiverBoxes.push_back(AABB(Vector3f(0, 0, -60), Vector3f(60, 1, 60)));
    request.casterNodes = &casters;
    ShaderPassContext context;
    ShadowRenderCaps caps;
    caps.rendererKind = GetGfxDevice()->GetRenderer();
    int64_t draws = 0;
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = PrepareShadowMaps(request);
        RenderTexture* map = RenderShadowMapTexture(*header, caps, context, true);
        RenderTexture::SetBackBufferActive();
        if (map != nullptr)
            GetRenderBufferManager().GetTextures().Release(map);
        draws += GetGfxDevice()->GetFrameStats().shadowCasters;
        GetGfxDevice()->GetFrameStats().shadowCasters = 0;
        header->Release();
    }
    state.counters["casterDrawsPerFrame"] = double(draws) / double(std::max<int64_t>(state.iterations(), 1));
    casters.nodes.clear();
    slot.sharedData->Release();
    light->Release();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ShadowMapOnDevice4Cascades2000Casters)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
