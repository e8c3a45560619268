// Material and property-block calls as scripts make them: through the managed wrappers into the
// registered bodies, in nanoseconds per call. Scripts that set properties every frame keep the IDs.
#include <benchmark/benchmark.h>
#include <iterator>
#include "bench/scripting/RenderScriptingBench.h"
#include "api/core/CoreModule.h"
#include "api/core/Material.h"
#include "api/core/Shader.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/materials/Material.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/player/PlayerClasses.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture2D.h"

namespace
{
// Held by strong handles: the collector runs while the benchmarks allocate.
Rooted<RederEngine::Material> s_Material;
Rooted<RederEngine::MaterialPropertyBlock> s_Block;

void StartEngine()
{
    StartRenderScriptingBench([] {
        RegisterMaterialInternalCalls();
        RegisterMaterialPropertyBlockInternalCalls();
        RegisterShaderInternalCalls();
    });

    Shader* shader = NewObject<Shader>();
    shader->SetName("Bench/Lit");
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    Ref<RederEngine::Shader> managedShader(static_cast<RederEngine::Shader*>(GetOrCreateManagedObject(shader)));
    Ref<RederEngine::Material> material(static_cast<RederEngine::Material*>(AllocateManagedObject(RederEngine::Material::ClassOf())));
    material->ctor(managedShader);
    s_Material = material;
    s_Block = New<RederEngine::MaterialPropertyBlock>();
}

void ReportNanosecondsPerCall(benchmark::State& state)
{
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MaterialSetFloatById(benchmark::State& state)
{
    const int32_t id = RederEngine::Shader::PropertyToID(Str("_Glossiness"));
    float value = 0.0f;
    for (auto _ : state)
    {
        s_Material->SetFloat(id, value);
        value += 1.0f / 1024.0f;
    }
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_MaterialSetFloatById);

void BM_MaterialSetColorById(benchmark::State& state)
{
    const int32_t id = RederEngine::Shader::PropertyToID(Str("_Color"));
    RederEngine::Color color{0.5f, 0.25f, 1.0f, 1.0f};
    for (auto _ : state)
    {
        s_Material->SetColor(id, color);
        color.r += 1.0f / 1024.0f;
    }
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_MaterialSetColorById);

void BM_PropertyBlockSetFloat(benchmark::State& state)
{
    const int32_t id = RederEngine::Shader::PropertyToID(Str("_Glossiness"));
    float value = 0.0f;
    for (auto _ : state)
    {
        s_Block->SetFloat(id, value);
        value += 1.0f / 1024.0f;
    }
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_PropertyBlockSetFloat);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
