#include <map>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
constexpr int kStackTestARGB32Graphics = 8;
constexpr int kStackTestDepth24Graphics = 92;
} // namespace

class CameraStackTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.hasMultiSample = true;
        caps.formatCaps[kStackTestARGB32Graphics] = ~0u;
        caps.formatCaps[kStackTestDepth24Graphics] = ~0u;
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerQualitySettings, nullptr);
        CameraRenderTest::TearDown();
        DestroyRenderBufferManager();
        DestroyRenderSurfaceRegistry();
        ResetGraphicsCaps();
    }
    void SetAntiAliasing(int value)
    {
        if (m_Quality == nullptr)
        {
            m_Quality = Track(NewObject<QualitySettings>());
            m_Quality->ResetToDefaults();
            SetGameManagerByIndex(kManagerQualitySettings, m_Quality);
        }
        m_Quality->GetLevel(m_Quality->GetCurrentIndex()).antiAliasing = value;
    }
    QualitySettings* m_Quality = nullptr;
};

TEST_F(CameraStackTest, QualityAntiAliasingIsClampedToOneThroughEight)
{
    const int cases[][2] = {{16, 8}, {0, 1}, {4, 4}, {-3, 1}};
    for (const auto& c : cases)
    {
        SetAntiAliasing(c[0]);
        EXPECT_EQ(GetQualityAntiAliasing(), c[1]) << c[0];
    }
    GetGraphicsCaps().hasMultiSample = false;
    SetAntiAliasing(4);
    EXPECT_EQ(GetQualityAntiAliasing(), 1);
}

TEST_F(CameraStackTest, ConsecutiveCamerasWithEqualTargetsShareAStackInOrder)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    Camera& third = MakeCamera("Third");
    Camera& fourth = MakeCamera("Fourth");
    third.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    dynamic_array<Camera*> cameras;
    for (Camera* camera : {&first, &second, &third, &fourth})
        cameras.push_back(camera);
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(cameras, stacks);
    ASSERT_EQ(stacks.size(), 3u);
    ASSERT_EQ(stacks[0].cameras.size(), 2u);
    EXPECT_EQ(stacks[0].cameras[0], first.GetInstanceID());
    EXPECT_EQ(stacks[0].cameras[1], second.GetInstanceID());
    EXPECT_EQ(stacks[1].cameras[0], third.GetInstanceID());
    EXPECT_EQ(stacks[2].cameras[0], fourth.GetInstanceID());
}

TEST_F(CameraStackTest, AForwardScreenCameraWithoutEffectsDrawsToTheBackBufferWithoutAnIntermediate)
{
    Camera& camera = MakeCamera("Main");
    CameraStackRenderingStateScope scope(camera);
    CameraStackRenderingState& state = *GetCurrentCameraStackState();
    EXPECT_EQ(state.targetType, kStackTargetBackBuffer);
    EXPECT_EQ(state.GetOrCreateCurrentTarget(), nullptr);
    EXPECT_EQ(state.GetTarget(true), nullptr);
    EXPECT_TRUE(state.IsLastCamera());

    CameraStackFlags flags;
    CameraTargetDescriptor descriptor;
    const struct
    {
        bool intermediate, hdr, deferred, dynamicResolution;
    } intermediates[] = {{true, false, false, false}, {false, true, false, false}, {false, false, true, false}, {false, false, false, true}};
    for (const auto& c : intermediates)
    {
        flags.needsIntermediate = c.intermediate;
        flags.hdr = c.hdr;
        flags.deferred = c.deferred;
        flags.dynamicResolution = c.dynamicResolution;
        EXPECT_EQ(ChooseCameraStackTargetType(flags, descriptor, true), kStackTargetIntermediate);
    }
}

// Target buffers that are the screen's own draw to the back buffer; a texture's go straight to it.
TEST_F(CameraStackTest, TargetBuffersCountOnlyWhenTheyAreNotTheScreens)
{
    Camera& camera = MakeCamera("Main");
    RenderTexture* texture = Track(NewObject<RenderTexture>());
    texture->ResetToDefaults();
    texture->SetWidth(64);
    texture->SetHeight(64);
    ASSERT_TRUE(texture->Create());
    RenderSurfaceBase* screen[1] = {GetGfxDevice()->GetBackBufferColorSurface()};
    RenderSurfaceBase* textures[1] = {texture->GetColorSurface()};
    RenderTexture* owners[1] = {nullptr};
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 1, screen, GetGfxDevice()->GetBackBufferDepthSurface(), owners));
    EXPECT_EQ(CameraTargetDescriptor::FromCamera(camera).colorBufferCount, 0);
    {
        CameraStackRenderingStateScope scope(camera);
        EXPECT_EQ(GetCurrentCameraStackState()->targetType, kStackTargetBackBuffer);
    }
    owners[0] = texture;
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 1, textures, texture->GetDepthSurface(), owners));
    EXPECT_EQ(CameraTargetDescriptor::FromCamera(camera).colorBufferCount, 1);
    {
        CameraStackRenderingStateScope scope(camera);
        EXPECT_EQ(GetCurrentCameraStackState()->targetType, kStackTargetTexture);
    }
    camera.SetTargetBuffers(nullptr, 1, screen, GetGfxDevice()->GetBackBufferDepthSurface(), owners);
}

// Where 10-bit targets render, a forward stack's intermediate takes one and a deferred stack's
// the default format; both are made flipped, with generated mips, at screen size and depth 2.
TEST_F(CameraStackTest, TheIntermediateFormatFollowsHDRAndDeferred)
{
    constexpr int kTenBitGraphics = 75;
    GetGraphicsCaps().formatCaps[kTenBitGraphics] = ~0u;
    Camera& camera = MakeCamera("Main");
    CameraStackRenderingStateScope scope(camera);
    RenderTargetCameraHooks& hooks = GetRenderTargetCameraHooks();
    const RenderTargetCameraHooks savedHooks = hooks;
    hooks.getCameraPixelRect = [](float rect[4]) {
        rect[0] = rect[1] = 0.0f;
        rect[2] = 320.0f;
        rect[3] = 200.0f;
        return true;
    };
    for (bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred);
        CameraStackRenderingState state;
        state.currentCamera = &camera;
        state.targetType = kStackTargetIntermediate;
        state.flags.deferred = deferred;
        RenderTexture* intermediate = state.GetOrCreateCurrentTarget();
        ASSERT_NE(intermediate, nullptr);
        const RenderTextureDesc& desc = intermediate->GetRenderTextureDesc();
        EXPECT_EQ(desc.colorFormat, deferred ? 7 : 8);
        EXPECT_EQ(desc.depthFormat, 2);
        EXPECT_EQ(desc.width, 320);
        EXPECT_EQ(desc.flags & (kRTFlipProjection | kRTGenerateMips), kRTFlipProjection | kRTGenerateMips);
    }
    hooks = savedHooks;
}

TEST_F(CameraStackTest, BuiltinTexturesAreMadeOncePerStackAndTheCurrentTargetNeverAllocates)
{
    Camera& camera = MakeCamera("Main");
    CameraStackRenderingState* outside = GetCurrentCameraStackState();
    {
        CameraStackRenderingStateScope scope(camera);
        CameraStackRenderingState& state = *GetCurrentCameraStackState();
        EXPECT_EQ(state.CreateBuiltinTexture(kBuiltinTextureCurrentTarget, 64, 64, 2, 0, 0, 0, 1), RenderTexture::GetActive());
        EXPECT_EQ(state.GetBuiltinTexture(3), nullptr);
        RenderTexture* depth = state.CreateBuiltinTexture(3, 64, 64, 2, 0, 0, 0, 1);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(state.CreateBuiltinTexture(3, 128, 128, 2, 0, 0, 0, 1), depth);
        EXPECT_EQ(state.GetBuiltinTexture(3), depth);
    }
    EXPECT_EQ(GetCurrentCameraStackState(), outside);
}

// The intermediate scales with the texture it resolves into, whatever the cameras ask for; a
// camera drawing to the screen follows its own dynamic-resolution flag.
TEST_F(CameraStackTest, TheIntermediateScalesDynamicallyOnlyWithItsFinalTarget)
{
    GetGraphicsCaps().hasDynamicResolution = true;
    Camera& camera = MakeCamera("Main");
    CameraStackRenderingStateScope scope(camera);
    RenderTargetCameraHooks& hooks = GetRenderTargetCameraHooks();
    const RenderTargetCameraHooks savedHooks = hooks;
    hooks.getCameraPixelRect = [](float rect[4]) {
        rect[0] = rect[1] = 0.0f;
        rect[2] = 320.0f;
        rect[3] = 200.0f;
        return true;
    };
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    RenderTexture* fixed = pool.GetTemporary(64, 64, 2, 0, 0, 0, 1, 0);
    RenderTexture* scaled = pool.GetTemporary(64, 64, 2, 0, 0, kTempDynamicScale, 1, 0);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(scaled, nullptr);
    const struct
    {
        RenderTexture* texture;
        bool cameraScales, intermediateScales;
    } cases[] = {{fixed, true, false}, {scaled, false, true}, {nullptr, true, true}, {nullptr, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.texture == scaled) << c.cameraScales);
        CameraStackRenderingState state;
        state.currentCamera = &camera;
        state.targetType = kStackTargetIntermediate;
        state.descriptor.targetTexture = c.texture;
        state.flags.dynamicResolution = c.cameraScales;
        RenderTexture* intermediate = state.GetOrCreateCurrentTarget();
        ASSERT_NE(intermediate, nullptr);
        EXPECT_EQ((intermediate->GetRenderTextureDesc().flags & kRTUseDynamicScale) != 0, c.intermediateScales);
    }
    pool.Release(fixed);
    pool.Release(scaled);
    hooks = savedHooks;
}

TEST_F(CameraStackTest, AFailedBuiltinTextureIsLoggedAndTriedAgainNextTime)
{
    Camera& camera = MakeCamera("Main");
    CameraStackRenderingStateScope scope(camera);
    CameraStackRenderingState& state = *GetCurrentCameraStackState();
    LogCapture log;
    // The pool refuses a texture without samples.
    EXPECT_EQ(state.CreateBuiltinTexture(5, 64, 32, 2, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed to create temporary builtin render texture (type 5 size 64x32 color format 0 depth format 2)"));
    EXPECT_EQ(state.CreateBuiltinTexture(5, 64, 32, 2, 0, 0, 0, 0), nullptr);
    size_t failures = 0;
    for (const std::string& message : log.Messages())
        failures += message.rfind("Failed to create temporary builtin render texture", 0) == 0 ? 1 : 0;
    EXPECT_EQ(failures, 2u);
    EXPECT_NE(state.CreateBuiltinTexture(5, 64, 64, 2, 0, 0, 0, 1), nullptr);
}

TEST_F(CameraStackTest, AStandaloneRenderIsAStackOfOneThatEndsWithTheRender)
{
    Camera& camera = MakeCamera("Main");
    static int32_t s_TypeDuringRender = -1;
    s_TypeDuringRender = -1;
    camera.AddRenderCallback(
        [](Camera&, void*) {
            CameraStackRenderingState* state = GetCurrentCameraStackState();
            s_TypeDuringRender = state != nullptr ? state->targetType : -2;
        },
        nullptr, 1);
    camera.StandaloneRender(0, nullptr, "");
    EXPECT_EQ(s_TypeDuringRender, kStackTargetBackBuffer);
    EXPECT_EQ(GetCurrentCameraStackState(), nullptr);
}

// A frame of the render manager renders consecutive cameras with one target as one stack: both
// see one state whose first camera is the first of them, and only the second is last; a camera
// with another viewport gets a stack of its own. No state is left current after the frame.
TEST_F(CameraStackTest, TheRenderManagerRendersConsecutiveCamerasWithOneTargetAsOneStack)
{
    MakeCamera("First", 0.0f);
    MakeCamera("Second", 1.0f);
    MakeCamera("Third", 2.0f).SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    static std::map<std::string, std::string> s_Seen;
    s_Seen.clear();
    Reaction() = [](Camera& camera, const std::string&) {
        CameraStackRenderingState* state = GetCurrentCameraStackState();
        if (state == nullptr)
            s_Seen[camera.GetName()] = "none";
        else if (s_Seen.count(camera.GetName()) == 0)
            s_Seen[camera.GetName()] = std::string(state->firstCamera->GetName()) + (state->IsLastCamera() ? " last" : "");
    };
    RenderFrame();
    EXPECT_EQ(s_Seen["First"], "First");
    EXPECT_EQ(s_Seen["Second"], "First last");
    EXPECT_EQ(s_Seen["Third"], "Third last");
    EXPECT_EQ(GetCurrentCameraStackState(), nullptr);
}
