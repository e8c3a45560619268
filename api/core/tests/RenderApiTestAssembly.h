// Script classes of the render wrappers' tests ("RenderApiTests.dll"): a pipeline asset, its
// pipeline and a reflection system that record what the engine's hooks ask of them.
#pragma once
#include <string>
#include <vector>
#include "api/core/RenderPipelineManager.h"
#include "api/core/RuntimeReflectionSystem.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RenderApiTests
{
struct Heard
{
    static inline std::vector<std::string> calls;
};

class TestPipeline final : public System::Object, public RederEngine::Experimental::Rendering::IPipeline
{
    REDER_CLASS(TestPipeline, System::Object);
    bool get_disposed() override { return disposed; }
    void Render(RederEngine::Experimental::Rendering::ScriptableRenderContext, Ref<System::Array<RederEngine::Camera>> cameras) override;
    bool disposed;
};

class TestPipelineAsset final : public System::Object, public RederEngine::Experimental::Rendering::IPipelineAsset
{
    REDER_CLASS(TestPipelineAsset, System::Object);
    void DestroyCreatedPipelines() override { Heard::calls.push_back("destroy pipelines"); }
    Ref<RederEngine::Experimental::Rendering::IPipeline> CreatePipeline() override;
    Ref<TestPipeline> made;
};

class TestReflectionSystem final : public System::Object, public RederEngine::Experimental::Rendering::IRuntimeReflectionSystem
{
    REDER_CLASS(TestReflectionSystem, System::Object);
    bool TickRealtimeProbes() override { return true; }
    void Dispose() override { ++disposals; }
    int32_t disposals;
};
} // namespace RenderApiTests

void RegisterRenderApiTestAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kRenderApiTestAssembly = {"RenderApiTests.dll", &RegisterRenderApiTestAssembly};
