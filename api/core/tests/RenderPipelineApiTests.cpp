#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/RenderPipelineManager.h"
#include "api/core/RuntimeReflectionSystem.h"
#include "api/core/SupportedRenderingFeatures.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "api/core/tests/RenderApiTestAssembly.h"
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;
using namespace RederEngine::Experimental::Rendering;
using RenderApiTests::Heard;

namespace
{
// The frame's cameras of the render context the tests hand out.
struct ContextSide
{
    static inline int32_t cameraCount = 2;
    static inline int cameraQueries = 0;
    static inline bool builtinAnswer = false;
};
int s_FakeContext;

class RenderPipelineApi : public testing::Test
{
protected:
    void SetUp() override
    {
        Heard::calls.clear();
        ContextSide::cameraCount = 2;
        ContextSide::cameraQueries = 0;
        EnterInternalCall<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected::Function>(
            icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected::kName, [](const icall::ScriptableRenderContextABI* context) {
                EXPECT_EQ(&s_FakeContext, context->context);
                ++ContextSide::cameraQueries;
                return ContextSide::cameraCount;
            });
        EnterInternalCall<icall::ScriptableRenderContext_GetCamera_Internal_Injected::Function>(
            icall::ScriptableRenderContext_GetCamera_Internal_Injected::kName, [](const icall::ScriptableRenderContextABI*, int32_t) -> System::Object* {
                ++ContextSide::cameraQueries;
                return AllocateManagedObject(Camera::ClassOf());
            });
        EnterInternalCall<icall::BuiltinRuntimeReflectionSystem_BuiltinUpdate::Function>(icall::BuiltinRuntimeReflectionSystem_BuiltinUpdate::kName,
                                                                                        [] { return ContextSide::builtinAnswer; });
    }
    void TearDown() override
    {
        RenderPipelineManager::CleanupRenderPipeline();
        SupportedRenderingFeatures::set_active(New<SupportedRenderingFeatures>());
    }
};

TEST_F(RenderPipelineApi, FeatureQueriesFollowTheActiveRecord)
{
    struct Case
    {
        int32_t defaults, mixedModes, bakeTypes;
        const char* query;
        int32_t argument;
        int32_t expected;
    };
    const Case cases[] = {
        {4, 7, 7, "fallback", 0, 2},     {0, 2, 7, "fallback", 0, 1},     {2, 4, 7, "fallback", 0, 2}, // default not supported: best supported
        {0, 0, 7, "fallback", 0, 0},     {0, 0, 7, "bake", 1, 0},         {0, 7, 5, "bake", 1, 0},     // mixed needs baked
        {0, 7, 7, "bake", 1, 1},         {0, 7, 2, "bake", 4, 0},         {0, 7, 7, "mixed", 3, 0},
        {0, 2, 7, "mixed", 1, 1},        {0, 2, 6, "mixed", 1, 0}, // mixed bake type unsupported
    };
    for (const Case& c : cases)
    {
        Ref<SupportedRenderingFeatures> record = New<SupportedRenderingFeatures>();
        record->m_DefaultMixedLightingModes = c.defaults;
        record->m_SupportedMixedLightingModes = c.mixedModes;
        record->m_SupportedLightmapBakeTypes = c.bakeTypes;
        SupportedRenderingFeatures::set_active(record);
        int32_t answer = -1;
        bool supported = true;
        if (std::string(c.query) == "fallback")
            SupportedRenderingFeatures::FallbackMixedLightingModeByRef(&answer);
        else if (std::string(c.query) == "bake")
            SupportedRenderingFeatures::IsLightmapBakeTypeSupportedByRef(c.argument, &supported), answer = supported;
        else
            SupportedRenderingFeatures::IsMixedLightingModeSupportedByRef(c.argument, &supported), answer = supported;
        EXPECT_EQ(c.expected, answer) << c.query << " " << c.argument << " with defaults " << c.defaults << ", modes " << c.mixedModes << ", bake types "
                                      << c.bakeTypes;
    }
    SupportedRenderingFeatures::set_active(nullptr);
    EXPECT_EQ(7, SupportedRenderingFeatures::get_active()->get_supportedLightmapBakeTypes()) << "a default record when none is set";
}

TEST_F(RenderPipelineApi, WithoutAPipelineTheRenderLoopTouchesNoCamera)
{
    RenderPipelineManager::DoRenderLoop_Internal(nullptr, &s_FakeContext);
    EXPECT_EQ(0, ContextSide::cameraQueries);
    EXPECT_EQ(nullptr, RenderPipelineManager::get_currentPipeline().Get());
}

TEST_F(RenderPipelineApi, AnAssetMakesItsPipelineOnceAndHandsItTheFramesCameras)
{
    Ref<RenderApiTests::TestPipelineAsset> asset = New<RenderApiTests::TestPipelineAsset>();
    RenderPipelineManager::DoRenderLoop_Internal(asset, &s_FakeContext);
    RenderPipelineManager::DoRenderLoop_Internal(asset, &s_FakeContext);
    EXPECT_EQ((std::vector<std::string>{"create pipeline", "render camera camera", "render camera camera"}), Heard::calls);
    Ref<System::Array<Camera>> cameras = StaticsOf<RenderPipelineManager>().s_Cameras;
    ASSERT_EQ(2, cameras->get_Length());
    EXPECT_EQ(nullptr, (*cameras)[0].Get()) << "cleared after the frame";

    asset->made->disposed = true;
    ContextSide::cameraCount = 1;
    Heard::calls.clear();
    RenderPipelineManager::DoRenderLoop_Internal(asset, &s_FakeContext);
    EXPECT_EQ((std::vector<std::string>{"create pipeline", "render camera"}), Heard::calls) << "a disposed pipeline is made again";

    Ref<SupportedRenderingFeatures> features = SupportedRenderingFeatures::get_active();
    Heard::calls.clear();
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ((std::vector<std::string>{"destroy pipelines"}), Heard::calls);
    EXPECT_NE(features.Get(), SupportedRenderingFeatures::get_active().Get()) << "the feature record is reset";
    EXPECT_EQ(nullptr, RenderPipelineManager::get_currentPipeline().Get());
}

TEST_F(RenderPipelineApi, AContextWithoutAddressRaises)
{
    ScriptableRenderContext context{nullptr};
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { context.GetNumberOfCameras(); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { context.GetCamera(0); }));
    EXPECT_EQ(0, ContextSide::cameraQueries);
}

TEST_F(RenderPipelineApi, TheReflectionSystemSetterDisposesOnlyAReplacedImplementation)
{
    Ref<ScriptableRuntimeReflectionSystemWrapper> wrapper = ScriptableRuntimeReflectionSystemSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance();
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(nullptr);
    bool ticked = true;
    wrapper->Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(&ticked);
    EXPECT_FALSE(ticked) << "no implementation";

    Ref<RenderApiTests::TestReflectionSystem> first = New<RenderApiTests::TestReflectionSystem>();
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(first);
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(first);
    EXPECT_EQ(0, first->disposals) << "the same one";

    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(
        BuiltinRuntimeReflectionSystem::Internal_BuiltinRuntimeReflectionSystem_New());
    EXPECT_EQ(1, first->disposals);
    for (bool answer : {true, false})
    {
        ContextSide::builtinAnswer = answer;
        wrapper->Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(&ticked);
        EXPECT_EQ(answer, ticked) << "the built-in update's result";
    }
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(nullptr);
}

// A script's `system as IDisposable`: the reflection-system interface brings the disposable one,
// for the built-in system and for a script's own that names only the reflection-system interface.
TEST_F(RenderPipelineApi, AReflectionSystemIsDisposable)
{
    Ref<System::Object> systems[] = {BuiltinRuntimeReflectionSystem::Internal_BuiltinRuntimeReflectionSystem_New(),
                                     New<RenderApiTests::TestReflectionSystem>()};
    for (const Ref<System::Object>& system : systems)
    {
        EXPECT_TRUE(ManagedObjectIsInstanceOf(system.Get(), System::IDisposable::ClassOf()));
        Ref<System::IDisposable> disposable = As<System::IDisposable>(system);
        ASSERT_NE(nullptr, disposable.Get());
        disposable->Dispose();
    }
    EXPECT_EQ(1, static_cast<RenderApiTests::TestReflectionSystem*>(systems[1].Get())->disposals);
}
} // namespace
