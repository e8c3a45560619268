// RederEngine.Screen, Cursor, Display and Graphics calls through the runtime's table: answers from
// the screen manager, the resolutions array and its missing class, the cursor lock as stored, the
// display manager's handles (foreign ones act as null) and the blit's required material.
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/tests/bindings/ViewBindingsTestSupport.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/GraphicsABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/render/bindings/ScreenBindings.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayManager.h"

namespace
{
class TestScreen final : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 640; }
    int32_t GetHeight() const override { return 360; }
    float GetDPI() const override { return 326.0f; }
    void ApplyCursorLock(int32_t mode) override { applied.push_back(mode); }
    std::vector<int32_t> applied;
};

class ScreenBindingsTest : public ViewBindingsTest
{
protected:
    void SetUp() override
    {
        ViewBindingsTest::SetUp();
        DestroyScreenManager();   // the camera fixture's screen
        SetScreenManagerFactory([]() -> ScreenManager* { return new TestScreen(); });
        CreateScreenManager();
    }
    void TearDown() override
    {
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        ViewBindingsTest::TearDown();
    }
    static TestScreen& Screen() { return *static_cast<TestScreen*>(GetScreenManagerPtr()); }
};

// The records a surface made for a display.
class SizedSurfaceApi final : public DisplaySurfaceApi
{
public:
    RederDisplaySurfaceBase* CreateRecord() override { return new RederDisplaySurfaceBase(); }
    bool HasPresentableBuffer(const RederDisplaySurfaceBase&) override { return true; }
    void CreateSystemBuffer(RederDisplaySurfaceBase&) override {}
    void CreateTargetBuffers(RederDisplaySurfaceBase&) override {}
    void CreateDepthBuffer(RederDisplaySurfaceBase&) override {}
    void CreateEngineSurfaces(RederDisplaySurfaceBase&) override {}
    void PreparePresent(RederDisplaySurfaceBase&) override {}
    void Present(RederDisplaySurfaceBase&) override {}
    void ReleaseEngineSurfaces(RederDisplaySurfaceBase&) override {}
    void DestroyRecord(RederDisplaySurfaceBase* surface) override { delete surface; }
};

TEST_F(ScreenBindingsTest, ScreenCallsAnswerFromTheScreenManager)
{
    EXPECT_EQ(Body<icall::Screen_get_width>()(), 640);
    EXPECT_EQ(Body<icall::Screen_get_height>()(), 360);
    EXPECT_FLOAT_EQ(Body<icall::Screen_get_dpi>()(), 326.0f);
    EXPECT_FALSE(Screen().HasPendingResolution());
    Body<icall::Screen_SetResolution>()(320, 180, 1, 60);
    EXPECT_TRUE(Screen().HasPendingResolution());
}

TEST_F(ScreenBindingsTest, ResolutionsAreANewArrayAndNeedTheirClass)
{
    System::Object* none = Body<icall::Screen_get_resolutions>()();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ManagedArrayLength(ManagedObjectAsArray(none)), 0u);

    ManagedClass* resolution = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", "Resolution");
    dynamic_array<ScreenResolution> modes(kMemTempAlloc);
    modes.push_back({1920, 1080, 60});
    modes.push_back({1280, 720, 30});
    System::ArrayBase* array = ResolutionArrayToManaged(modes, resolution);
    ASSERT_EQ(ManagedArrayLength(array), 2u);
    const int32_t* words = static_cast<const int32_t*>(ManagedArrayElementAddress(array, 0, 12));
    EXPECT_EQ(std::vector<int32_t>(words, words + 6), (std::vector<int32_t>{1920, 1080, 60, 1280, 720, 30}));

    EXPECT_EQ(ThrownText([&] { ResolutionArrayToManaged(modes, nullptr); }),
              "System.ArgumentException: Cannot unmarshal. No scripting class type for element!");
}

TEST_F(ScreenBindingsTest, TheLockStateIsWhatTheScriptSetWhateverThePlatformApplied)
{
    Body<icall::Cursor_set_lockState>()(1);
    EXPECT_EQ(Body<icall::Cursor_get_lockState>()(), 1);
    EXPECT_EQ(Screen().applied, (std::vector<int32_t>{1}));
    Body<icall::Cursor_set_lockState>()(1);
    EXPECT_EQ(Screen().applied, (std::vector<int32_t>{1})); // unchanged: not applied again

    Screen().SetCursorLockSuspended(false, kCursorSuppressedByPause);
    Body<icall::Cursor_set_lockState>()(2);
    EXPECT_EQ(Body<icall::Cursor_get_lockState>()(), 2);
    EXPECT_EQ(Screen().GetAppliedCursorLock(), 0);

    Body<icall::Cursor_set_visible>()(false);
    EXPECT_TRUE(Screen().GetShowCursor());
}

TEST_F(ScreenBindingsTest, DisplayCallsAnswerOnlyForDisplaysTheManagerHolds)
{
    UIScreen mainScreen{1125, 2436};
    UIScreen foreign{10, 20};
    SizedSurfaceApi surfaces;
    DisplayManager::Initialize(&mainScreen, apiOpenGLES3, &surfaces);

    int32_t width = -7, height = -7;
    for (void* handle : {static_cast<void*>(&foreign), static_cast<void*>(nullptr)})
    {
        Body<icall::Display_GetSystemExtImpl>()(handle, &width, &height);
        Body<icall::Display_GetRenderingExtImpl>()(handle, &width, &height);
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -7);
    }
    Body<icall::Display_GetSystemExtImpl>()(&mainScreen, &width, &height);
    EXPECT_EQ(width, 1125);
    EXPECT_EQ(height, 2436);
    DisplayManager::Shutdown();

    int32_t rx = 5, ry = 5;
    EXPECT_EQ(Body<icall::Display_RelativeMouseAtImpl>()(300, 400, &rx, &ry), 0);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
}

TEST_F(ScreenBindingsTest, BlitNeedsALiveMaterialAndDrawsAreCappedAt1023)
{
    EXPECT_EQ(Body<icall::Graphics_Internal_GetMaxDrawMeshInstanceCount>()(), 1023);
    // Draw arguments are not checked here: a draw without a mesh queues nothing.
    const icall::Matrix4x4ABI identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    EXPECT_EQ(ThrownText([&] {
                  Body<icall::Graphics_Internal_DrawMesh_Injected>()(nullptr, 0, &identity, nullptr, 0, nullptr, nullptr, 1, true, nullptr, 1, nullptr);
              }),
              "");
    const std::string thrown = ThrownText([] { Body<icall::Graphics_Internal_BlitMaterial>()(nullptr, nullptr, nullptr, 0, true); });
    EXPECT_EQ(thrown.rfind("System.ArgumentNullException: ", 0), 0u) << thrown;
    EXPECT_NE(thrown.find("mat"), std::string::npos) << thrown;

    Material* material = Material::CreateMaterial(ShaderWithPasses("Blit", 1), 0);
    System::Object* managed = Managed(material);
    DestroyObject(material);
    EXPECT_EQ(ThrownText([&] { Body<icall::Graphics_Internal_BlitMaterial>()(nullptr, nullptr, managed, 0, true); }), thrown);
}

}  // namespace
