// Scripts' meshes and renderers through the managed wrappers, in nanoseconds: a 1,024-vertex
// mesh rebuilt every frame from reused lists (SetVertices, SetUVs, SetTriangles,
// RecalculateBounds), and one SpriteRenderer.color set.
#include <benchmark/benchmark.h>
#include "bench/scripting/RenderScriptingBench.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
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
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture2D.h"

namespace
{
SpriteRenderer* s_Renderer = nullptr;

void StartEngine()
{
    StartRenderScriptingBench([] {
        RegisterMeshInternalCalls();
        RegisterRendererInternalCalls();
        RegisterSpriteRendererInternalCalls();
        RegisterNoAllocHelpersInternalCalls();
        RegisterDebugInternalCalls();
        RegisterObjectInternalCalls();
    });
    s_Renderer = CreateGameObject("Bench", {"Transform", "SpriteRenderer"})->QueryComponent<SpriteRenderer>();
}

void BM_MeshRebuild1024FromReusedLists(benchmark::State& state)
{
    namespace api = RederEngine;
    Ref<api::Mesh> mesh = New<api::Mesh>();
    Ref<System::Collections::Generic::List<api::Vector3>> positions = New<System::Collections::Generic::List<api::Vector3>>(1024);
    Ref<System::Collections::Generic::List<api::Vector2>> uvs = New<System::Collections::Generic::List<api::Vector2>>(1024);
    Ref<System::Collections::Generic::List<int32_t>> triangles = New<System::Collections::Generic::List<int32_t>>(1022 * 3);
    for (int32_t i = 0; i < 1024; ++i)
    {
        positions->Add(api::Vector3{float(i % 32), float(i / 32), 0});
        uvs->Add(api::Vector2{float(i % 32) / 31, float(i / 32) / 31});
    }
    for (int32_t i = 0; i < 1022; ++i)
    {
        triangles->Add(i);
        triangles->Add(i + 1);
        triangles->Add(i + 2);
    }
    for (auto _ : state)
    {
        mesh->SetVertices(positions);
        mesh->SetUVs(0, uvs);
        mesh->SetTriangles(triangles, 0);
        mesh->RecalculateBounds();
    }
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeshRebuild1024FromReusedLists);

void BM_SpriteRendererColorSet(benchmark::State& state)
{
    namespace api = RederEngine;
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(GetOrCreateManagedObject(s_Renderer));
    api::Color color{0.5f, 0.25f, 1.0f, 1.0f};
    for (auto _ : state)
    {
        renderer->set_color(color);
        color.r += 1.0f / 1024.0f;
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpriteRendererColorSet);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
