#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "fuzz/FuzzRegression.h"
#include "platform/linux/metal/MetalStandIn.h"

namespace
{
std::vector<std::string>& ConsoleLinesForProgramTests()
{
    static std::vector<std::string> lines;
    return lines;
}

bool CaptureConsoleForProgramTests(int32_t, const char* format, va_list arguments)
{
    char text[2048];
    std::vsnprintf(text, sizeof(text), format, arguments);
    ConsoleLinesForProgramTests().push_back(text);
    return false;
}

int CountConsoleLinesWith(const std::string& part)
{
    int count = 0;
    for (const std::string& line : ConsoleLinesForProgramTests())
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

const char kBlobProgramSourceForTest[] = R"(
struct AppData { float4 pos [[attribute(0)]]; half4 color [[attribute(1)]]; };
struct VOut { float4 pos [[position]]; };
vertex VOut vert(AppData in [[stage_in]]) { VOut o; return o; }
fragment half4 frag(VOut in [[stage_in]]) { return half4(1); }
)";

const char kTessellationSource[] = R"(
struct ControlPoint { float4 pos [[attribute(0)]]; float2 uv [[attribute(2)]]; };
struct PatchIn { patch_control_point<ControlPoint> points; };
struct VOut { float4 pos [[position]]; };
[[patch(triangle, 3)]] vertex VOut tess(PatchIn in [[stage_in]]) { VOut o; return o; }
kernel void patchKernel(uint id [[thread_position_in_grid]]) {}
)";

void AppendBlobWord(std::vector<uint8_t>& blob, uint32_t word)
{
    const size_t at = blob.size();
    blob.resize(at + 4);
    std::memcpy(&blob[at], &word, 4);
}

// A blob with the header: version 1 has 32 header bytes, version 2 has 36.
std::vector<uint8_t> MakeHeaderBlob(uint32_t version, const std::string& entry, const std::string& source, uint32_t maxFactor = 0,
                                    uint32_t inputBufferIndex = 0)
{
    const uint32_t headerSize = version >= 2 ? 36 : 32;
    std::vector<uint8_t> blob;
    for (uint32_t word : {kGpuProgramMetalMagic, headerSize, version, headerSize + uint32_t(entry.size()) + 1, 2u, 1u, maxFactor, 0u})
        AppendBlobWord(blob, word);
    if (version >= 2)
        AppendBlobWord(blob, inputBufferIndex);
    blob.insert(blob.end(), entry.begin(), entry.end());
    blob.push_back(0);
    blob.insert(blob.end(), source.begin(), source.end());
    return blob;
}

GpuProgramMetal* MakeBlobProgramForTest(int32_t type, const std::vector<uint8_t>& blob)
{
    return static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(type, blob.data(), blob.size()));
}
} // namespace

class GpuProgramMetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MetalStandInSetProfile(MetalDeviceProfile());
        hadTessellation = GetGraphicsCaps().metal.hasTessellation;
        GetGraphicsCaps().metal.hasTessellation = true;
        ConsoleLinesForProgramTests().clear();
        SetConsoleHook(&CaptureConsoleForProgramTests);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        GetGraphicsCaps().metal.hasTessellation = hadTessellation;
    }
    bool hadTessellation = false;
};

TEST_F(GpuProgramMetalTest, BlobHeadersAreReadInBothFormsAndCheckedAgainstTheBlob)
{
    // Without the magic: word 0 is the source offset, the entry name starts at byte 4.
    std::vector<uint8_t> plain;
    AppendBlobWord(plain, 9);
    plain.insert(plain.end(), {'v', 'e', 'r', 't', 0});
    plain.insert(plain.end(), kBlobProgramSourceForTest, kBlobProgramSourceForTest + sizeof(kBlobProgramSourceForTest) - 1);
    std::unique_ptr<GpuProgramMetal> program(MakeBlobProgramForTest(23, plain));
    EXPECT_EQ("vert", std::string(program->GetEntryName().c_str()));
    EXPECT_EQ(std::string(kBlobProgramSourceForTest), program->GetSource().c_str());
    EXPECT_EQ(1, program->stage);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(0u, program->header.version);
    EXPECT_EQ(kGpuProgramMetalMagic, program->header.magic);

    std::unique_ptr<GpuProgramMetal> version1(MakeBlobProgramForTest(24, MakeHeaderBlob(1, "frag", kBlobProgramSourceForTest)));
    EXPECT_EQ(0u, version1->header.tessellationInputBufferIndex);
    EXPECT_EQ(2, version1->stage);
    EXPECT_EQ(2u, version1->header.partitionMode);
    EXPECT_NE(nullptr, version1->GetFunction(kMetalNoAttachmentRemap));
    std::unique_ptr<GpuProgramMetal> version2(MakeBlobProgramForTest(24, MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest, 0, 7)));
    EXPECT_EQ(7u, version2->header.tessellationInputBufferIndex);

    // Offsets outside the blob and a name without its end leave a program without source.
    std::vector<uint8_t> outside = MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest);
    const uint32_t beyond = uint32_t(outside.size());
    std::memcpy(&outside[12], &beyond, 4);
    // No NUL after the entry name anywhere in the blob.
    std::vector<uint8_t> unterminated;
    AppendBlobWord(unterminated, 6);
    const std::string run = "abvertex float4 ab() {}";
    unterminated.insert(unterminated.end(), run.begin(), run.end());
    std::vector<uint8_t> nameOutside = MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest);
    std::memcpy(&nameOutside[4], &beyond, 4);
    std::vector<uint8_t> shortHeader(20, 0);
    std::memcpy(shortHeader.data(), &kGpuProgramMetalMagic, 4);
    for (const std::vector<uint8_t>* blob : {&outside, &unterminated, &nameOutside, &shortHeader})
    {
        std::unique_ptr<GpuProgramMetal> broken(MakeBlobProgramForTest(23, *blob));
        EXPECT_TRUE(broken->GetSource().empty());
        EXPECT_EQ(-1, broken->stage);
        EXPECT_EQ(nullptr, broken->GetFunction(kMetalNoAttachmentRemap));
    }
    EXPECT_EQ(0, MetalStandInLibraryCompileCount() - 3) << "only the three good blobs compiled";

    std::unique_ptr<GpuProgramMetal> empty(MakeBlobProgramForTest(23, {}));
    EXPECT_TRUE(empty->GetSource().empty());
}

TEST_F(GpuProgramMetalTest, PostTessellationFunctionsFillTheirTessellationSettings)
{
    struct Case
    {
        uint32_t maxFactor;
        uint32_t expectedFactor;
    };
    for (const Case& c : {Case{15, 16}, Case{0, 64}, Case{8, 8}})
    {
        std::unique_ptr<GpuProgramMetal> program(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "tess", kTessellationSource, c.maxFactor)));
        ASSERT_TRUE(program->IsSupported());
        EXPECT_EQ(c.expectedFactor, program->header.maxTessellationFactor) << c.maxFactor;
        EXPECT_EQ(10u, program->header.patchesPerThreadgroup) << "32 / 3 control points";
        EXPECT_EQ(3, program->patchControlPointCount);
        EXPECT_EQ(uint64_t(MTLPatchTypeTriangle), program->patchType);
        ASSERT_NE(nullptr, program->GetPatchKernel());
        EXPECT_EQ(1u, program->tessellationFactorStepFunction);
    }
    GetGraphicsCaps().metal.hasTessellation = false;
    std::unique_ptr<GpuProgramMetal> untouched(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "tess", kTessellationSource, 15)));
    EXPECT_EQ(15u, untouched->header.maxTessellationFactor);
    EXPECT_EQ(nullptr, untouched->GetPatchKernel());
}

TEST_F(GpuProgramMetalTest, RemapVariantsCompileOnceAndMissingEntryPointsEveryTime)
{
    std::unique_ptr<GpuProgramMetal> program(MakeBlobProgramForTest(24, MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest)));
    const int compiled = MetalStandInLibraryCompileCount();
    EXPECT_TRUE(MetalStandInLastLibraryFastMath());
    // An identity permutation in both words is a remap all the same.
    const uint64_t identity = 0x7654321076543210ull;
    MTLFunction* variant = program->GetFunction(identity);
    ASSERT_NE(nullptr, variant);
    EXPECT_EQ(0u, MetalStandInLastLibrarySource().find("#define XLT_REMAP_I {0,1,2,3,4,5,6,7}\n#define XLT_REMAP_O {0,1,2,3,4,5,6,7}\n"));
    EXPECT_EQ(variant, program->GetFunction(identity));
    EXPECT_NE(variant, program->GetFunction(kMetalNoAttachmentRemap));
    EXPECT_EQ(compiled + 1, MetalStandInLibraryCompileCount());

    std::unique_ptr<GpuProgramMetal> missing(MakeBlobProgramForTest(24, MakeHeaderBlob(2, "absent", kBlobProgramSourceForTest)));
    EXPECT_FALSE(missing->IsSupported());
    EXPECT_EQ(nullptr, missing->GetFunction(kMetalNoAttachmentRemap));
    EXPECT_EQ(2, CountConsoleLinesWith("Metal: Failed to get shader entry point 'absent'"));

    // A source that does not compile prints the compiler's words and the source listing.
    std::unique_ptr<GpuProgramMetal> broken(MakeBlobProgramForTest(24, MakeHeaderBlob(2, "frag", "// REDER_DISABLE_FASTMATH\nfragment half4 frag( {")));
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_FALSE(MetalStandInLastLibraryFastMath());
    EXPECT_EQ(1, CountConsoleLinesWith("Compilation failed"));
    EXPECT_EQ(1, CountConsoleLinesWith("fragment half4 frag( {"));
}

// The first byte picks the stage, the rest is the blob, as in the harness.
TEST_F(GpuProgramMetalTest, AnAttributeIndexPastAnyNumberFailsToCompile)
{
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_metal_program-1");
    ASSERT_FALSE(input.empty());
    std::unique_ptr<GpuProgramMetal> program(MakeBlobProgramForTest((input[0] & 1) != 0 ? 24 : 23, std::vector<uint8_t>(input.begin() + 1, input.end())));
    EXPECT_EQ(nullptr, program->GetFunction(0x7654321076543210ull));
    EXPECT_EQ(1, CountConsoleLinesWith("attribute index 66666666666666666666 is out of range"));
}

class RenderPipelineMetalTest : public GpuProgramMetalTest
{
protected:
    void SetUp() override
    {
        GpuProgramMetalTest::SetUp();
        vertex.reset(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "vert", kBlobProgramSourceForTest)));
        fragment.reset(MakeBlobProgramForTest(24, MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest)));
        key = metal::MakePipeKey();
        key.vertexProgram = vertex.get();
        key.fragmentProgram = fragment.get();
        std::memset(&attachments, 0, sizeof(attachments));
        attachments.colorFormats[0] = MTLPixelFormatBGRA8Unorm;
        attachments.depthFormat = MTLPixelFormatDepth32Float;
        attachments.sampleCount = 1;
        attachments.colorCount = 1;
    }
    MTLRenderPipelineState* Pipeline() { return GetRenderPipelineState(key, attachments); }

    std::unique_ptr<GpuProgramMetal> vertex, fragment;
    metal::PipeKey key;
    AttachmentDescMetal attachments;
};

TEST_F(RenderPipelineMetalTest, BlendingFollowsTheRecordTheFormatAndTheSampleCount)
{
    DeviceBlendState blend;
    blend.sourceState.targets[0] = {7, 5, 10, 1, 0, 12, 1, 0};   // operation 12 is sent as Add
    blend.sourceState.alphaToMask = true;
    key.blendState = &blend;
    MTLRenderPipelineState* state = Pipeline();
    ASSERT_NE(nullptr, state);
    const MTLRenderPipelineColorAttachmentDescriptor& color = state->descriptor.colorAttachments[0];
    EXPECT_TRUE(color.blendingEnabled);
    EXPECT_EQ(uint32_t(MTLBlendOperationAdd), color.rgbBlendOperation);
    EXPECT_EQ(uint32_t(MTLBlendOperationSubtract), color.alphaBlendOperation);
    EXPECT_EQ(4u, color.sourceRGBBlendFactor);        // SourceAlpha
    EXPECT_EQ(5u, color.destinationRGBBlendFactor);   // OneMinusSourceAlpha
    EXPECT_EQ(7u, color.writeMask);
    EXPECT_FALSE(state->descriptor.alphaToCoverageEnabled) << "one sample";
    EXPECT_EQ(state, Pipeline());

    attachments.sampleCount = 4;
    key.attachmentSetIndex = 1;
    EXPECT_TRUE(Pipeline()->descriptor.alphaToCoverageEnabled);

    // A format that cannot blend logs once per key; format 0 and a pass-through record say nothing.
    attachments.sampleCount = 1;
    attachments.colorCount = 2;
    attachments.colorFormats[0] = MTLPixelFormatRGBA32Float;
    attachments.colorFormats[1] = MTLPixelFormatInvalid;
    key.attachmentSetIndex = 2;
    EXPECT_FALSE(Pipeline()->descriptor.colorAttachments[0].blendingEnabled);
    EXPECT_FALSE(Pipeline()->descriptor.colorAttachments[1].blendingEnabled);
    EXPECT_EQ(1, CountConsoleLinesWith("Metal: Blending not supported for format 125"));
    DeviceBlendState passThrough;
    key.blendState = &passThrough;
    EXPECT_FALSE(Pipeline()->descriptor.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(1, CountConsoleLinesWith("Blending not supported"));
}

TEST_F(RenderPipelineMetalTest, VertexLayoutsComeFromTheDeclarationOrTheFunction)
{
    // Channel 0 in stream 0 (stride 32), channel 1 in stream 1 (stride 0), channel 2 in stream 2
    // which is absent.
    VertexDeclaration declaration;
    declaration.channels.channels[0] = {0, 0, 0, 4};
    declaration.channels.channels[1] = {1, 0, 7, 4};
    declaration.channels.channels[2] = {2, 8, 0, 2};
    vertex->vertexInputMask = 0x7;
    vertex->vertexInputSlots[0] = 0;
    vertex->vertexInputSlots[1] = 1;
    vertex->vertexInputSlots[2] = 5;
    key.vertexDeclaration = &declaration;
    key.firstVertexBufferIndex = 20;
    key.strides[0] = 32;
    key.strides[1] = 0;
    key.strides[2] = 255;
    const MTLVertexDescriptor& fetched = Pipeline()->descriptor.vertexDescriptor;
    EXPECT_EQ(31u, fetched.attributes[0].format);   // float4
    EXPECT_EQ(20u, fetched.attributes[0].bufferIndex);
    EXPECT_EQ(3u, fetched.attributes[1].format);    // uchar4 normalised
    EXPECT_EQ(21u, fetched.attributes[1].bufferIndex);
    EXPECT_EQ(22u, fetched.attributes[5].bufferIndex);
    EXPECT_EQ(8u, fetched.attributes[5].offset);
    EXPECT_EQ(32u, fetched.layouts[20].stride);
    EXPECT_EQ(uint32_t(MTLVertexStepFunctionPerVertex), fetched.layouts[20].stepFunction);
    EXPECT_EQ(16u, fetched.layouts[21].stride);
    EXPECT_EQ(uint32_t(MTLVertexStepFunctionConstant), fetched.layouts[21].stepFunction);
    EXPECT_EQ(0u, fetched.layouts[21].stepRate);
    EXPECT_EQ(0u, fetched.layouts[22].stride) << "an absent stream gets no layout";

    // No streams: the function's inputs read one constant 16-byte value each.
    key = metal::MakePipeKey();
    key.vertexProgram = vertex.get();
    key.fragmentProgram = fragment.get();
    const MTLVertexDescriptor& constant = Pipeline()->descriptor.vertexDescriptor;
    EXPECT_EQ(31u, constant.attributes[0].format);
    EXPECT_EQ(27u, constant.attributes[1].format);   // half4
    EXPECT_EQ(16u, constant.layouts[0].stride);
    EXPECT_EQ(uint32_t(MTLVertexStepFunctionConstant), constant.layouts[0].stepFunction);
}

TEST_F(RenderPipelineMetalTest, RemapsMakeFragmentVariantsAndMissingProgramsMakeNothing)
{
    MTLRenderPipelineState* plain = Pipeline();
    key.inputRemap = 0x76543210;
    MTLRenderPipelineState* remapped = Pipeline();
    ASSERT_NE(nullptr, remapped);
    EXPECT_NE(plain, remapped);
    EXPECT_NE(plain->descriptor.fragmentFunction, remapped->descriptor.fragmentFunction);
    EXPECT_EQ(plain->descriptor.vertexFunction, remapped->descriptor.vertexFunction);
    EXPECT_EQ(2u, vertex->pipelines.GetEntryCount());

    key.fragmentProgram = nullptr;
    EXPECT_EQ(nullptr, Pipeline());
    key.fragmentProgram = fragment.get();
    key.vertexProgram = nullptr;
    EXPECT_EQ(nullptr, Pipeline());

    // A pipeline Metal refuses is logged once and cached as null.
    std::unique_ptr<GpuProgramMetal> notVertex(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest)));
    fragment->SetDebugName("Broken");
    key.vertexProgram = notVertex.get();
    notVertex->SetDebugName("Broken");
    EXPECT_EQ(nullptr, Pipeline());
    EXPECT_EQ(nullptr, Pipeline());
    EXPECT_EQ(1, CountConsoleLinesWith("Metal: Error creating pipeline state (Broken): Pipeline creation failed"));
}

TEST_F(RenderPipelineMetalTest, TessellatedKeysLayOutControlPointsAndCapTheFactor)
{
    std::unique_ptr<GpuProgramMetal> tessellated(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "tess", kTessellationSource, 64)));
    key.vertexProgram = tessellated.get();
    key.tessellation = 1;
    key.firstVertexBufferIndex = 10;
    MTLRenderPipelineState* state = Pipeline();
    ASSERT_NE(nullptr, state);
    const MTLVertexDescriptor& fetched = state->descriptor.vertexDescriptor;
    EXPECT_EQ(0u, fetched.attributes[0].offset);
    EXPECT_EQ(16u, fetched.attributes[2].offset);
    EXPECT_EQ(10u, fetched.attributes[2].bufferIndex);
    EXPECT_EQ(32u, fetched.layouts[10].stride);   // 24 bytes rounded to the float4
    EXPECT_EQ(uint32_t(MTLVertexStepFunctionPerPatchControlPoint), fetched.layouts[10].stepFunction);
    EXPECT_EQ(0u, fetched.layouts[11].stride) << "no patch data";
    EXPECT_EQ(32u, tessellated->controlPointStride);
    EXPECT_EQ(0u, tessellated->patchStride);
    EXPECT_EQ(16u, state->descriptor.maxTessellationFactor);
    EXPECT_EQ(1u, state->descriptor.tessellationFactorStepFunction);
    EXPECT_EQ(2u, state->descriptor.tessellationPartitionMode);
    EXPECT_EQ(1u, state->descriptor.tessellationOutputWindingOrder);
}

#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/shaders/GpuProgramParameters.h"

using GpuProgramMetalDeviceTest = MetalDeviceTest;

TEST_F(GpuProgramMetalDeviceTest, TheShaderSystemMakesMetalProgramsFromSizedBlobs)
{
    // A trailing zero past the size (as the shader system's copy has) is not part of the blob.
    std::vector<uint8_t> blob = MakeHeaderBlob(2, "frag", kBlobProgramSourceForTest);
    GfxDevice* realBefore = GetRealGfxDevice();
    SetRealGfxDevice(device);
    GpuProgramCreateInfo info;
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(24, blob.data(), blob.size(), info));
    GpuProgramMetal* metalProgram = dynamic_cast<GpuProgramMetal*>(program.get());
    ASSERT_NE(nullptr, metalProgram);
    EXPECT_TRUE(metalProgram->IsSupported());
    EXPECT_EQ(std::string(kBlobProgramSourceForTest), metalProgram->GetSource().c_str());
    device->SetGpuProgramName(program.get(), "Hidden/Named");
    EXPECT_EQ("Hidden/Named", std::string(metalProgram->GetDebugName().c_str()));

    std::unique_ptr<GpuProgram> dummy(CreateGpuProgram(23, blob.data(), 0, info));
    ASSERT_NE(nullptr, dummy);
    EXPECT_EQ(nullptr, dynamic_cast<GpuProgramMetal*>(dummy.get()));
    device->SetGpuProgramName(dummy.get(), "ignored");
    SetRealGfxDevice(realBefore);
}

// The name also labels a tessellated program's patch kernel, which its compute pipelines carry.
TEST_F(GpuProgramMetalDeviceTest, ANamedTessellationProgramLabelsItsPatchKernel)
{
    std::unique_ptr<GpuProgramMetal> program(MakeBlobProgramForTest(23, MakeHeaderBlob(2, "tess", kTessellationSource, 15)));
    ASSERT_NE(nullptr, program->GetPatchKernel());
    ASSERT_NE(-1, program->stage);
    device->SetGpuProgramName(program.get(), "Hidden/Tessellated");
    EXPECT_EQ("Hidden/Tessellated", std::string(program->GetDebugName().c_str()));
    EXPECT_EQ("Hidden/Tessellated", program->GetPatchKernel()->label());
}
