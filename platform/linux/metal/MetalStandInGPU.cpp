#include "platform/linux/metal/MetalStandInGPU.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>
#include "engine/core/time/Clock.h"
#include "engine/image/HalfConversion.h"
#include "platform/linux/metal/MetalStandInObjects.h"

namespace metalstandin
{
namespace
{
struct GPUState
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<StandInCommandBuffer*> order;   // enqueued, not yet run; retained
    MetalGPUMode mode = MetalGPUMode::Immediate;
    uint32_t latencyMicroseconds = 0;
    std::thread thread;
    bool stopThread = false;
    int committed = 0;
    bool running = false;
};

GPUState& GPU()
{
    static GPUState s_GPU;
    return s_GPU;
}

double StandInClockSeconds() { return double(GetClock().GetNanoseconds()) * 1e-9; }

// Takes the head of the order when it has been committed and nothing runs; null otherwise.
StandInCommandBuffer* TakeRunnableLocked(GPUState& gpu)
{
    if (gpu.running || gpu.order.empty() || gpu.order.front()->status() < MTLCommandBufferStatusCommitted)
        return nullptr;
    StandInCommandBuffer* buffer = gpu.order.front();
    gpu.order.pop_front();
    gpu.running = true;
    return buffer;
}

void RunAndRelease(StandInCommandBuffer* buffer)
{
    buffer->Execute();
    buffer->release();
    GPUState& gpu = GPU();
    std::lock_guard<std::mutex> lock(gpu.mutex);
    gpu.running = false;
    gpu.changed.notify_all();
}

void GPUThreadMain()
{
    GPUState& gpu = GPU();
    std::unique_lock<std::mutex> lock(gpu.mutex);
    while (!gpu.stopThread)
    {
        StandInCommandBuffer* buffer = TakeRunnableLocked(gpu);
        if (buffer == nullptr)
        {
            gpu.changed.wait(lock);
            continue;
        }
        const uint32_t latency = gpu.latencyMicroseconds;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(latency));
        RunAndRelease(buffer);
        lock.lock();
    }
}

void StopGPUThread()
{
    GPUState& gpu = GPU();
    if (!gpu.thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(gpu.mutex);
        gpu.stopThread = true;
        gpu.changed.notify_all();
    }
    gpu.thread.join();
    gpu.stopThread = false;
}

// Fills what an attachment covers with one pixel value: a level and slice with every sample, or
// one depth plane of a 3D level.
void FillLevel(MTLTexture* texture, uint64_t level, uint64_t slice, uint64_t depthPlane, const uint8_t* pixel, uint32_t pixelBytes)
{
    StandInTexture* standIn = static_cast<StandInTexture*>(texture);
    const bool volume = standIn->textureType() == MTLTextureType3D;
    uint8_t* bytes = standIn->LevelBytes(level, volume ? 0 : slice);
    if (bytes == nullptr || (volume && depthPlane >= standIn->LevelDepth(level)))
        return;
    if (volume)
        bytes += depthPlane * standIn->ImageBytes(level);
    const uint64_t total = standIn->ImageBytes(level) * (volume ? 1 : standIn->LevelDepth(level));
    if (total < pixelBytes)
        return;
    // Doubling copies: a screen-sized clear stays cheap.
    std::memcpy(bytes, pixel, pixelBytes);
    uint64_t filled = pixelBytes;
    while (filled * 2 <= total)
    {
        std::memcpy(bytes + filled, bytes, filled);
        filled *= 2;
    }
    std::memcpy(bytes + filled, bytes, total - filled);
}

void FillUndefined(MTLTexture* texture, uint64_t level, uint64_t slice, uint64_t depthPlane)
{
    const uint8_t undefined = 0xCD;
    FillLevel(texture, level, slice, depthPlane, &undefined, 1);
}

uint8_t UnormByte(double value)
{
    const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    return uint8_t(clamped * 255.0 + 0.5);
}

// The clear colour in a pixel format; false for formats the stand-in does not clear.
bool EncodeClearColor(MTLPixelFormat format, const MTLClearColor& color, uint8_t* pixel, uint32_t& bytes)
{
    const double channels[4] = {color.red, color.green, color.blue, color.alpha};
    switch (format)
    {
    case MTLPixelFormatR8Unorm: case 11:
        pixel[0] = UnormByte(color.red);
        bytes = 1;
        return true;
    case 30: case 31:
        pixel[0] = UnormByte(color.red);
        pixel[1] = UnormByte(color.green);
        bytes = 2;
        return true;
    case MTLPixelFormatRGBA8Unorm: case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i)
            pixel[i] = UnormByte(channels[i]);
        bytes = 4;
        return true;
    case MTLPixelFormatBGRA8Unorm: case MTLPixelFormatBGRA8Unorm_sRGB:
        pixel[0] = UnormByte(color.blue);
        pixel[1] = UnormByte(color.green);
        pixel[2] = UnormByte(color.red);
        pixel[3] = UnormByte(color.alpha);
        bytes = 4;
        return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
        {
            const uint16_t half = FloatToHalfAwayFromZero(float(channels[i]));
            std::memcpy(pixel + i * 2, &half, 2);
        }
        bytes = 8;
        return true;
    case MTLPixelFormatRGBA32Float:
        for (int i = 0; i < 4; ++i)
        {
            const float value = float(channels[i]);
            std::memcpy(pixel + i * 4, &value, 4);
        }
        bytes = 16;
        return true;
    default:
        return false;
    }
}

void LoadAttachment(const MTLRenderPassAttachmentDescriptor& attachment, const uint8_t* clearPixel, uint32_t clearBytes)
{
    if (attachment.texture == nullptr)
        return;
    if (attachment.loadAction == MTLLoadActionClear && clearBytes != 0)
        FillLevel(attachment.texture, attachment.level, attachment.slice, attachment.depthPlane, clearPixel, clearBytes);
    else if (attachment.loadAction == MTLLoadActionDontCare)
        FillUndefined(attachment.texture, attachment.level, attachment.slice, attachment.depthPlane);
}

void StoreAttachment(const MTLRenderPassAttachmentDescriptor& attachment)
{
    if (attachment.texture == nullptr)
        return;
    StandInTexture* texture = static_cast<StandInTexture*>(attachment.texture);
    // Multisampled textures have no depth planes.
    const uint64_t slice = attachment.slice;
    switch (attachment.storeAction)
    {
    case MTLStoreActionUnknown:
        MetalStandInReportValidationFailure("render pass ended with an unknown store action");
        break;
    case MTLStoreActionMultisampleResolve:
    case MTLStoreActionStoreAndMultisampleResolve:
        if (attachment.resolveTexture == nullptr)
        {
            MetalStandInReportValidationFailure("resolve store action without a resolve texture");
            break;
        }
        ResolveSamples(*texture, attachment.level, slice, *static_cast<StandInTexture*>(attachment.resolveTexture), attachment.resolveLevel,
                       attachment.resolveSlice);
        if (attachment.storeAction == MTLStoreActionMultisampleResolve)
            FillUndefined(texture, attachment.level, slice, 0);
        break;
    case MTLStoreActionDontCare:
        FillUndefined(texture, attachment.level, slice, attachment.depthPlane);
        break;
    default:
        break;
    }
}

// One pixel of a colour format as four floats; false for formats the stand-in does not sample.
bool DecodePixelStandIn(MTLPixelFormat format, const uint8_t* pixel, float* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = 0.0f;
    rgba[3] = 1.0f;
    switch (format)
    {
    case MTLPixelFormatR8Unorm: case 11:
        rgba[0] = float(pixel[0]) / 255.0f;
        return true;
    case MTLPixelFormatRGBA8Unorm: case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i)
            rgba[i] = float(pixel[i]) / 255.0f;
        return true;
    case MTLPixelFormatBGRA8Unorm: case MTLPixelFormatBGRA8Unorm_sRGB:
        rgba[0] = float(pixel[2]) / 255.0f;
        rgba[1] = float(pixel[1]) / 255.0f;
        rgba[2] = float(pixel[0]) / 255.0f;
        rgba[3] = float(pixel[3]) / 255.0f;
        return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
        {
            uint16_t half;
            std::memcpy(&half, pixel + i * 2, 2);
            rgba[i] = HalfToFloat(half);
        }
        return true;
    case MTLPixelFormatRGBA32Float:
        std::memcpy(rgba, pixel, 16);
        return true;
    default:
        return false;
    }
}

void ExecuteBlitDraw(const MTLRenderPassColorAttachmentDescriptor& target, const BlitDrawWork& blit)
{
    StandInTexture* destination = static_cast<StandInTexture*>(target.texture);
    StandInTexture* source = static_cast<StandInTexture*>(blit.source.Get());
    if (destination == nullptr || source == nullptr)
        return;
    uint8_t* to = destination->LevelBytes(target.level, target.slice);
    const uint8_t* from = source->LevelBytes(0, 0);
    const uint32_t sourceBytes = GetPixelFormatInfo(source->pixelFormat()).blockBytes;
    float probe[4];
    uint8_t pixel[16];
    uint32_t pixelBytes = 0;
    if (to == nullptr || from == nullptr || !DecodePixelStandIn(source->pixelFormat(), from, probe) ||
        !EncodeClearColor(destination->pixelFormat(), MTLClearColor{}, pixel, pixelBytes))
        return;
    const uint64_t width = destination->LevelWidth(target.level), height = destination->LevelHeight(target.level);
    const MTLViewport viewport = blit.hasViewport ? blit.viewport : MTLViewport{0, 0, double(width), double(height), 0, 1};
    // The quad's clip-space bounds and the texture coordinates at them.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 1; i < 4; ++i)
    {
        minX = blit.corners[i][0] < blit.corners[minX][0] ? i : minX;
        maxX = blit.corners[i][0] > blit.corners[maxX][0] ? i : maxX;
        minY = blit.corners[i][1] < blit.corners[minY][1] ? i : minY;
        maxY = blit.corners[i][1] > blit.corners[maxY][1] ? i : maxY;
    }
    const float x0 = blit.corners[minX][0], x1 = blit.corners[maxX][0], y0 = blit.corners[minY][1], y1 = blit.corners[maxY][1];
    if (x1 <= x0 || y1 <= y0)
        return;
    const float u0 = blit.corners[minX][2], u1 = blit.corners[maxX][2], v0 = blit.corners[minY][3], v1 = blit.corners[maxY][3];
    const uint64_t sourceWidth = source->LevelWidth(0), sourceHeight = source->LevelHeight(0);
    auto texel = [&](int64_t x, int64_t y, float* rgba) {
        x = x < 0 ? 0 : (x >= int64_t(sourceWidth) ? int64_t(sourceWidth) - 1 : x);
        y = y < 0 ? 0 : (y >= int64_t(sourceHeight) ? int64_t(sourceHeight) - 1 : y);
        DecodePixelStandIn(source->pixelFormat(), from + uint64_t(y) * source->RowBytes(0) + uint64_t(x) * sourceBytes, rgba);
    };
    const int64_t left = int64_t(viewport.originX), top = int64_t(viewport.originY);
    const int64_t right = int64_t(viewport.originX + viewport.width), bottom = int64_t(viewport.originY + viewport.height);
    for (int64_t py = top < 0 ? 0 : top; py < bottom && py < int64_t(height); ++py)
    {
        const float clipY = 1.0f - 2.0f * (float(py - top) + 0.5f) / float(viewport.height);
        if (clipY < y0 || clipY > y1)
            continue;
        const float v = v0 + (clipY - y0) / (y1 - y0) * (v1 - v0);
        for (int64_t px = left < 0 ? 0 : left; px < right && px < int64_t(width); ++px)
        {
            const float clipX = 2.0f * (float(px - left) + 0.5f) / float(viewport.width) - 1.0f;
            if (clipX < x0 || clipX > x1)
                continue;
            const float u = u0 + (clipX - x0) / (x1 - x0) * (u1 - u0);
            const float sx = u * float(sourceWidth) - 0.5f, sy = v * float(sourceHeight) - 0.5f;
            const float fx = std::floor(sx), fy = std::floor(sy);
            const float ax = sx - fx, ay = sy - fy;
            float a[4], b[4], c[4], d[4];
            texel(int64_t(fx), int64_t(fy), a);
            texel(int64_t(fx) + 1, int64_t(fy), b);
            texel(int64_t(fx), int64_t(fy) + 1, c);
            texel(int64_t(fx) + 1, int64_t(fy) + 1, d);
            MTLClearColor color;
            double* channels[4] = {&color.red, &color.green, &color.blue, &color.alpha};
            for (int i = 0; i < 4; ++i)
                *channels[i] = double((a[i] * (1 - ax) + b[i] * ax) * (1 - ay) + (c[i] * (1 - ax) + d[i] * ax) * ay);
            EncodeClearColor(destination->pixelFormat(), color, pixel, pixelBytes);
            std::memcpy(to + uint64_t(py) * destination->RowBytes(target.level) + uint64_t(px) * pixelBytes, pixel, pixelBytes);
        }
    }
}

// Fills the viewport's pixels of one attachment's level and slice with a pixel value.
void FillViewportStandIn(const MTLRenderPassAttachmentDescriptor& attachment, const MTLViewport* viewport, const uint8_t* pixel, uint32_t bytes)
{
    StandInTexture* texture = static_cast<StandInTexture*>(attachment.texture);
    if (texture == nullptr || bytes == 0)
        return;
    uint8_t* to = texture->LevelBytes(attachment.level, attachment.slice);
    if (to == nullptr || GetPixelFormatInfo(texture->pixelFormat()).blockBytes != bytes)
        return;
    const int64_t width = int64_t(texture->LevelWidth(attachment.level)), height = int64_t(texture->LevelHeight(attachment.level));
    const int64_t left = viewport != nullptr ? int64_t(viewport->originX) : 0, top = viewport != nullptr ? int64_t(viewport->originY) : 0;
    const int64_t right = viewport != nullptr ? int64_t(viewport->originX + viewport->width) : width;
    const int64_t bottom = viewport != nullptr ? int64_t(viewport->originY + viewport->height) : height;
    for (int64_t y = std::max<int64_t>(top, 0); y < std::min(bottom, height); ++y)
    {
        for (int64_t x = std::max<int64_t>(left, 0); x < std::min(right, width); ++x)
            std::memcpy(to + uint64_t(y) * texture->RowBytes(attachment.level) + uint64_t(x) * bytes, pixel, bytes);
    }
}

void ExecuteClearDraw(const MTLRenderPassDescriptor& pass, const ClearDrawWork& clear)
{
    const MTLViewport* viewport = clear.hasViewport ? &clear.viewport : nullptr;
    uint8_t pixel[16];
    uint32_t bytes = 0;
    const MTLRenderPassColorAttachmentDescriptor& color = pass.colorAttachments[0];
    if (clear.writeColor && color.texture != nullptr &&
        EncodeClearColor(color.texture->pixelFormat(), MTLClearColor{clear.color[0], clear.color[1], clear.color[2], clear.color[3]}, pixel, bytes))
        FillViewportStandIn(color, viewport, pixel, bytes);
    if (clear.writeDepth)
        FillViewportStandIn(pass.depthAttachment, viewport, reinterpret_cast<const uint8_t*>(&clear.depth), 4);
    if (clear.writeStencil)
    {
        const uint8_t stencil = uint8_t(clear.stencil);
        FillViewportStandIn(pass.stencilAttachment, viewport, &stencil, 1);
    }
}

void ExecuteRenderPass(const RenderPassWork& work)
{
    const MTLRenderPassDescriptor& pass = work.descriptor;
    for (const MTLRenderPassColorAttachmentDescriptor& attachment : pass.colorAttachments)
    {
        uint8_t pixel[16];
        uint32_t bytes = 0;
        if (attachment.texture != nullptr)
            EncodeClearColor(attachment.texture->pixelFormat(), attachment.clearColor, pixel, bytes);
        LoadAttachment(attachment, pixel, bytes);
    }
    const float depth = float(pass.depthAttachment.clearDepth);
    LoadAttachment(pass.depthAttachment, reinterpret_cast<const uint8_t*>(&depth), 4);
    const uint8_t stencil = uint8_t(pass.stencilAttachment.clearStencil);
    LoadAttachment(pass.stencilAttachment, &stencil, 1);
    // Of the draws only the built-in blit and clear are rasterised; the others are recorded.
    for (const auto& draw : work.draws)
    {
        if (const BlitDrawWork* blit = std::get_if<BlitDrawWork>(&draw))
            ExecuteBlitDraw(pass.colorAttachments[0], *blit);
        else
            ExecuteClearDraw(pass, std::get<ClearDrawWork>(draw));
    }
    for (const MTLRenderPassColorAttachmentDescriptor& attachment : pass.colorAttachments)
        StoreAttachment(attachment);
    StoreAttachment(pass.depthAttachment);
    StoreAttachment(pass.stencilAttachment);
}

void ExecuteCopy(CopyWork& copy)
{
    StandInTexture* source = static_cast<StandInTexture*>(copy.source.Get());
    StandInTexture* destination = static_cast<StandInTexture*>(copy.destination.Get());
    const PixelFormatInfo info = GetPixelFormatInfo(source->pixelFormat());
    uint8_t* from = source->LevelBytes(copy.sourceLevel, copy.sourceSlice);
    uint8_t* to = destination->LevelBytes(copy.destinationLevel, copy.destinationSlice);
    if (from == nullptr || to == nullptr)
        return;
    const uint64_t rowCopy = (copy.size.width + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    const uint64_t rows = (copy.size.height + info.blockHeight - 1) / info.blockHeight;
    for (uint64_t z = 0; z < copy.size.depth; ++z)
    {
        for (uint64_t row = 0; row < rows; ++row)
        {
            const uint8_t* sourceRow = from + (copy.sourceOrigin.z + z) * source->ImageBytes(copy.sourceLevel) +
                                       (copy.sourceOrigin.y / info.blockHeight + row) * source->RowBytes(copy.sourceLevel) +
                                       copy.sourceOrigin.x / info.blockWidth * info.blockBytes;
            uint8_t* destinationRow = to + (copy.destinationOrigin.z + z) * destination->ImageBytes(copy.destinationLevel) +
                                      (copy.destinationOrigin.y / info.blockHeight + row) * destination->RowBytes(copy.destinationLevel) +
                                      copy.destinationOrigin.x / info.blockWidth * info.blockBytes;
            std::memmove(destinationRow, sourceRow, rowCopy);
        }
    }
}

// Bytes of one 8-bit channel per component, or floats: how samples and mip texels are averaged.
enum class ChannelKind { Bytes, Floats, Other };

ChannelKind ChannelKindOf(MTLPixelFormat format)
{
    switch (format)
    {
    case 10: case 11: case 30: case 31: case 70: case 71: case 80: case 81: case 253: return ChannelKind::Bytes;
    case 55: case 105: case 125: case 252: return ChannelKind::Floats;
    default: return ChannelKind::Other;
    }
}

// Averages count texels of pixelBytes each, read at the offsets, into out.
void AverageTexels(ChannelKind kind, const uint8_t* const* texels, int count, uint32_t pixelBytes, uint8_t* out)
{
    if (kind == ChannelKind::Other)
    {
        std::memcpy(out, texels[0], pixelBytes);
        return;
    }
    if (kind == ChannelKind::Bytes)
    {
        for (uint32_t b = 0; b < pixelBytes; ++b)
        {
            uint32_t sum = 0;
            for (int i = 0; i < count; ++i)
                sum += texels[i][b];
            out[b] = uint8_t((sum + uint32_t(count) / 2) / uint32_t(count));
        }
        return;
    }
    for (uint32_t f = 0; f + 4 <= pixelBytes; f += 4)
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            float value;
            std::memcpy(&value, texels[i] + f, 4);
            sum += value;
        }
        sum /= float(count);
        std::memcpy(out + f, &sum, 4);
    }
}

void ExecuteMipmaps(MipmapWork& work)
{
    StandInTexture* texture = static_cast<StandInTexture*>(work.texture.Get());
    const PixelFormatInfo info = GetPixelFormatInfo(texture->pixelFormat());
    if (info.blockWidth != 1 || info.blockHeight != 1)
        return;
    const ChannelKind kind = ChannelKindOf(texture->pixelFormat());
    for (uint64_t slice = 0; slice < texture->SliceCount(); ++slice)
    {
        for (uint64_t level = 1; level < texture->mipmapLevelCount(); ++level)
        {
            const uint8_t* above = texture->LevelBytes(level - 1, slice);
            uint8_t* below = texture->LevelBytes(level, slice);
            if (above == nullptr || below == nullptr)
                return;
            const uint64_t aboveWidth = texture->LevelWidth(level - 1), aboveHeight = texture->LevelHeight(level - 1);
            for (uint64_t y = 0; y < texture->LevelHeight(level); ++y)
            {
                for (uint64_t x = 0; x < texture->LevelWidth(level); ++x)
                {
                    const uint64_t x0 = x * 2 < aboveWidth ? x * 2 : aboveWidth - 1, x1 = x * 2 + 1 < aboveWidth ? x * 2 + 1 : x0;
                    const uint64_t y0 = y * 2 < aboveHeight ? y * 2 : aboveHeight - 1, y1 = y * 2 + 1 < aboveHeight ? y * 2 + 1 : y0;
                    const uint8_t* texels[4] = {above + (y0 * aboveWidth + x0) * info.blockBytes, above + (y0 * aboveWidth + x1) * info.blockBytes,
                                                above + (y1 * aboveWidth + x0) * info.blockBytes, above + (y1 * aboveWidth + x1) * info.blockBytes};
                    AverageTexels(kind, texels, 4, info.blockBytes, below + (y * texture->LevelWidth(level) + x) * info.blockBytes);
                }
            }
        }
    }
}

std::string NumberText(uint64_t value) { return std::to_string(value); }

bool CheckCopyRegion(StandInTexture* texture, uint64_t slice, uint64_t level, MTLOrigin origin, MTLSize size)
{
    return level < texture->mipmapLevelCount() && slice < texture->SliceCount() && origin.x <= texture->LevelWidth(level) &&
           size.width <= texture->LevelWidth(level) - origin.x && origin.y <= texture->LevelHeight(level) &&
           size.height <= texture->LevelHeight(level) - origin.y && origin.z <= texture->LevelDepth(level) &&
           size.depth <= texture->LevelDepth(level) - origin.z;
}

class StandInRenderEncoder final : public MTLRenderCommandEncoder
{
public:
    StandInRenderEncoder(StandInCommandBuffer* owner, const MTLRenderPassDescriptor& descriptor) : m_Owner(owner)
    {
        owner->AddWork(RenderPassWork{descriptor, {}});
        m_Work = &std::get<RenderPassWork>(owner->LastWork());
        m_Pass = &m_Work->descriptor;
    }
    void endEncoding() override
    {
        if (m_Ended)
            return MetalStandInReportValidationFailure("endEncoding on an ended encoder");
        m_Ended = true;
        LogEncoderCall("endEncoding");
        m_Owner->EncoderEnded(this);
    }
    void setViewport(const MTLViewport& v) override
    {
        m_Viewport = v;
        m_HasViewport = true;
        LogEncoderCall("setViewport: " + NumberText(uint64_t(v.originX)) + " " + NumberText(uint64_t(v.originY)) + " " +
                       NumberText(uint64_t(v.width)) + " " + NumberText(uint64_t(v.height)));
    }
    void setScissorRect(const MTLScissorRect& r) override
    {
        LogEncoderCall("setScissorRect: " + NumberText(r.x) + " " + NumberText(r.y) + " " + NumberText(r.width) + " " + NumberText(r.height));
    }
    void setRenderPipelineState(MTLRenderPipelineState* state) override
    {
        LogEncoderCall("setRenderPipelineState:");
        m_Pipeline.Reset(state);
        if (state == nullptr)
            return;
        uint64_t passSamples = 0;
        for (int i = 0; i < 8; ++i)
        {
            MTLTexture* texture = m_Pass->colorAttachments[i].texture;
            const MTLPixelFormat passFormat = texture != nullptr ? texture->pixelFormat() : MTLPixelFormatInvalid;
            if (passFormat != state->colorPixelFormats[i])
                return MetalStandInReportValidationFailure("pipeline colour format differs from the render pass");
            if (texture != nullptr && passSamples == 0)
                passSamples = texture->sampleCount();
        }
        MTLTexture* depth = m_Pass->depthAttachment.texture;
        if ((depth != nullptr ? depth->pixelFormat() : MTLPixelFormatInvalid) != state->depthPixelFormat)
            return MetalStandInReportValidationFailure("pipeline depth format differs from the render pass");
        if (passSamples == 0 && depth != nullptr)
            passSamples = depth->sampleCount();
        if (passSamples != 0 && passSamples != state->sampleCount)
            MetalStandInReportValidationFailure("pipeline sample count differs from the render pass");
    }
    void setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index) override
    {
        if (index < 31)
        {
            m_VertexBuffers[index].Reset(buffer);
            m_VertexOffsets[index] = offset;
        }
        LogEncoderCall("setVertexBuffer:offset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setVertexBuffers(MTLBuffer* const* buffers, const uint64_t* offsets, NSRange range) override
    {
        for (uint64_t i = 0; i < range.length && range.location + i < 31; ++i)
        {
            m_VertexBuffers[range.location + i].Reset(buffers[i]);
            m_VertexOffsets[range.location + i] = offsets[i];
        }
        LogRange("setVertexBuffers:offsets:withRange:", range);
    }
    void setVertexBufferOffset(uint64_t offset, uint64_t index) override
    {
        if (index < 31)
            m_VertexOffsets[index] = offset;
        LogEncoderCall("setVertexBufferOffset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setFragmentBuffer(MTLBuffer*, uint64_t offset, uint64_t index) override
    {
        LogEncoderCall("setFragmentBuffer:offset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setFragmentBuffers(MTLBuffer* const*, const uint64_t*, NSRange range) override { LogRange("setFragmentBuffers:offsets:withRange:", range); }
    void setFragmentBufferOffset(uint64_t offset, uint64_t index) override
    {
        LogEncoderCall("setFragmentBufferOffset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setDepthStencilState(MTLDepthStencilState* state) override
    {
        LogEncoderCall("setDepthStencilState:");
        m_DepthStencil.Reset(state);
    }
    void setStencilReferenceValue(uint32_t value) override
    {
        m_StencilReference = value;
        LogEncoderCall("setStencilReferenceValue: " + NumberText(value));
    }
    void setCullMode(MTLCullMode mode) override { LogEncoderCall("setCullMode: " + NumberText(mode)); }
    void setFrontFacingWinding(MTLWinding winding) override { LogEncoderCall("setFrontFacingWinding: " + NumberText(winding)); }
    void setDepthBias(float depthBias, float slopeScale, float clamp) override
    {
        char text[96];
        std::snprintf(text, sizeof(text), "setDepthBias:slopeScale:clamp: %g %g %g", double(depthBias), double(slopeScale), double(clamp));
        LogEncoderCall(text);
    }
    void setDepthClipMode(MTLDepthClipMode mode) override { LogEncoderCall("setDepthClipMode: " + NumberText(mode)); }
    void setTriangleFillMode(MTLTriangleFillMode mode) override { LogEncoderCall("setTriangleFillMode: " + NumberText(mode)); }
    void setVertexTexture(MTLTexture*, uint64_t index) override { LogEncoderCall("setVertexTexture:atIndex: " + NumberText(index)); }
    void setVertexTextures(MTLTexture* const*, NSRange range) override { LogRange("setVertexTextures:withRange:", range); }
    void setFragmentTexture(MTLTexture* texture, uint64_t index) override
    {
        if (index == 0)
            m_FragmentTexture0.Reset(texture);
        LogEncoderCall("setFragmentTexture:atIndex: " + NumberText(index));
    }
    void setFragmentTextures(MTLTexture* const*, NSRange range) override { LogRange("setFragmentTextures:withRange:", range); }
    void setVertexSamplerState(MTLSamplerState*, uint64_t index) override
    {
        LogEncoderCall("setVertexSamplerState:atIndex: " + NumberText(index));
    }
    void setVertexSamplerStates(MTLSamplerState* const*, NSRange range) override { LogRange("setVertexSamplerStates:withRange:", range); }
    void setFragmentSamplerState(MTLSamplerState*, uint64_t index) override
    {
        LogEncoderCall("setFragmentSamplerState:atIndex: " + NumberText(index));
    }
    void setFragmentSamplerStates(MTLSamplerState* const*, NSRange range) override { LogRange("setFragmentSamplerStates:withRange:", range); }
    void drawPrimitives(MTLPrimitiveType primitiveType, uint64_t vertexStart, uint64_t vertexCount) override
    {
        drawPrimitives(primitiveType, vertexStart, vertexCount, 1);
    }
    void drawPrimitives(MTLPrimitiveType primitiveType, uint64_t vertexStart, uint64_t vertexCount, uint64_t instanceCount) override
    {
        if (!m_Pipeline)
            return MetalStandInReportValidationFailure("draw without a render pipeline state");
        LogEncoderCall("drawPrimitives:vertexStart:vertexCount:instanceCount: " + NumberText(primitiveType) + " " + NumberText(vertexStart) +
                       " " + NumberText(vertexCount) + " " + NumberText(instanceCount));
        RecordBuiltinDraw();
    }
    void drawPrimitives(MTLPrimitiveType primitiveType, MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset) override
    {
        if (!m_Pipeline || indirectBuffer == nullptr || indirectBufferOffset + 16 > indirectBuffer->length())
            return MetalStandInReportValidationFailure("indirect draw without a pipeline state or its arguments");
        LogEncoderCall("drawPrimitives:indirectBuffer:indirectBufferOffset: " + NumberText(primitiveType) + " " + NumberText(indirectBufferOffset));
    }
    void drawIndexedPrimitives(MTLPrimitiveType primitiveType, MTLIndexType indexType, MTLBuffer* indexBuffer, uint64_t indexBufferOffset,
                               MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset) override
    {
        if (!m_Pipeline || indexBuffer == nullptr || indirectBuffer == nullptr || indirectBufferOffset + 20 > indirectBuffer->length())
            return MetalStandInReportValidationFailure("indirect draw without a pipeline state or its arguments");
        LogEncoderCall("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset: " +
                       NumberText(primitiveType) + " " + NumberText(indexType) + " " + NumberText(indexBufferOffset) + " " +
                       NumberText(indirectBufferOffset));
    }
    void setTessellationFactorBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t instanceStride) override
    {
        if (buffer == nullptr || offset > buffer->length())
            return MetalStandInReportValidationFailure("tessellation factor buffer offset outside the buffer");
        LogEncoderCall("setTessellationFactorBuffer:offset:instanceStride: " + NumberText(offset) + " " + NumberText(instanceStride));
    }
    void setTessellationFactorScale(float scale) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "setTessellationFactorScale: %g", double(scale));
        LogEncoderCall(text);
    }
    void drawPatches(uint64_t controlPoints, uint64_t patchStart, uint64_t patchCount, MTLBuffer*, uint64_t, uint64_t instanceCount,
                     uint64_t baseInstance) override
    {
        if (!m_Pipeline)
            return MetalStandInReportValidationFailure("draw without a render pipeline state");
        LogEncoderCall("drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance: " +
                       NumberText(controlPoints) + " " + NumberText(patchStart) + " " + NumberText(patchCount) + " " + NumberText(instanceCount) +
                       " " + NumberText(baseInstance));
    }
    void drawIndexedPrimitives(MTLPrimitiveType primitiveType, uint64_t indexCount, MTLIndexType indexType, MTLBuffer* indexBuffer,
                               uint64_t indexBufferOffset) override
    {
        drawIndexedPrimitives(primitiveType, indexCount, indexType, indexBuffer, indexBufferOffset, 1);
    }
    void drawIndexedPrimitives(MTLPrimitiveType primitiveType, uint64_t indexCount, MTLIndexType indexType, MTLBuffer* indexBuffer,
                               uint64_t indexBufferOffset, uint64_t instanceCount) override
    {
        if (!m_Pipeline)
            return MetalStandInReportValidationFailure("draw without a render pipeline state");
        if (indexBuffer == nullptr || indexBufferOffset + indexCount * (indexType == 0 ? 2 : 4) > indexBuffer->length())
            return MetalStandInReportValidationFailure("index buffer too small for the draw");
        LogEncoderCall("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: " + NumberText(primitiveType) +
                       " " + NumberText(indexCount) + " " + NumberText(indexType) + " " + NumberText(indexBufferOffset) + " " +
                       NumberText(instanceCount));
        RecordBuiltinDraw();
    }
    void setColorStoreAction(MTLStoreAction action, uint64_t index) override
    {
        if (index < 8)
            m_Pass->colorAttachments[index].storeAction = action;
        LogEncoderCall("setColorStoreAction:atIndex: " + NumberText(action) + " " + NumberText(index));
    }
    void setDepthStoreAction(MTLStoreAction action) override
    {
        m_Pass->depthAttachment.storeAction = action;
        LogEncoderCall("setDepthStoreAction: " + NumberText(action));
    }
    void setStencilStoreAction(MTLStoreAction action) override
    {
        m_Pass->stencilAttachment.storeAction = action;
        LogEncoderCall("setStencilStoreAction: " + NumberText(action));
    }

private:
    void LogRange(const char* selector, NSRange range)
    {
        LogEncoderCall(std::string(selector) + " " + NumberText(range.location) + " " + NumberText(range.length));
    }
    // The built-in programs run when the pass executes; their vertices are read now, as the GPU would.
    void RecordBuiltinDraw()
    {
        const MTLRenderPipelineDescriptor& pipeline = m_Pipeline->descriptor;
        if (pipeline.vertexFunction == nullptr)
            return;
        if (pipeline.vertexFunction->name() == "mtlClearVertexShader")
            return RecordClearDraw(pipeline);
        if (pipeline.fragmentFunction == nullptr || pipeline.vertexFunction->name() != "vprog" || pipeline.fragmentFunction->name() != "fshader")
            return;
        MTLBuffer* quad = m_VertexBuffers[0].Get();
        if (quad == nullptr || quad->contents() == nullptr || m_VertexOffsets[0] + 64 > quad->length())
            return MetalStandInReportValidationFailure("blit draw without its quad at vertex buffer 0");
        BlitDrawWork blit{MetalRef<MTLTexture>(m_FragmentTexture0.Get()), {}, m_Viewport, m_HasViewport};
        std::memcpy(blit.corners, static_cast<const uint8_t*>(quad->contents()) + m_VertexOffsets[0], 64);
        m_Work->draws.push_back(blit);
    }
    void RecordClearDraw(const MTLRenderPipelineDescriptor& pipeline)
    {
        const MTLVertexAttributeDescriptor& position = pipeline.vertexDescriptor.attributes[0];
        const MTLVertexAttributeDescriptor& color = pipeline.vertexDescriptor.attributes[3];
        const uint64_t index = position.bufferIndex;
        MTLBuffer* vertices = index < 31 ? m_VertexBuffers[index].Get() : nullptr;
        if (vertices == nullptr || position.format != 31 || color.format != 31 || color.bufferIndex != index ||
            m_VertexOffsets[index] + std::max(position.offset, color.offset) + 16 > vertices->length())
            return MetalStandInReportValidationFailure("clear draw without float4 position and colour in one vertex buffer");
        const uint8_t* first = static_cast<const uint8_t*>(StandInBufferBytes(vertices)) + m_VertexOffsets[index];
        float xyzw[4];
        ClearDrawWork clear{};
        std::memcpy(xyzw, first + position.offset, 16);
        std::memcpy(clear.color, first + color.offset, 16);
        clear.depth = xyzw[3] != 0.0f ? xyzw[2] / xyzw[3] : xyzw[2];
        clear.viewport = m_Viewport;
        clear.hasViewport = m_HasViewport;
        clear.writeColor = pipeline.colorAttachments[0].writeMask != 0;
        const MTLDepthStencilDescriptor* state = m_DepthStencil ? &m_DepthStencil->descriptor() : nullptr;
        clear.writeDepth = state != nullptr && state->depthWriteEnabled;
        clear.writeStencil = state != nullptr && state->hasFrontFaceStencil && state->frontFaceStencil.depthStencilPassOperation == MTLStencilOperationReplace;
        clear.stencil = m_StencilReference;
        m_Work->draws.push_back(clear);
    }

    LiveToken m_Live;
    StandInCommandBuffer* m_Owner;
    RenderPassWork* m_Work;
    MTLRenderPassDescriptor* m_Pass;
    MetalRef<MTLBuffer> m_VertexBuffers[31];
    uint64_t m_VertexOffsets[31] = {};
    MetalRef<MTLTexture> m_FragmentTexture0;
    MTLViewport m_Viewport{};
    bool m_HasViewport = false;
    uint32_t m_StencilReference = 0;
    MetalRef<MTLRenderPipelineState> m_Pipeline;
    MetalRef<MTLDepthStencilState> m_DepthStencil;
    bool m_Ended = false;
};

class StandInBlitEncoder final : public MTLBlitCommandEncoder
{
public:
    explicit StandInBlitEncoder(StandInCommandBuffer* owner) : m_Owner(owner) {}
    void endEncoding() override
    {
        if (m_Ended)
            return MetalStandInReportValidationFailure("endEncoding on an ended encoder");
        m_Ended = true;
        LogEncoderCall("endEncoding");
        m_Owner->EncoderEnded(this);
    }
    void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                         MTLTexture* destination, uint64_t destinationSlice, uint64_t destinationLevel, MTLOrigin destinationOrigin) override
    {
        LogEncoderCall("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture: " + NumberText(sourceSlice) + " " +
                       NumberText(sourceLevel) + " " + NumberText(sourceOrigin.y) + " " + NumberText(sourceSize.width) + " " +
                       NumberText(sourceSize.height));
        if (source == nullptr || destination == nullptr || source->pixelFormat() != destination->pixelFormat() ||
            source->sampleCount() != destination->sampleCount() ||
            !CheckCopyRegion(static_cast<StandInTexture*>(source), sourceSlice, sourceLevel, sourceOrigin, sourceSize) ||
            !CheckCopyRegion(static_cast<StandInTexture*>(destination), destinationSlice, destinationLevel, destinationOrigin, sourceSize))
            return MetalStandInReportValidationFailure("copyFromTexture: region or formats outside what Metal copies");
        m_Owner->AddWork(CopyWork{source, sourceSlice, sourceLevel, sourceOrigin, sourceSize, destination, destinationSlice, destinationLevel,
                                  destinationOrigin});
    }
    void generateMipmapsForTexture(MTLTexture* texture) override
    {
        LogEncoderCall("generateMipmapsForTexture:");
        if (texture != nullptr)
            m_Owner->AddWork(MipmapWork{texture});
    }
    void copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination, uint64_t destinationOffset, uint64_t size) override
    {
        LogEncoderCall("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size: " + NumberText(sourceOffset) + " " +
                       NumberText(destinationOffset) + " " + NumberText(size));
        if (source == nullptr || destination == nullptr || sourceOffset > source->length() || size > source->length() - sourceOffset ||
            destinationOffset > destination->length() || size > destination->length() - destinationOffset)
            return MetalStandInReportValidationFailure("copyFromBuffer: range outside a buffer");
        m_Owner->AddWork(BufferCopyWork{source, sourceOffset, destination, destinationOffset, size});
    }
    void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                         MTLBuffer* destination, uint64_t destinationOffset, uint64_t bytesPerRow, uint64_t bytesPerImage) override
    {
        LogEncoderCall("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toBuffer: " + NumberText(sourceSlice) + " " +
                       NumberText(sourceLevel) + " " + NumberText(sourceOrigin.z) + " " + NumberText(sourceSize.depth) + " " +
                       NumberText(destinationOffset));
        const PixelFormatInfo info = source != nullptr ? GetPixelFormatInfo(source->pixelFormat()) : PixelFormatInfo{};
        if (source == nullptr || destination == nullptr || info.blockWidth != 1 || info.blockHeight != 1 ||
            !CheckCopyRegion(static_cast<StandInTexture*>(source), sourceSlice, sourceLevel, sourceOrigin, sourceSize) ||
            bytesPerRow < sourceSize.width * info.blockBytes || bytesPerImage < bytesPerRow * sourceSize.height ||
            destinationOffset > destination->length() || bytesPerImage * sourceSize.depth > destination->length() - destinationOffset)
            return MetalStandInReportValidationFailure("copyFromTexture:toBuffer: region or buffer outside what Metal copies");
        m_Owner->AddWork(TextureToBufferWork{source, sourceSlice, sourceLevel, sourceOrigin, sourceSize, destination, destinationOffset,
                                             bytesPerRow, bytesPerImage});
    }

private:
    LiveToken m_Live;
    StandInCommandBuffer* m_Owner;
    bool m_Ended = false;
};

class StandInComputeEncoder final : public MTLComputeCommandEncoder
{
public:
    explicit StandInComputeEncoder(StandInCommandBuffer* owner) : m_Owner(owner) {}
    void setComputePipelineState(MTLComputePipelineState* state) override
    {
        m_Pipeline.Reset(state);
        LogEncoderCall("setComputePipelineState:");
    }
    void setStageInRegion(const MTLRegion& region) override
    {
        LogEncoderCall("setStageInRegion: " + NumberText(region.origin.y) + " " + NumberText(region.size.width) + " " + NumberText(region.size.height));
    }
    void dispatchThreadgroups(MTLSize groups, MTLSize threads) override
    {
        if (!m_Pipeline)
            return MetalStandInReportValidationFailure("dispatch without a compute pipeline state");
        if (threads.width * threads.height * threads.depth > m_Pipeline->maxTotalThreadsPerThreadgroup())
            return MetalStandInReportValidationFailure("dispatch with more threads in a threadgroup than the pipeline takes");
        LogEncoderCall("dispatchThreadgroups:threadsPerThreadgroup: " + NumberText(groups.width) + " " + NumberText(groups.height) + " " +
                       NumberText(groups.depth));
    }
    void dispatchThreadgroups(MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset, MTLSize) override
    {
        if (!m_Pipeline || indirectBuffer == nullptr || indirectBufferOffset + 12 > indirectBuffer->length())
            return MetalStandInReportValidationFailure("indirect dispatch without a pipeline state or its arguments");
        LogEncoderCall("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup: " + NumberText(indirectBufferOffset));
    }
    void endEncoding() override
    {
        if (m_Ended)
            return MetalStandInReportValidationFailure("endEncoding on an ended encoder");
        m_Ended = true;
        LogEncoderCall("endEncoding");
        m_Owner->EncoderEnded(this);
    }
    void setBuffer(MTLBuffer*, uint64_t offset, uint64_t index) override
    {
        LogEncoderCall("setBuffer:offset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setBuffers(MTLBuffer* const*, const uint64_t*, NSRange range) override
    {
        LogEncoderCall("setBuffers:offsets:withRange: " + NumberText(range.location) + " " + NumberText(range.length));
    }
    void setBufferOffset(uint64_t offset, uint64_t index) override
    {
        LogEncoderCall("setBufferOffset:atIndex: " + NumberText(offset) + " " + NumberText(index));
    }
    void setTexture(MTLTexture*, uint64_t index) override { LogEncoderCall("setTexture:atIndex: " + NumberText(index)); }
    void setTextures(MTLTexture* const*, NSRange range) override
    {
        LogEncoderCall("setTextures:withRange: " + NumberText(range.location) + " " + NumberText(range.length));
    }
    void setSamplerState(MTLSamplerState*, uint64_t index) override { LogEncoderCall("setSamplerState:atIndex: " + NumberText(index)); }
    void setSamplerStates(MTLSamplerState* const*, NSRange range) override
    {
        LogEncoderCall("setSamplerStates:withRange: " + NumberText(range.location) + " " + NumberText(range.length));
    }

private:
    MetalRef<MTLComputePipelineState> m_Pipeline;
    LiveToken m_Live;
    StandInCommandBuffer* m_Owner;
    bool m_Ended = false;
};
} // namespace

void ResolveSamples(StandInTexture& source, uint64_t sourceLevel, uint64_t sourceSlice, StandInTexture& destination, uint64_t destinationLevel,
                    uint64_t destinationSlice)
{
    const uint8_t* from = source.LevelBytes(sourceLevel, sourceSlice);
    uint8_t* to = destination.LevelBytes(destinationLevel, destinationSlice);
    if (from == nullptr || to == nullptr || source.pixelFormat() != destination.pixelFormat())
        return;
    const uint32_t pixelBytes = GetPixelFormatInfo(source.pixelFormat()).blockBytes;
    const int samples = int(source.sampleCount());
    const uint64_t width = std::min(source.LevelWidth(sourceLevel), destination.LevelWidth(destinationLevel));
    const uint64_t height = std::min(source.LevelHeight(sourceLevel), destination.LevelHeight(destinationLevel));
    const ChannelKind kind = ChannelKindOf(source.pixelFormat());
    const uint64_t sourceRowBytes = source.RowBytes(sourceLevel);
    const uint64_t destinationRowBytes = destination.RowBytes(destinationLevel);
    std::vector<const uint8_t*> texels(static_cast<size_t>(samples));
    for (uint64_t y = 0; y < height; ++y)
    {
        const uint8_t* sourceRow = from + y * sourceRowBytes;
        uint8_t* destinationRow = to + y * destinationRowBytes;
        for (uint64_t x = 0; x < width; ++x)
        {
            const uint8_t* pixel = sourceRow + x * pixelBytes * uint64_t(samples);
            for (int s = 0; s < samples; ++s)
                texels[size_t(s)] = pixel + uint64_t(s) * pixelBytes;
            AverageTexels(kind, texels.data(), samples, pixelBytes, destinationRow + x * pixelBytes);
        }
    }
}

void ExecuteTextureToBuffer(TextureToBufferWork& read)
{
    StandInTexture* texture = static_cast<StandInTexture*>(read.source.Get());
    const uint8_t* from = texture->LevelBytes(read.level, read.slice);
    uint8_t* to = static_cast<uint8_t*>(StandInBufferBytes(read.destination.Get())) + read.offset;
    if (from == nullptr)
        return;
    const uint32_t pixelBytes = GetPixelFormatInfo(texture->pixelFormat()).blockBytes;
    for (uint64_t z = 0; z < read.size.depth; ++z)
    {
        for (uint64_t row = 0; row < read.size.height; ++row)
            std::memcpy(to + z * read.bytesPerImage + row * read.bytesPerRow,
                        from + (read.origin.z + z) * texture->ImageBytes(read.level) + (read.origin.y + row) * texture->RowBytes(read.level) +
                            read.origin.x * pixelBytes,
                        read.size.width * pixelBytes);
    }
}

void ExecuteWork(EncodedWork& work)
{
    if (RenderPassWork* pass = std::get_if<RenderPassWork>(&work))
        ExecuteRenderPass(*pass);
    else if (CopyWork* copy = std::get_if<CopyWork>(&work))
        ExecuteCopy(*copy);
    else if (MipmapWork* mipmaps = std::get_if<MipmapWork>(&work))
        ExecuteMipmaps(*mipmaps);
    else if (TextureToBufferWork* read = std::get_if<TextureToBufferWork>(&work))
        ExecuteTextureToBuffer(*read);
    else if (BufferCopyWork* bytes = std::get_if<BufferCopyWork>(&work))
        std::memmove(static_cast<uint8_t*>(StandInBufferBytes(bytes->destination.Get())) + bytes->destinationOffset,
                     static_cast<const uint8_t*>(StandInBufferBytes(bytes->source.Get())) + bytes->sourceOffset, bytes->size);
}

StandInCommandBuffer::StandInCommandBuffer() = default;
StandInCommandBuffer::~StandInCommandBuffer() = default;

MTLCommandBufferStatus StandInCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

void StandInCommandBuffer::enqueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status != MTLCommandBufferStatusNotEnqueued)
            return;
        m_Status = MTLCommandBufferStatusEnqueued;
    }
    GPUEnqueue(this);
}

void StandInCommandBuffer::commit()
{
    if (m_OpenEncoder != nullptr)
    {
        MetalStandInReportValidationFailure("commit with an open encoder");
        m_OpenEncoder = nullptr;
    }
    enqueue();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status != MTLCommandBufferStatusEnqueued)
            return MetalStandInReportValidationFailure("commit of a committed command buffer");
        m_Status = MTLCommandBufferStatusCommitted;
    }
    GPUCommitted();
}

void StandInCommandBuffer::waitUntilScheduled()
{
    if (status() < MTLCommandBufferStatusCommitted)
        return MetalStandInReportValidationFailure("waitUntilScheduled before commit");
}

void StandInCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatusCommitted)
    {
        lock.unlock();
        return MetalStandInReportValidationFailure("waitUntilCompleted before commit");
    }
    m_Changed.wait(lock, [this] { return m_Status >= MTLCommandBufferStatusCompleted; });
}

void StandInCommandBuffer::addCompletedHandler(MTLCommandBufferHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status >= MTLCommandBufferStatusCommitted)
        return;
    m_Handlers.push_back(std::move(handler));
}

bool StandInCommandBuffer::BeginEncoder(MTLCommandEncoder* encoder)
{
    if (status() >= MTLCommandBufferStatusCommitted)
        MetalStandInReportValidationFailure("encoder on a committed command buffer");
    if (m_OpenEncoder != nullptr)
        MetalStandInReportValidationFailure("two open encoders on one command buffer");
    m_OpenEncoder = encoder;
    MetalAutorelease(encoder);
    return true;
}

void StandInCommandBuffer::EncoderEnded(MTLCommandEncoder* encoder)
{
    if (m_OpenEncoder == encoder)
        m_OpenEncoder = nullptr;
}

MTLRenderCommandEncoder* StandInCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& descriptor)
{
    RecordPassDescriptor(descriptor);
    StandInRenderEncoder* encoder = new StandInRenderEncoder(this, descriptor);
    BeginEncoder(encoder);
    return encoder;
}

MTLBlitCommandEncoder* StandInCommandBuffer::blitCommandEncoder()
{
    StandInBlitEncoder* encoder = new StandInBlitEncoder(this);
    BeginEncoder(encoder);
    return encoder;
}

MTLComputeCommandEncoder* StandInCommandBuffer::computeCommandEncoder()
{
    StandInComputeEncoder* encoder = new StandInComputeEncoder(this);
    BeginEncoder(encoder);
    return encoder;
}

void StandInCommandBuffer::Execute()
{
    m_GPUStart = StandInClockSeconds();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = MTLCommandBufferStatusScheduled;
    }
    for (EncodedWork& work : m_Work)
        ExecuteWork(work);
    // What the command buffer encoded is released once it ran.
    m_Work.clear();
    m_GPUEnd = StandInClockSeconds();
    std::vector<MTLCommandBufferHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        handlers.swap(m_Handlers);
    }
    for (MTLCommandBufferHandler& handler : handlers)
        handler(this);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Status = MTLCommandBufferStatusCompleted;
    m_Changed.notify_all();
}

void GPUEnqueue(StandInCommandBuffer* buffer)
{
    buffer->retain();
    GPUState& gpu = GPU();
    std::lock_guard<std::mutex> lock(gpu.mutex);
    gpu.order.push_back(buffer);
}

void PumpGPU()
{
    GPUState& gpu = GPU();
    std::unique_lock<std::mutex> lock(gpu.mutex);
    if (gpu.mode == MetalGPUMode::Threaded)
    {
        gpu.changed.notify_all();
        return;
    }
    if (gpu.mode != MetalGPUMode::Immediate)
        return;
    while (StandInCommandBuffer* buffer = TakeRunnableLocked(gpu))
    {
        lock.unlock();
        RunAndRelease(buffer);
        lock.lock();
    }
}

void GPUCommitted()
{
    {
        std::lock_guard<std::mutex> lock(GPU().mutex);
        ++GPU().committed;
    }
    PumpGPU();
}
} // namespace metalstandin

void MetalStandInSetGPUMode(MetalGPUMode mode, uint32_t latencyMicroseconds)
{
    metalstandin::GPUState& gpu = metalstandin::GPU();
    metalstandin::StopGPUThread();
    {
        std::lock_guard<std::mutex> lock(gpu.mutex);
        gpu.mode = mode;
        gpu.latencyMicroseconds = latencyMicroseconds;
    }
    if (mode == MetalGPUMode::Threaded)
        gpu.thread = std::thread(metalstandin::GPUThreadMain);
    else if (mode == MetalGPUMode::Immediate)
        metalstandin::PumpGPU();
}

bool MetalStandInCompleteNext()
{
    metalstandin::GPUState& gpu = metalstandin::GPU();
    metalstandin::StandInCommandBuffer* buffer = nullptr;
    {
        std::lock_guard<std::mutex> lock(gpu.mutex);
        buffer = metalstandin::TakeRunnableLocked(gpu);
    }
    if (buffer == nullptr)
        return false;
    metalstandin::RunAndRelease(buffer);
    return true;
}

int MetalStandInPendingCount()
{
    metalstandin::GPUState& gpu = metalstandin::GPU();
    std::lock_guard<std::mutex> lock(gpu.mutex);
    int count = 0;
    for (metalstandin::StandInCommandBuffer* buffer : gpu.order)
        count += buffer->status() >= MTLCommandBufferStatusCommitted ? 1 : 0;
    return count;
}

int MetalStandInCommittedCount()
{
    metalstandin::GPUState& gpu = metalstandin::GPU();
    std::lock_guard<std::mutex> lock(gpu.mutex);
    return gpu.committed;
}
