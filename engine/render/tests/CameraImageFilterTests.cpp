#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
struct CameraFilterCall
{
    bool opaque;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<CameraFilterCall> s_CameraFilterCalls;

void OpaqueFilter(Reder::Component*, RenderTexture* source, RenderTexture* destination)
{
    s_CameraFilterCalls.push_back({true, source, destination});
}
void FinalFilter(Reder::Component*, RenderTexture* source, RenderTexture* destination)
{
    s_CameraFilterCalls.push_back({false, source, destination});
}

class CameraImageFilterTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        s_CameraFilterCalls.clear();
        // Screen-sized temporaries take the camera's size.
        GetRenderTargetCameraHooks().getCameraPixelRect = [](float rect[4]) {
            rect[0] = rect[1] = 0.0f;
            rect[2] = 1000.0f;
            rect[3] = 500.0f;
            return true;
        };
    }
    void TearDown() override
    {
        CleanupBlitMaterials();
        RenderTexture::SetActive(nullptr);
        GetRenderTargetCameraHooks().getCameraPixelRect = nullptr;
        CameraRenderTest::TearDown();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
    }
    bool m_OwnsPool = false;
};

TEST_F(CameraImageFilterTest, ACameraWithFiltersRendersIntoItsStackTargetAndFiltersIntoTheBackBuffer)
{
    Camera& camera = MakeCamera("Main");
    EXPECT_FALSE(camera.HasImageFilters());
    camera.AddImageFilter({&camera, OpaqueFilter, false, kImageFilterOpaque});
    camera.AddImageFilter({&camera, FinalFilter, false, kImageFilterAfterEverything});
    ASSERT_TRUE(camera.HasImageFilters());

    camera.StandaloneRender(0, nullptr, core::string());
    ASSERT_EQ(s_CameraFilterCalls.size(), 2u);
    // The opaque filter works on the intermediate (through a temporary copied back); the final one
    // resolves the intermediate to the screen.
    EXPECT_TRUE(s_CameraFilterCalls[0].opaque);
    ASSERT_NE(s_CameraFilterCalls[0].source, nullptr);
    EXPECT_NE(s_CameraFilterCalls[0].destination, nullptr);
    EXPECT_NE(s_CameraFilterCalls[0].destination, s_CameraFilterCalls[0].source);
    EXPECT_FALSE(s_CameraFilterCalls[1].opaque);
    EXPECT_EQ(s_CameraFilterCalls[1].source, s_CameraFilterCalls[0].source);
    EXPECT_EQ(s_CameraFilterCalls[1].destination, nullptr);
    EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);

    // Without filters the camera draws straight into its target again.
    camera.RemoveImageFilter(&camera, OpaqueFilter);
    camera.RemoveImageFilter(&camera, FinalFilter);
    EXPECT_FALSE(camera.HasImageFilters());
    s_CameraFilterCalls.clear();
    camera.StandaloneRender(0, nullptr, core::string());
    EXPECT_TRUE(s_CameraFilterCalls.empty());
}
} // namespace

namespace
{
RectInt s_ViewportAtPostRender;
RenderTexture* s_TargetAtPostRender = nullptr;

// A camera on the right half of the screen draws into the whole of its intermediate texture.
TEST_F(CameraImageFilterTest, APartialViewportFillsTheWholeIntermediate)
{
    Camera& camera = MakeCamera("Main");
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    camera.AddImageFilter({&camera, FinalFilter, false, kImageFilterAfterEverything});
    GetCameraRenderHooks().afterRender = [](Camera& drawn) {
        s_ViewportAtPostRender = GetGfxDevice()->GetViewport();
        s_TargetAtPostRender = drawn.GetCurrentTargetTexture();
    };
    camera.StandaloneRender(0, nullptr, core::string());
    GetCameraRenderHooks().afterRender = nullptr;

    ASSERT_NE(s_TargetAtPostRender, nullptr);
    EXPECT_EQ(s_TargetAtPostRender, s_CameraFilterCalls.at(0).source);
    const RectInt whole{0, 0, s_TargetAtPostRender->GetScaledWidth(), s_TargetAtPostRender->GetScaledHeight()};
    EXPECT_EQ(s_ViewportAtPostRender, whole);
    EXPECT_NE(camera.GetPixelRectInt(true).x, 0);
}

TEST_F(CameraImageFilterTest, AStackedCameraThatDoesNotClearStartsItsIntermediateWithTheTarget)
{
    ScriptMapper* mapper = NewObject<ScriptMapper>();
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    struct Case
    {
        int clearFlags;
        size_t grabs;
        size_t depthClears;
    };
    // Depth-only (which clears depth itself) and no clear copy the back buffer into a temporary
    // and blit it into the intermediate; clearing nothing also clears depth and stencil of the
    // copy. A camera that clears colour needs no copy.
    const Case cases[] = {{3, 1, 1}, {4, 1, 1}, {2, 0, 0}};
    Camera& camera = MakeCamera("Main");
    camera.AddImageFilter({&camera, FinalFilter, false, kImageFilterAfterEverything});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clearFlags);
        camera.SetClearFlags(c.clearFlags);
        m_Device.ClearTrace();
        LogCapture log;
        camera.StandaloneRender(0, nullptr, core::string());
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(c.grabs, m_Device.TraceOf({"GrabIntoRenderTexture"}).size());
        size_t depthClears = 0;
        for (const std::string& clear : m_Device.TraceOf({"Clear"}))
            depthClears += clear.find("Clear(6") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.depthClears, depthClears);
    }
    // The copy's temporaries were made on this test's device: none may outlive it in the pool.
    GetRenderBufferManager().Clear();
    CleanupBlitMaterials();
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
    DestroyObject(mapper);
}
} // namespace
