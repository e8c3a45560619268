#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/metal/HostMetal.h"
#include "platform/linux/metal/MetalStandIn.h"
#include "platform/linux/metal/MetalStandInObjects.h"

class MetalStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MetalStandInSetProfile(MetalDeviceProfile());
        MetalStandInSetRecording(true);
        pool = objc_autoreleasePoolPush();
    }
    void TearDown() override
    {
        objc_autoreleasePoolPop(pool);
        MetalStandInSetGPUMode(MetalGPUMode::Immediate);
    }

public:
    MetalRef<MTLTexture> MakeTexture(uint64_t width, uint64_t height, uint64_t samples = 1, MTLStorageMode storage = MTLStorageModeShared,
                                     uint64_t mips = 1)
    {
        MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, width, height, false);
        desc.sampleCount = samples;
        desc.textureType = samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
        desc.storageMode = storage;
        desc.mipmapLevelCount = mips;
        desc.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
        return MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(desc));
    }

    static std::vector<uint8_t> ReadAll(MTLTexture* texture, uint64_t level = 0)
    {
        const uint64_t width = std::max<uint64_t>(1, texture->width() >> level), height = std::max<uint64_t>(1, texture->height() >> level);
        std::vector<uint8_t> bytes(width * height * 4);
        texture->getBytes(bytes.data(), width * 4, 0, {{0, 0, 0}, {width, height, 1}}, level, 0);
        return bytes;
    }

protected:
    void RunPass(MTLRenderPassColorAttachmentDescriptor attachment)
    {
        MTLRenderPassDescriptor pass;
        pass.setColorAttachment(0, attachment);
        MTLCommandBuffer* buffer = HostMainDisplayCommandQueue()->commandBuffer();
        buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        buffer->commit();
    }

    void* pool = nullptr;
};

TEST_F(MetalStandInTest, LoadActionsFillTheAttachmentOnTheCPU)
{
    MetalRef<MTLTexture> target = MakeTexture(4, 2);
    MTLRenderPassColorAttachmentDescriptor attachment;
    attachment.texture = target.Get();
    attachment.loadAction = MTLLoadActionClear;
    attachment.storeAction = MTLStoreActionStore;
    attachment.clearColor = {1.0, 0.5, 0.0, 1.0};
    RunPass(attachment);
    const std::vector<uint8_t> cleared = ReadAll(target.Get());
    EXPECT_EQ((std::vector<uint8_t>{255, 128, 0, 255}), std::vector<uint8_t>(cleared.begin(), cleared.begin() + 4));

    attachment.loadAction = MTLLoadActionLoad;
    RunPass(attachment);
    EXPECT_EQ(128, ReadAll(target.Get())[29]);

    attachment.loadAction = MTLLoadActionDontCare;
    RunPass(attachment);
    EXPECT_EQ(std::vector<uint8_t>(32, 0xCD), ReadAll(target.Get()));
}

TEST_F(MetalStandInTest, AResolveWritesTheAverageOfTheSamples)
{
    MetalRef<MTLTexture> msaa = MakeTexture(2, 1, 4, MTLStorageModePrivate);
    MetalRef<MTLTexture> resolved = MakeTexture(2, 1);
    // Samples of pixel 0: 0, 100, 200, 100 in every channel; pixel 1: all 40.
    uint8_t* samples = static_cast<metalstandin::StandInTexture*>(msaa.Get())->LevelBytes(0, 0);
    const uint8_t values[8] = {0, 100, 200, 100, 40, 40, 40, 40};
    for (int i = 0; i < 8; ++i)
        std::memset(samples + i * 4, values[i], 4);
    MTLRenderPassColorAttachmentDescriptor attachment;
    attachment.texture = msaa.Get();
    attachment.resolveTexture = resolved.Get();
    attachment.loadAction = MTLLoadActionLoad;
    attachment.storeAction = MTLStoreActionStoreAndMultisampleResolve;
    RunPass(attachment);
    EXPECT_EQ((std::vector<uint8_t>{100, 100, 100, 100, 40, 40, 40, 40}), ReadAll(resolved.Get()));
}

TEST_F(MetalStandInTest, ViewsShareStorageAndBlitsCopyAndMakeMipmaps)
{
    MetalRef<MTLTexture> texture = MakeTexture(4, 4, 1, MTLStorageModeShared, 3);
    std::vector<uint8_t> pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i / 4 % 2 == 0 ? 0 : 200);   // columns alternate 0 and 200
    texture->replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, 0, pixels.data(), 16, 0);
    MetalRef<MTLTexture> view = MetalRef<MTLTexture>::Adopt(texture->newTextureView(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, {1, 2}, {0, 1}));
    ASSERT_TRUE(view);
    EXPECT_EQ(2u, view->width());

    MetalRef<MTLTexture> copy = MakeTexture(4, 4);
    MTLCommandBuffer* buffer = HostMainDisplayCommandQueue()->commandBuffer();
    MTLBlitCommandEncoder* blit = buffer->blitCommandEncoder();
    blit->generateMipmapsForTexture(texture.Get());
    blit->copyFromTexture(texture.Get(), 0, 0, {1, 0, 0}, {2, 2, 1}, copy.Get(), 0, 0, {0, 0, 0});
    blit->endEncoding();
    buffer->commit();
    EXPECT_EQ(std::vector<uint8_t>(16, 100), ReadAll(view.Get()));   // level 1 of the texture
    EXPECT_EQ(200, ReadAll(copy.Get())[0]);
    EXPECT_EQ(0, ReadAll(copy.Get())[4]);
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(MetalStandInTest, ValidationFailsOnWhatMetalRejects)
{
    struct Case
    {
        const char* name;
        std::function<void(MetalStandInTest&)> run;
    };
    const Case cases[] = {
        {"commit with an open encoder", [](MetalStandInTest&) {
             MTLCommandBuffer* buffer = HostMainDisplayCommandQueue()->commandBuffer();
             buffer->blitCommandEncoder();
             buffer->commit();
         }},
        {"two open encoders", [](MetalStandInTest&) {
             MTLCommandBuffer* buffer = HostMainDisplayCommandQueue()->commandBuffer();
             buffer->blitCommandEncoder();
             buffer->computeCommandEncoder();
         }},
        {"draw without pipeline", [](MetalStandInTest&) {
             MTLRenderPassDescriptor pass;
             HostMainDisplayCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(pass)->drawPrimitives(MTLPrimitiveTypeTriangle, uint64_t(0), 3);
         }},
        {"pipeline format mismatch", [](MetalStandInTest& test) {
             MetalRef<MTLTexture> target = test.MakeTexture(2, 2);
             MTLRenderPassDescriptor pass;
             MTLRenderPassColorAttachmentDescriptor attachment;
             attachment.texture = target.Get();
             pass.setColorAttachment(0, attachment);
             MetalRef<MTLRenderPipelineState> pipeline = MetalRef<MTLRenderPipelineState>::Adopt(new MTLRenderPipelineState());
             pipeline->colorPixelFormats[0] = MTLPixelFormatBGRA8Unorm;
             HostMainDisplayCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(pass)->setRenderPipelineState(pipeline.Get());
         }},
        {"pipeline sample mismatch", [](MetalStandInTest& test) {
             MetalRef<MTLTexture> target = test.MakeTexture(2, 2, 4);
             MTLRenderPassDescriptor pass;
             MTLRenderPassColorAttachmentDescriptor attachment;
             attachment.texture = target.Get();
             pass.setColorAttachment(0, attachment);
             MetalRef<MTLRenderPipelineState> pipeline = MetalRef<MTLRenderPipelineState>::Adopt(new MTLRenderPipelineState());
             pipeline->colorPixelFormats[0] = MTLPixelFormatRGBA8Unorm;
             HostMainDisplayCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(pass)->setRenderPipelineState(pipeline.Get());
         }},
        {"region outside the texture", [](MetalStandInTest& test) {
             const uint8_t bytes[64] = {};
             test.MakeTexture(4, 4)->replaceRegion({{2, 0, 0}, {3, 1, 1}}, 0, 0, bytes, 16, 0);
         }},
        {"level outside the texture", [](MetalStandInTest& test) {
             const uint8_t bytes[64] = {};
             test.MakeTexture(4, 4)->replaceRegion({{0, 0, 0}, {1, 1, 1}}, 1, 0, bytes, 16, 0);
         }},
        {"CPU access to private storage", [](MetalStandInTest& test) {
             uint8_t bytes[64];
             test.MakeTexture(4, 4, 1, MTLStorageModePrivate)->getBytes(bytes, 16, 0, {{0, 0, 0}, {4, 4, 1}}, 0, 0);
         }},
        {"CPU access to memoryless storage", [](MetalStandInTest& test) {
             const uint8_t bytes[64] = {};
             test.MakeTexture(4, 4, 1, MTLStorageModeMemoryless)->replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, 0, bytes, 16, 0);
         }},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        const int before = MetalStandInValidationFailureCount();
        c.run(*this);
        EXPECT_EQ(before + 1, MetalStandInValidationFailureCount()) << c.name;
        EXPECT_EQ(1u, capture.Count()) << c.name;
    }
}

TEST_F(MetalStandInTest, PausedBuffersRunInEnqueueOrderAndKeepWhatTheyEncodeAlive)
{
    MetalStandInSetGPUMode(MetalGPUMode::Paused);
    std::vector<int> completed;
    MTLCommandBuffer* first = HostMainDisplayCommandQueue()->commandBuffer();
    MTLCommandBuffer* second = HostMainDisplayCommandQueue()->commandBuffer();
    first->enqueue();
    first->addCompletedHandler([&](MTLCommandBuffer*) { completed.push_back(1); });
    second->addCompletedHandler([&](MTLCommandBuffer* buffer) {
        completed.push_back(2);
        EXPECT_GE(buffer->GPUEndTime(), buffer->GPUStartTime());
    });
    {
        MetalRef<MTLTexture> target = MakeTexture(2, 2);
        MTLRenderPassDescriptor pass;
        MTLRenderPassColorAttachmentDescriptor attachment;
        attachment.texture = target.Get();
        pass.setColorAttachment(0, attachment);
        second->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    }
    MetalStandInClearRecords();
    const int live = MetalStandInLiveObjectCount();
    second->commit();
    EXPECT_FALSE(MetalStandInCompleteNext());   // the first, enqueued earlier, is not committed
    first->commit();
    EXPECT_EQ(2, MetalStandInPendingCount());
    EXPECT_TRUE(MetalStandInCompleteNext());
    EXPECT_EQ(MTLCommandBufferStatusCompleted, first->status());
    EXPECT_EQ(MTLCommandBufferStatusCommitted, second->status());
    EXPECT_TRUE(MetalStandInCompleteNext());
    EXPECT_EQ((std::vector<int>{1, 2}), completed);
    // The pass's texture and descriptor went with the finished work.
    EXPECT_EQ(live - 1, MetalStandInLiveObjectCount());
}

TEST(MetalStandIn, ProfilesAnswerFeatureSetsSampleCountsAndProtocolMethods)
{
    MetalStandInSetProfile(MetalStandInProfile("A7"));
    EXPECT_FALSE(HostMetalDevice()->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily2_v1));
    EXPECT_FALSE(HostMetalDevice()->supportsTextureSampleCount(2));
    EXPECT_FALSE(MetalProtocolHasMethod("MTLFunction", "setLabel:"));
    EXPECT_EQ(80000, HostMetalSystemVersion());
    MetalStandInSetProfile(MetalStandInProfile("A11"));
    EXPECT_TRUE(HostMetalDevice()->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v2));
    EXPECT_TRUE(MetalProtocolHasMethod("MTLFunction", "setLabel:"));
    MetalDeviceProfile none;
    none.hasDevice = false;
    MetalStandInSetProfile(none);
    EXPECT_EQ(nullptr, HostMetalDevice());
    MetalStandInSetProfile(MetalDeviceProfile());
}

TEST_F(MetalStandInTest, LibrariesScanTheirSourceForEntryPointsAndStageInputs)
{
    const std::string source = R"(
        #include <metal_stdlib>
        using namespace metal;
        struct AppData { float4 in_pos [[attribute(0)]]; half4 color [[attribute(3)]]; };
        struct VOut { float4 pos [[position]]; };
        // fragment half4 commented(VOut in) {}
        vertex VOut vprog(AppData in [[stage_in]], constant float4x4& m [[buffer(1)]]) { VOut o; o.pos = in.in_pos; return o; }
        fragment half4 fshader(VOut in [[stage_in]]) { return half4(1); }
        [[patch(quad, 4)]] vertex VOut tessvert(AppData in [[stage_in]]) { VOut o; return o; }
        kernel void fill(uint id [[thread_position_in_grid]]) {}
    )";
    NSError* error = nullptr;
    MetalRef<MTLLibrary> library = MetalRef<MTLLibrary>::Adopt(HostMetalDevice()->newLibraryWithSource(source, {}, &error));
    ASSERT_TRUE(library);
    EXPECT_EQ(nullptr, error);
    EXPECT_EQ((std::vector<std::string>{"fill", "fshader", "tessvert", "vprog"}), library->functionNames());
    MetalRef<MTLFunction> vertex = MetalRef<MTLFunction>::Adopt(library->newFunctionWithName("vprog"));
    EXPECT_EQ(MTLFunctionTypeVertex, vertex->functionType());
    EXPECT_EQ(MTLPatchTypeNone, vertex->patchType());
    ASSERT_EQ(2u, vertex->stageInputAttributes().size());
    EXPECT_EQ(0u, vertex->stageInputAttributes()[0].attributeIndex);
    EXPECT_EQ(6u, vertex->stageInputAttributes()[0].attributeType);   // float4
    EXPECT_EQ(3u, vertex->stageInputAttributes()[1].attributeIndex);
    EXPECT_EQ(19u, vertex->stageInputAttributes()[1].attributeType);  // half4
    MetalRef<MTLFunction> patch = MetalRef<MTLFunction>::Adopt(library->newFunctionWithName("tessvert"));
    EXPECT_EQ(MTLPatchTypeQuad, patch->patchType());
    EXPECT_EQ(4, patch->patchControlPointCount());
    EXPECT_TRUE(patch->stageInputAttributes()[0].isPatchData);
    MetalRef<MTLFunction> fragment = MetalRef<MTLFunction>::Adopt(library->newFunctionWithName("fshader"));
    EXPECT_EQ(nullptr, library->newFunctionWithName("commented"));

    MTLRenderPipelineDescriptor pipeline;
    pipeline.vertexFunction = fragment.Get();
    EXPECT_EQ(nullptr, HostMetalDevice()->newRenderPipelineStateWithDescriptor(pipeline, &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ("vertex function is missing or not a vertex function", error->localizedFailureReason);
    error->release();
    error = nullptr;
    pipeline.vertexFunction = vertex.Get();
    pipeline.fragmentFunction = fragment.Get();
    pipeline.colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
    MetalRef<MTLRenderPipelineState> state = MetalRef<MTLRenderPipelineState>::Adopt(HostMetalDevice()->newRenderPipelineStateWithDescriptor(pipeline, &error));
    ASSERT_TRUE(state);
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, state->colorPixelFormats[0]);

    const std::pair<const char*, const char*> refused[] = {
        {"vertex float4 broken(float4 p [[stage_in]] { return p; }", "unbalanced brackets"},
        {"struct Only { float x; };", "no vertex, fragment or kernel function"},
        {"struct In { float4 p [[attribute(4294967296)]]; }; vertex float4 v(In i [[stage_in]]) { return 0; }",
         "attribute index 4294967296 is out of range"},
        {"[[patch(quad, 99999999999999999999)]] vertex float4 v() { return 0; }", "patch control point count 99999999999999999999 is out of range"}};
    for (const auto& [text, reason] : refused)
    {
        EXPECT_EQ(nullptr, HostMetalDevice()->newLibraryWithSource(text, {}, &error)) << text;
        ASSERT_NE(nullptr, error) << text;
        EXPECT_EQ(reason, error->localizedFailureReason);
        error->release();
        error = nullptr;
    }
}

TEST_F(MetalStandInTest, HeapsHandOutBuffersUntilFull)
{
    MetalRef<MTLHeap> heap = MetalRef<MTLHeap>::Adopt(HostMetalDevice()->newHeapWithDescriptor({1024, MTLStorageModePrivate}));
    MetalRef<MTLBuffer> first = MetalRef<MTLBuffer>::Adopt(heap->newBufferWithLength(600, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(600u, first->length());
    EXPECT_EQ(768u, heap->usedSize());
    EXPECT_EQ(nullptr, heap->newBufferWithLength(512, 0));
    MetalRef<MTLBuffer> second = MetalRef<MTLBuffer>::Adopt(heap->newBufferWithLength(256, 0));
    EXPECT_TRUE(second);
}
