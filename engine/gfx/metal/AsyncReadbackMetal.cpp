#include "engine/gfx/metal/AsyncReadbackMetal.h"
#include <sched.h>
#include <cstring>
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"

namespace
{
// The completion handler writes the status from Metal's thread.
void StoreReadbackStatusMetal(GfxAsyncReadbackData& data, int32_t status)
{
    __atomic_store_n(&data.status, status, __ATOMIC_RELEASE);
}

uint64_t ReadbackLayerCountMetal(const MTLTexture& texture, int32_t kind)
{
    if (kind == 2)
        return texture.depth() * texture.arrayLength();
    switch (texture.textureType())
    {
    case MTLTextureType1DArray:
    case MTLTextureType2DArray: return texture.arrayLength();
    case MTLTextureTypeCube: return 6;
    default: return 1;
    }
}
} // namespace

int32_t ReadAsyncReadbackStatusMetal(const GfxAsyncReadbackData& data)
{
    return __atomic_load_n(&data.status, __ATOMIC_ACQUIRE);
}

bool ValidateAsyncReadbackRequestMetal(const AsyncReadbackRequest& request, uint64_t width, uint64_t height, uint64_t layers, uint64_t mips)
{
    if (request.resourceID == 0 || request.destination == nullptr || request.mipLevel < 0 || uint64_t(request.mipLevel) >= mips)
        return false;
    if (request.x < 0 || request.y < 0 || request.z < 0 || request.width <= 0 || request.height <= 0 || request.depth <= 0)
        return false;
    if (request.kind == 0)
    {
        if (request.destinationFormat != 0)
            return false;
    }
    else
    {
        const GraphicsFormat format = request.destinationFormat;
        if (request.destinationFormat == 0 || format >= kGraphicsFormatTableSize || IsCompressedFormat(format))
            return false;
        width = width >> request.mipLevel != 0 ? width >> request.mipLevel : 1;
        height = height >> request.mipLevel != 0 ? height >> request.mipLevel : 1;
        if (request.kind == 2)
            layers = layers >> request.mipLevel != 0 ? layers >> request.mipLevel : 1;
    }
    return uint64_t(request.x) + uint64_t(request.width) <= width && uint64_t(request.y) + uint64_t(request.height) <= height &&
           uint64_t(request.z) + uint64_t(request.depth) <= layers;
}

void RequestAsyncReadbackMetal(AsyncReadbackDataMetal& data, const AsyncReadbackRequest& requested, GfxDeviceMetalBase& device)
{
    device.EndCurrentRenderPass(false);
    const AsyncReadbackRequest request = requested;
    if (request.kind < 0 || request.kind > 5)
    {
        StoreReadbackStatusMetal(data, kAsyncReadbackFailedMetal);
        return;
    }
    MetalCommandContext& context = device.GetCommandContext();
    if (request.kind == 0)
    {
        BufferMetal* buffer = device.GetComputeBuffer(request.resourceID);
        if (buffer == nullptr)
            return;
        buffer->allocation.frame = device.GetFrameCounter();
        MTLBuffer* native = buffer->allocation.buffer.Get();
        // The data after the hidden counter, within the buffer's own slice.
        if (native == nullptr || !ValidateAsyncReadbackRequestMetal(request, buffer->desc.size, 1, 1, 1))
            return;
        MetalRef<MTLBuffer> staging = MetalRef<MTLBuffer>::Adopt(NewMetalBuffer(nullptr, uint64_t(request.width), 0));
        MTLBlitCommandEncoder* blit = context.GetBlitEncoder();
        if (!staging || blit == nullptr)
            return;
        blit->copyFromBuffer(native, buffer->allocation.offset + buffer->dataOffset + uint64_t(request.x), staging.Get(), 0, uint64_t(request.width));
        blit->endEncoding();
        GfxAsyncReadbackData* status = &data;
        context.GetCommandBuffer()->addCompletedHandler([staging, request, status](MTLCommandBuffer*) {
            std::memcpy(request.destination, staging->contents(), size_t(request.width));
            StoreReadbackStatusMetal(*status, 0);
        });
        StoreReadbackStatusMetal(data, 1);
        context.SubmitCommandBuffer(0);
        return;
    }
    const TextureRecordMetal* record = GetTextureRecordMetal(TextureID(request.resourceID));
    if (record == nullptr || record->texture == nullptr)
        return;
    MetalRef<MTLTexture> texture(record->texture);
    if (!ValidateAsyncReadbackRequestMetal(request, texture->width(), texture->height(), ReadbackLayerCountMetal(*texture.Get(), request.kind),
                                           texture->mipmapLevelCount()))
        return;
    const uint64_t rowBytes = uint64_t(MetalPixelFormatBytesPerPixel(texture->pixelFormat())) * uint64_t(request.width);
    const uint64_t imageBytes = rowBytes * uint64_t(request.height);
    MetalRef<MTLBuffer> staging = MetalRef<MTLBuffer>::Adopt(NewMetalBuffer(nullptr, imageBytes * uint64_t(request.depth), 0));
    MTLBlitCommandEncoder* blit = context.GetBlitEncoder();
    if (!staging || blit == nullptr || rowBytes == 0)
        return;
    if (request.kind == 2)
        blit->copyFromTexture(texture.Get(), 0, uint64_t(request.mipLevel), MTLOrigin{uint64_t(request.x), uint64_t(request.y), uint64_t(request.z)},
                              MTLSize{uint64_t(request.width), uint64_t(request.height), uint64_t(request.depth)}, staging.Get(), 0, rowBytes, imageBytes);
    else
    {
        for (int32_t layer = 0; layer < request.depth; ++layer)
            blit->copyFromTexture(texture.Get(), uint64_t(request.z + layer), uint64_t(request.mipLevel), MTLOrigin{uint64_t(request.x), uint64_t(request.y), 0},
                                  MTLSize{uint64_t(request.width), uint64_t(request.height), 1}, staging.Get(), uint64_t(layer) * imageBytes, rowBytes,
                                  imageBytes);
    }
    blit->endEncoding();
    const int32_t sourceFormat = TextureFormatForReadback(texture->pixelFormat());
    GfxAsyncReadbackData* status = &data;
    context.GetCommandBuffer()->addCompletedHandler([staging, texture, request, sourceFormat, rowBytes, imageBytes, status](MTLCommandBuffer*) {
        const GraphicsFormat format = request.destinationFormat;
        const int destinationRowBytes = GetRowSize(request.width, format);
        for (int32_t layer = 0; layer < request.depth; ++layer)
        {
            const ImageReference source(request.width, request.height, int(rowBytes), sourceFormat,
                                        static_cast<uint8_t*>(staging->contents()) + uint64_t(layer) * imageBytes);
            ImageReference destination(request.width, request.height, destinationRowBytes, GetTextureFormat(format),
                                       static_cast<uint8_t*>(request.destination) + int64_t(layer) * destinationRowBytes * request.height);
            BlitImage(source, destination, CopyMode::Copy);
        }
        StoreReadbackStatusMetal(*status, 0);
    });
    StoreReadbackStatusMetal(data, 1);
    context.SubmitCommandBuffer(0);
}

void WaitAsyncReadbackMetal(const GfxAsyncReadbackData& data, uint32_t flags)
{
    if ((flags & 1) == 0)
        return;
    while (ReadAsyncReadbackStatusMetal(data) == 1)
        sched_yield();
}
