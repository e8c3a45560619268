#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
class GfxDeviceRenderPassTest : public testing::Test
{
protected:
    ~GfxDeviceRenderPassTest() override
    {
        for (RenderSurfaceBase*& surface : surfaces)
            device.DestroyRenderSurface(surface);
    }

    RenderSurfaceBase* Color(int width, int height, int samples = 1)
    {
        surfaces.push_back(device.CreateRenderColorSurface(device.CreateTextureID(), width, height, samples, 1, 2, 8, 0));
        return surfaces.back();
    }

    static RenderPassSubPass Writes(std::vector<int32_t> colors, std::vector<int32_t> inputs = {})
    {
        RenderPassSubPass subPass;
        subPass.colors = std::move(colors);
        subPass.inputs = std::move(inputs);
        return subPass;
    }

    static RenderPassAttachment Attachment(RenderSurfaceBase* surface, int32_t load, int32_t store)
    {
        RenderPassAttachment attachment;
        attachment.surface = surface;
        attachment.loadAction = load;
        attachment.storeAction = store;
        return attachment;
    }

    RecordingGfxDevice device;
    std::vector<RenderSurfaceBase*> surfaces;
};

TEST_F(GfxDeviceRenderPassTest, AttachmentsOfDifferentSizesBeginNothing)
{
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(1920, 1080), 0, 0), Attachment(Color(960, 540), 0, 0)};
    setup.subPasses = {Writes({0, 1})};
    LogCapture capture;
    device.ClearTrace();
    device.BeginRenderPass(setup);
    EXPECT_TRUE(capture.HasMessage("BeginRenderPass: Attachment resolutions must match: (1920x1080) vs (960x540) in attachment 1"));
    EXPECT_TRUE(device.TraceOf({"BeginRenderPassImpl", "SetRenderTargetsImpl"}).empty());
    EXPECT_EQ(-1, device.GetCurrentSubPass());
}

TEST_F(GfxDeviceRenderPassTest, AZeroHighAttachmentIsNotCompared)
{
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(512, 512), 0, 0), Attachment(Color(512, 0, 4), 0, 0), Attachment(Color(512, 512), 0, 0)};
    setup.subPasses = {Writes({0, 2})};
    LogCapture capture;
    device.BeginRenderPass(setup);
    EXPECT_EQ(0u, capture.Count()) << capture.ConsoleText();
    EXPECT_EQ(0, device.GetCurrentSubPass());
    device.EndRenderPass();
}

TEST_F(GfxDeviceRenderPassTest, IndicesOutsideTheAttachmentsAreRefused)
{
    RenderSurfaceBase* surface = Color(64, 64);
    struct Case
    {
        int32_t depth;
        std::vector<int32_t> colors;
        std::vector<int32_t> inputs;
    } cases[] = {{3, {0}, {}}, {-1, {1}, {}}, {-1, {0}, {-2}}};
    for (const Case& c : cases)
    {
        RenderPassSetup setup;
        setup.attachments = {Attachment(surface, 0, 0)};
        setup.subPasses = {Writes(c.colors, c.inputs)};
        setup.depthAttachment = c.depth;
        LogCapture capture;
        device.BeginRenderPass(setup);
        EXPECT_EQ(1u, capture.Count());
        EXPECT_EQ(-1, device.GetCurrentSubPass());
    }
}

TEST_F(GfxDeviceRenderPassTest, AClearedDontCareAttachmentIsClearedAndStoredThenLoadedAndDropped)
{
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(256, 256), kLoadActionClear, kStoreActionDontCare)};
    setup.attachments[0].clearValue[0] = 0.5f;
    setup.subPasses = {Writes({0}), Writes({0})};
    device.ClearTrace();
    device.BeginRenderPass(setup);
    device.NextSubPass();
    device.EndRenderPass();
    const std::vector<std::string> targets = device.TraceOf({"SetRenderTargetsImpl"});
    ASSERT_EQ(2u, targets.size());
    EXPECT_NE(std::string::npos, targets[0].find("#1(load 1 store 0)")) << targets[0];
    EXPECT_NE(std::string::npos, targets[1].find("#1(load 0 store 3)")) << targets[1];
    const std::vector<std::string> clears = device.TraceOf({"Clear"});
    ASSERT_EQ(1u, clears.size());
    EXPECT_EQ("Clear(1, (0.5,0,0,0), 0, 0)", clears[0]);
}

TEST_F(GfxDeviceRenderPassTest, ADontCareAttachmentReadAsInputIsStoredInEverySubpass)
{
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(64, 64), kLoadActionLoad, kStoreActionDontCare), Attachment(Color(64, 64), kLoadActionLoad, kStoreActionStore)};
    setup.subPasses = {Writes({0}), Writes({1}, {0})};
    device.BeginRenderPass(setup);
    EXPECT_EQ(std::vector<int32_t>{kStoreActionStore}, device.GetSubPassColorActions(0, false));
    device.EndRenderPass();
}

TEST_F(GfxDeviceRenderPassTest, SubpassMisuseIsReportedAndThePassStillEnds)
{
    LogCapture capture;
    device.NextSubPass();
    EXPECT_TRUE(capture.HasMessage("NextSubPass: Not inside a renderpass"));
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(64, 64), 0, 0)};
    setup.subPasses = {Writes({0})};
    device.BeginRenderPass(setup);
    device.NextSubPass();
    EXPECT_TRUE(capture.HasMessage("NextSubPass: Already at the last subpass"));
    device.EndRenderPass();
    EXPECT_EQ(-1, device.GetCurrentSubPass());
    device.EndRenderPass();
    EXPECT_TRUE(capture.HasMessage("EndRenderPass: Not inside a renderpass"));
}

TEST_F(GfxDeviceRenderPassTest, ResolvingASingleSampledSurfaceResolvesNothing)
{
    RenderSurfaceBase* single = Color(64, 64);
    single->resolveSurface = Color(64, 64);
    RenderSurfaceBase* multi = Color(64, 64, 4);
    multi->resolveSurface = Color(64, 64);
    RenderPassSetup setup;
    setup.attachments = {Attachment(single, 0, kStoreActionResolve), Attachment(Color(64, 64), 0, kStoreActionResolve)};
    setup.subPasses = {Writes({0, 1})};
    LogCapture capture;
    device.ClearTrace();
    device.BeginRenderPass(setup);
    device.EndRenderPass();
    EXPECT_TRUE(capture.HasMessage("Error: Attempting to resolve a render surface that isn't antialiased."));
    EXPECT_TRUE(capture.HasMessage("Error: Attempting to resolve render surface with no resolve target specified."));
    EXPECT_TRUE(device.TraceOf({"ResolveColorSurface"}).empty());

    setup.attachments = {Attachment(multi, 0, kStoreActionStoreAndResolve)};
    setup.subPasses = {Writes({0})};
    device.BeginRenderPass(setup);
    device.EndRenderPass();
    EXPECT_EQ(1u, device.TraceOf({"ResolveColorSurface"}).size());
}

TEST_F(GfxDeviceRenderPassTest, ADepthSurfaceCannotBeAColorTarget)
{
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 64, 64, 1, 1, 2, 2, 0);
    surfaces.push_back(depth);
    GfxRenderTargetSetup setup = {};
    setup.color[0] = depth;
    setup.colorCount = 1;
    LogCapture capture;
    device.ClearTrace();
    device.SetRenderTargets(setup);
    EXPECT_TRUE(capture.HasMessage("SetRenderTargets: Cannot set a depth surface as a color render target"));
    EXPECT_TRUE(device.TraceOf({"SetRenderTargetsImpl"}).empty());
}

TEST_F(GfxDeviceRenderPassTest, NewSurfacesStartUndefinedAndScalableOnesFollowTheDynamicResolution)
{
    RenderSurfaceBase* memoryless = device.CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 8, kSurfaceCreateMemoryless | kSurfaceCreateMipmap);
    surfaces.push_back(memoryless);
    EXPECT_EQ(kLoadActionDontCare, memoryless->loadAction);
    EXPECT_EQ(kStoreActionDontCare, memoryless->storeAction);
    EXPECT_EQ(7, memoryless->mipCount);

    RenderSurfaceBase* scalable = device.CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 8, kSurfaceCreateDynamicScale);
    surfaces.push_back(scalable);
    EXPECT_TRUE(GetDynamicResolutionManager().IsRegistered(scalable));
    RenderSurfaceBase* clone = device.CloneRenderSurface(42, *scalable);
    surfaces.push_back(clone);
    EXPECT_EQ(42u, clone->textureID);
    EXPECT_TRUE(GetDynamicResolutionManager().IsRegistered(clone));

    RenderSurfaceBase* failed = Color(64, 64);
    failed->flags = kSurfaceCreateDynamicScale | kSurfaceCreateFailed;
    EXPECT_FALSE(IsDynamicallyScaled(*failed));

    RenderSurfaceBase* removed = scalable;
    std::erase(surfaces, scalable);   // destroyed here, not by the fixture
    device.DestroyRenderSurface(scalable);
    EXPECT_EQ(nullptr, scalable);
    EXPECT_FALSE(GetDynamicResolutionManager().IsRegistered(removed));
}
} // namespace

TEST(DynamicResolutionManagerTest, HandsItsFirstFrameRecordWithTheVSyncCountToTheDevice)
{
    struct FrameScaleDevice : RecordingGfxDevice
    {
        void SetFrameScaleInfo(const FrameScaleInfo* info) override { records.push_back(info); }
        std::vector<const FrameScaleInfo*> records;
    } device;
    DynamicResolutionManager manager(&device, 2);
    ASSERT_EQ(1u, device.records.size());
    EXPECT_EQ(1.0f, device.records[0]->widthScale);
    EXPECT_EQ(1.0f, device.records[0]->heightScale);
    EXPECT_EQ(2, device.records[0]->quality);

    DynamicResolutionManager withoutDevice(nullptr, 1); // no device yet: nothing to hand it to
    EXPECT_EQ(1.0f, withoutDevice.GetWidthScale());
}
