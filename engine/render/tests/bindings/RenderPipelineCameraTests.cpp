// A frame with a custom render pipeline named by the graphics settings: the render manager hands the
// frame's cameras to the managed pipeline instead of rendering them with the built-in loop.
#include <string>
#include <vector>
#include "api/core/Material.h"
#include "api/core/Object.h"
#include "api/core/RenderPipelineManager.h"
#include "api/core/tests/RenderApiTestAssembly.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/tests/bindings/ViewBindingsTestSupport.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace pipeline_camera_tests
{
// A pipeline asset stored as an engine object, as the graphics settings reference one.
class StoredPipelineAsset final : public RederEngine::Object, public RederEngine::Experimental::Rendering::IPipelineAsset
{
    REDER_CLASS(StoredPipelineAsset, RederEngine::Object);
    void DestroyCreatedPipelines() override { RenderApiTests::Heard::calls.push_back("destroy pipelines"); }
    Ref<RederEngine::Experimental::Rendering::IPipeline> CreatePipeline() override
    {
        RenderApiTests::Heard::calls.push_back("create pipeline");
        return Ref<RederEngine::Experimental::Rendering::IPipeline>(New<RenderApiTests::TestPipeline>().Get());
    }
    Ref<RederEngine::Material> GetDefaultMaterial() { return defaultMaterial; }
    Ref<RederEngine::Material> defaultMaterial;
};

REDER_CLASS_BEGIN(StoredPipelineAsset, "PipelineCameraTests", "StoredPipelineAsset")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IPipelineAsset);
    REDER_FIELD(defaultMaterial);
    REDER_METHOD(GetDefaultMaterial);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterPipelineCameraTestAssembly)
    REDER_ASSEMBLY_CLASS(StoredPipelineAsset);
REDER_ASSEMBLY_END()
} // namespace pipeline_camera_tests

const ManagedAssemblyEntry kPipelineCameraTestAssembly = {"PipelineCameraTests.dll", &pipeline_camera_tests::RegisterPipelineCameraTestAssembly};

namespace
{
using RenderApiTests::Heard;

class RenderPipelineCameraTest : public ViewBindingsTest
{
protected:
    void SetUp() override
    {
        ViewBindingsTest::SetUp();
        Heard::calls.clear();
        m_Settings = NewObject<GraphicsSettings>();
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
        m_AssetObject = NewObject<Material>();
        m_Asset = static_cast<pipeline_camera_tests::StoredPipelineAsset*>(
            BindManagedObjectToNative(New<pipeline_camera_tests::StoredPipelineAsset>().Get(), m_AssetObject));
        m_Settings->SetCustomRenderPipeline(InstanceIDOfManagedObject(m_Asset));
    }
    void TearDown() override
    {
        RederEngine::Experimental::Rendering::RenderPipelineManager::CleanupRenderPipeline();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        DestroyObject(m_Settings);
        DestroyObject(m_AssetObject);
        ViewBindingsTest::TearDown();
    }

    GraphicsSettings* m_Settings = nullptr;
    Material* m_AssetObject = nullptr;
    pipeline_camera_tests::StoredPipelineAsset* m_Asset = nullptr;
};

TEST_F(RenderPipelineCameraTest, TheFramesCamerasGoToThePipelineNotTheBuiltinLoop)
{
    LogCapture quiet; // no blit shader is loaded here
    MakeCamera("Main");
    MakeCamera("Overlay", 1.0f);
    RenderFrame();
    // No off-screen camera: only the on-screen list reaches the pipeline, both cameras at once.
    EXPECT_EQ((std::vector<std::string>{"create pipeline", "render camera camera"}), Heard::calls);
    EXPECT_TRUE(CamerasWith("FireOnPreCull").empty()) << "the built-in loop culled a camera";

    // Another display: the pipeline still runs, with no camera.
    Heard::calls.clear();
    GetRenderManager().RenderCameras(1);
    EXPECT_EQ((std::vector<std::string>{"render"}), Heard::calls);

    // Without the asset the built-in loop renders the cameras again, and the old pipeline goes once.
    m_Settings->SetCustomRenderPipeline(0);
    Heard::calls.clear();
    RenderFrame();
    EXPECT_EQ((std::vector<std::string>{"destroy pipelines"}), Heard::calls);
    EXPECT_EQ((std::vector<std::string>{"Main", "Overlay"}), CamerasWith("FireOnPreCull"));
    Heard::calls.clear();
    RenderFrame();
    EXPECT_TRUE(Heard::calls.empty());
}

// Renderers without a material of their own take the pipeline asset's default material.
TEST_F(RenderPipelineCameraTest, ThePipelineAssetSuppliesTheRenderersDefaultMaterial)
{
    LogCapture quiet; // the built-in fallback's shader is not loaded here
    RegisterCameraModule();
    Material* supplied = NewObject<Material>();
    m_Asset->defaultMaterial = static_cast<RederEngine::Material*>(Managed(supplied));
    EXPECT_EQ(Material::GetDefaultRendererMaterial(), supplied);
    m_Asset->defaultMaterial = Ref<RederEngine::Material>();
    EXPECT_NE(Material::GetDefaultRendererMaterial(), supplied) << "an asset that gives none leaves the built-in one";
    DestroyObject(supplied);
}
} // namespace
