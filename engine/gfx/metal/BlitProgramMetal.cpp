#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"

namespace
{
const char kBlitSourceMetal[] = R"(#include <metal_stdlib>
using namespace metal;
struct AppData { float4 in_pos [[attribute(0)]]; };
struct VProgOutput { float4 out_pos [[position]]; float2 texcoord; };
struct FShaderOutput { half4 frag_data [[color(0)]]; };
vertex VProgOutput vprog(AppData input [[stage_in]])
{
    VProgOutput output;
    output.out_pos = float4(input.in_pos.xy, 0, 1);
    output.texcoord = input.in_pos.zw;
    return output;
}
constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);
fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])
{
    FShaderOutput output = { tex.sample(blit_tex_sampler, input.texcoord) };
    return output;
}
)";

// {x, y, u, v} per corner: the whole target, texture row 0 at the top.
const float kBlitQuadMetal[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
const uint16_t kBlitQuadIndicesMetal[6] = {0, 1, 2, 2, 3, 0};
} // namespace

MTLBuffer* NewMetalBuffer(const void* bytes, uint64_t length, int mode)
{
    MTLDevice* device = HostMetalDevice();
    if (device == nullptr)
        return nullptr;
    const uint64_t options = mode == 2 ? uint64_t(MTLResourceCPUCacheModeWriteCombined) : 0;
    if (bytes != nullptr && mode != 1)
        return device->newBufferWithBytes(bytes, length, options);
    return device->newBufferWithLength(length, options);
}

void BlitTextureID(BlitProgramMetal& record, GfxDeviceMetalBase& device, TextureID id, bool fitAspect)
{
    const TextureRecordMetal* texture = GetTextureRecordMetal(id);
    MTLTexture* source = texture == nullptr ? nullptr : texture->resolveTexture != nullptr ? texture->resolveTexture : texture->texture;
    if (source != nullptr)
        BlitTexture(record, device, source, 0, 0, 0, 0, fitAspect);
}

RectInt FitAspectMetal(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight)
{
    RectInt fitted;
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return fitted;
    if (int64_t(sourceWidth) * targetHeight < int64_t(sourceHeight) * targetWidth)
    {
        fitted.height = targetHeight;
        fitted.width = int32_t(int64_t(sourceWidth) * targetHeight / sourceHeight);
        fitted.x = (targetWidth - fitted.width) / 2;
    }
    else
    {
        fitted.width = targetWidth;
        fitted.height = int32_t(int64_t(sourceHeight) * targetWidth / sourceWidth);
        fitted.y = (targetHeight - fitted.height) / 2;
    }
    return fitted;
}

bool PrepareBlitProgram(BlitProgramMetal& record, MTLTexture* target)
{
    MTLDevice* device = HostMetalDevice();
    if (device == nullptr || target == nullptr)
        return false;
    if (!record.vertexFunction)
    {
        MTLLibrary* library = CompileMetalLibrary(kBlitSourceMetal, sizeof(kBlitSourceMetal) - 1, kMetalNoAttachmentRemap);
        if (library != nullptr)
        {
            record.vertexFunction = MetalRef<MTLFunction>::Adopt(GetShaderEntryPoint(library, "vprog"));
            record.fragmentFunction = MetalRef<MTLFunction>::Adopt(GetShaderEntryPoint(library, "fshader"));
            library->release();
        }
        record.vertexBuffer = MetalRef<MTLBuffer>::Adopt(NewMetalBuffer(kBlitQuadMetal, sizeof(kBlitQuadMetal), 0));
        record.indexBuffer = MetalRef<MTLBuffer>::Adopt(NewMetalBuffer(kBlitQuadIndicesMetal, sizeof(kBlitQuadIndicesMetal), 0));
        record.vertexDescriptor = MTLVertexDescriptor();
        record.vertexDescriptor.attributes[0] = {MTLVertexFormatFloat4, 0, 0};
        record.vertexDescriptor.layouts[0] = {16, MTLVertexStepFunctionPerVertex, 1};
    }
    if (record.target && record.target->pixelFormat() == target->pixelFormat())
    {
        record.target.Reset(target);
        return bool(record.vertexFunction);
    }
    MTLRenderPipelineDescriptor descriptor;
    descriptor.sampleCount = 1;
    descriptor.colorAttachments[0].pixelFormat = target->pixelFormat();
    descriptor.vertexFunction = record.vertexFunction.Get();
    descriptor.fragmentFunction = record.fragmentFunction.Get();
    descriptor.vertexDescriptor = record.vertexDescriptor;
    descriptor.label = "Final Blit";
    NSError* error = nullptr;
    record.pipelineState = MetalRef<MTLRenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(descriptor, &error));
    if (error != nullptr)
    {
        PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription.c_str(), error->localizedFailureReason.c_str());
        error->release();
    }
    record.target.Reset(target);
    return bool(record.vertexFunction);
}

void BlitTexture(BlitProgramMetal& record, GfxDeviceMetalBase& device, MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                 uint32_t targetSlice, uint32_t targetLevel, bool fitAspect)
{
    MTLTexture* target = record.target.Get();
    if (source == nullptr || target == nullptr)
        return;
    MetalRef<MTLTexture> view;
    if (source->textureType() != MTLTextureType2D || sourceSlice != 0 || sourceLevel != 0)
    {
        const MTLTextureType type = source->textureType();
        if ((type != MTLTextureType2D && type != MTLTextureType2DArray && type != MTLTextureTypeCube) || !GetGraphicsCaps().metal.hasTextureViews)
            return;
        view = MetalRef<MTLTexture>::Adopt(source->newTextureView(source->pixelFormat(), MTLTextureType2D, {sourceLevel, 1}, {sourceSlice, 1}));
        if (!view)
            return;
        source = view.Get();
    }
    device.EndCurrentRenderPass(true);

    const int32_t targetWidth = int32_t(target->width() >> targetLevel), targetHeight = int32_t(target->height() >> targetLevel);
    RectInt fitted;
    MTLLoadAction load = MTLLoadActionDontCare;
    if (fitAspect)
    {
        fitted = FitAspectMetal(int32_t(source->width()), int32_t(source->height()), targetWidth, targetHeight);
        if (fitted.width != targetWidth || fitted.height != targetHeight)
            load = MTLLoadActionClear;
    }
    MTLRenderPassDescriptor pass;
    MTLRenderPassColorAttachmentDescriptor color;
    color.texture = target;
    color.slice = targetSlice;
    color.level = targetLevel;
    color.loadAction = load;
    color.clearColor = MTLClearColor{0, 0, 0, 1};
    color.storeAction = MTLStoreActionStore;
    pass.setColorAttachment(0, color);
    MetalCommandContext& context = device.GetCommandContext();
    // Through the command context, so the pass-end work runs after the blit pass too.
    context.BeginRenderEncoder(pass, false);
    MTLRenderCommandEncoder* encoder = context.GetRenderEncoder();
    if (encoder == nullptr)
        return;
    device.InvalidateState();
    if (load == MTLLoadActionClear)
        encoder->setViewport(MTLViewport{double(fitted.x), double(fitted.y), double(fitted.width), double(fitted.height), 0.0, 1.0});
    encoder->setRenderPipelineState(record.pipelineState.Get());
    encoder->setCullMode(MTLCullModeNone);
    encoder->setVertexBuffer(record.vertexBuffer.Get(), 0, 0);
    encoder->setFragmentTexture(source, 0);
    if (record.pipelineState)
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, record.indexBuffer.Get(), 0);
    context.EndRenderPass();
}
