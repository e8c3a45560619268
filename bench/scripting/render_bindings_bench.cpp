// Render-area internal calls as a managed wrapper makes them (resolved once, then one indirect
// call), in nanoseconds per call: a sprite renderer's colour, a renderer's sorting order, and a
// mesh's positions set from a managed array of 1,024 Vector3.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "bench/scripting/RenderScriptingBench.h"
#include "api/core/CoreModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/player/PlayerClasses.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/MeshABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture2D.h"

namespace
{
SpriteRenderer* s_Renderer = nullptr;
Mesh* s_Mesh = nullptr;

void StartEngine()
{
    StartRenderScriptingBench([] {
        RegisterMeshInternalCalls();
        RegisterRendererInternalCalls();
        RegisterSpriteRendererInternalCalls();
    });
    s_Renderer = CreateGameObject("Bench", {"Transform", "SpriteRenderer"})->QueryComponent<SpriteRenderer>();
    s_Mesh = NewObject<Mesh>(kMemGeometry);
    s_Mesh->ResetToDefaults();
    s_Mesh->AwakeAfterLoad(kAwakeAfterCreation);
}

void ReportNanosecondsPerCall(benchmark::State& state)
{
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpriteRendererSetColor(benchmark::State& state)
{
    System::Object* renderer = GetOrCreateManagedObject(s_Renderer);
    icall::ColorABI color{0.5f, 0.25f, 1.0f, 1.0f};
    for (auto _ : state)
    {
        InternalCall<icall::SpriteRenderer_set_color_Injected>()(renderer, &color);
        color.r += 1.0f / 1024.0f;
        benchmark::ClobberMemory();
    }
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_SpriteRendererSetColor);

void BM_RendererSetSortingOrder(benchmark::State& state)
{
    System::Object* renderer = GetOrCreateManagedObject(s_Renderer);
    int32_t order = 0;
    for (auto _ : state)
    {
        // Alternating values: an unchanged order returns early.
        InternalCall<icall::Renderer_set_sortingOrder>()(renderer, order);
        order ^= 1;
    }
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_RendererSetSortingOrder);

void BM_MeshSetPositions1024(benchmark::State& state)
{
    System::Object* mesh = GetOrCreateManagedObject(s_Mesh);
    std::vector<Vector3f> positions(1024);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = Vector3f(float(i), 0.0f, 0.0f);
    System::ArrayBase* values = NewManagedArray(FindCoreModuleClass("RederEngine", "Vector3"), uint32_t(positions.size()));
    std::memcpy(ManagedArrayElementAddress(values, 0, sizeof(Vector3f)), positions.data(), positions.size() * sizeof(Vector3f));
    for (auto _ : state)
        InternalCall<icall::Mesh_SetArrayForChannelImpl>()(mesh, 0, 0, 3, values, 1024);
    ReportNanosecondsPerCall(state);
}
BENCHMARK(BM_MeshSetPositions1024);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
