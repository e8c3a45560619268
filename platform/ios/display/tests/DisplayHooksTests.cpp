// Canvases on the displays the display manager knows: a canvas on an external screen is laid out
// and drawn at that screen's rendering size, one on a display the host lacks at the screen's.
#include <cmath>
#include <cstring>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/player/PlayerDisplays.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/ui/tests/CanvasTestSupport.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayHooks.h"
#include "platform/ios/display/DisplayManager.h"

namespace
{
// Surfaces without buffers: the manager's bookkeeping is all these tests need.
class BareSurfaceApi final : public DisplaySurfaceApi
{
public:
    RederDisplaySurfaceBase* CreateRecord() override { return new RederDisplaySurfaceBase(); }
    bool HasPresentableBuffer(const RederDisplaySurfaceBase& surface) override { return surface.screenWidth != 0; }
    void CreateSystemBuffer(RederDisplaySurfaceBase&) override {}
    void CreateTargetBuffers(RederDisplaySurfaceBase&) override {}
    void CreateDepthBuffer(RederDisplaySurfaceBase&) override {}
    void CreateEngineSurfaces(RederDisplaySurfaceBase&) override {}
    void PreparePresent(RederDisplaySurfaceBase&) override {}
    void Present(RederDisplaySurfaceBase&) override {}
    void ReleaseEngineSurfaces(RederDisplaySurfaceBase&) override {}
    void DestroyRecord(RederDisplaySurfaceBase* surface) override { delete surface; }
};

// The player loop's step of that name, as the loop runs it.
void RunStep(const char* name)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), name) == 0 && GetPlayerLoopStepTable().nativeSteps[step] != nullptr)
            GetPlayerLoopStepTable().nativeSteps[step]();
}

class DisplayHooksTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CreateRenderManager();
        ResetPlayerDisplays();
        PlayerHostHooks hooks{};
        InstallDisplayHooks(hooks);
        SetPlayerHostHooks(hooks);
        m_Material = &MakeMaterial();
    }
    void TearDown() override
    {
        UIScreenDisconnect(&m_External);
        UIScreenDisconnect(&m_Main);
        DisplayManager::Shutdown();
        ResetPlayerDisplays();
        SetPlayerHostHooks(PlayerHostHooks{});
        UI::GetCanvasHostHooks().displayRenderingSize = nullptr;
        SetDisplayRenderingSizeQuery(nullptr);
        CanvasTest::TearDown();
        DestroyRenderManager();
    }
    // The host's start: its main screen is connected before its display manager starts.
    void StartDisplays()
    {
        UIScreenConnect(&m_Main);
        DisplayManager::Initialize(&m_Main, apiOpenGLES3, &m_SurfaceApi).updateDisplayListCacheInReder();
    }
    UI::Canvas& OverlayOn(const char* name, int display)
    {
        UI::Canvas& canvas = MakeCanvas(name, UI::kRenderModeOverlay);
        canvas.SetTargetDisplay(display);
        MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 10, 10), *m_Material);
        return canvas;
    }
    static Vector2f LaidOutSize(UI::Canvas& canvas)
    {
        RunStep("EarlyUpdate/UpdateCanvasRectTransform");
        return canvas.GetGameObject().QueryComponent<UI::RectTransform>()->GetSizeDelta();
    }
    // The frame's overlay pass of one display, as the frame renderer calls it.
    std::vector<std::string> OverlayViewports(int display)
    {
        GetPlayerLoopFrameHooks().OnUpdateCanvases();
        m_Device.ClearTrace();
        CallDisplayOverlayHook(display);
        return m_Device.TraceOf({"SetViewport"});
    }

    UIScreen m_Main{800, 600};
    UIScreen m_External{1920, 1080};
    BareSurfaceApi m_SurfaceApi;
    Material* m_Material = nullptr;
};

TEST_F(DisplayHooksTest, ACanvasOnAConnectedScreenTakesThatScreensRenderingSize)
{
    StartDisplays();
    UI::Canvas& main = OverlayOn("Main", 0);
    UI::Canvas& external = OverlayOn("External", 1);
    EXPECT_EQ(LaidOutSize(external), Vector2f(800, 600)) << "one display: the screen's size";

    UIScreenConnect(&m_External);
    EXPECT_EQ(GetPlayerHostHooks().displayCount(), 2);
    EXPECT_EQ(LaidOutSize(external), Vector2f(1920, 1080));
    EXPECT_EQ(LaidOutSize(main), Vector2f(800, 600));
    // The screen manager answers the second display from its record too (the immediate-mode GUI
    // and the splash screen draw by it).
    const ScreenRect rect = GetScreenManagerPtr()->GetDisplayRect(1);
    EXPECT_EQ(rect.width, 1920.0f);
    EXPECT_EQ(rect.height, 1080.0f);
    EXPECT_EQ(GetScreenManagerPtr()->GetDisplayRect(3).width, 0.0f) << "no such display";
    EXPECT_EQ(OverlayViewports(1), std::vector<std::string>{"SetViewport((0,0,1920,1080))"});
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffers"}).size(), 1u) << "only the external screen's canvas";
    // Its projection spans the external screen.
    EXPECT_FLOAT_EQ(m_Device.GetProjectionMatrix().Get(0, 0), 2.0f / 1920.0f);
    EXPECT_FLOAT_EQ(std::fabs(m_Device.GetProjectionMatrix().Get(1, 1)), 2.0f / 1080.0f);

    UIScreenDisconnect(&m_External);
    EXPECT_EQ(LaidOutSize(external), Vector2f(800, 600)) << "its screen has gone";
}

TEST_F(DisplayHooksTest, WithoutAnExternalScreenEveryDisplayIsTheScreensSize)
{
    // The null device starts no display manager: still one display.
    EXPECT_EQ(GetPlayerHostHooks().displayCount(), 1);
    UI::Canvas& canvas = OverlayOn("Second", 2);
    EXPECT_EQ(LaidOutSize(canvas), Vector2f(800, 600));

    StartDisplays();
    EXPECT_EQ(GetPlayerHostHooks().displayCount(), 1);
    EXPECT_EQ(LaidOutSize(canvas), Vector2f(800, 600));
    EXPECT_EQ(OverlayViewports(2), std::vector<std::string>{"SetViewport((0,0,800,600))"});
}
} // namespace
