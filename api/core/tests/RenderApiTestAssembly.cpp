#include "api/core/tests/RenderApiTestAssembly.h"

#include "engine/scripting/runtime/ManagedNew.h"

namespace RenderApiTests
{
void TestPipeline::Render(RederEngine::Experimental::Rendering::ScriptableRenderContext, Ref<System::Array<RederEngine::Camera>> cameras)
{
    std::string line = "render";
    for (int32_t i = 0; i < cameras->get_Length(); ++i)
        line += (*cameras)[i].Get() ? " camera" : " null";
    Heard::calls.push_back(line);
}

Ref<RederEngine::Experimental::Rendering::IPipeline> TestPipelineAsset::CreatePipeline()
{
    Heard::calls.push_back("create pipeline");
    made = New<TestPipeline>();
    return Ref<RederEngine::Experimental::Rendering::IPipeline>(made.Get());
}

REDER_CLASS_BEGIN(TestPipeline, "RenderApiTests", "TestPipeline")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IPipeline);
    REDER_FIELD(disposed);
REDER_CLASS_END()
REDER_CLASS_BEGIN(TestPipelineAsset, "RenderApiTests", "TestPipelineAsset")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IPipelineAsset);
    REDER_FIELD(made);
REDER_CLASS_END()
REDER_CLASS_BEGIN(TestReflectionSystem, "RenderApiTests", "TestReflectionSystem")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IRuntimeReflectionSystem);
    REDER_FIELD(disposals);
REDER_CLASS_END()
} // namespace RenderApiTests

REDER_ASSEMBLY_BEGIN(RegisterRenderApiTestAssembly)
    REDER_ASSEMBLY_CLASS(RenderApiTests::TestPipeline);
    REDER_ASSEMBLY_CLASS(RenderApiTests::TestPipelineAsset);
    REDER_ASSEMBLY_CLASS(RenderApiTests::TestReflectionSystem);
REDER_ASSEMBLY_END()
