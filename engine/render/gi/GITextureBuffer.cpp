#include "engine/render/gi/GITextureBuffer.h"
#include <new>
#include "engine/core/memory/Memory.h"
#include "engine/render/gi/EnlightenApi.h"

namespace
{
// W x H x 4 in 64 bits; 0 when either side is below 1.
uint64_t TexelBytes(int32_t width, int32_t height)
{
    return width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) * 4 : 0;
}
} // namespace

GITextureBuffer* GITextureBuffer::Create(int32_t width, int32_t height)
{
    GITextureBuffer* buffer = new (REDER_MALLOC(kMemGI, sizeof(GITextureBuffer))) GITextureBuffer();
    const uint64_t bytes = TexelBytes(width, height);
    if (bytes > 0)
    {
        buffer->texels = static_cast<uint8_t*>(REDER_MALLOC_NULL(kMemGI, bytes));
        if (buffer->texels == nullptr)
        {
            buffer->Destroy();
            return nullptr;
        }
        buffer->width = width;
        buffer->height = height;
    }
    return buffer;
}

bool GITextureBuffer::Read(Geo::IGeoStream& stream)
{
    int32_t size[2] = {0, 0};
    if (stream.Read(&size[0], 4, 1) != 1 || stream.Read(&size[1], 4, 1) != 1)
        return false;
    const uint64_t bytes = TexelBytes(size[0], size[1]);
    if (bytes == 0)
        return true;
    if (bytes > stream.BytesLeft())
        return false;
    REDER_FREE(kMemGI, texels);
    texels = static_cast<uint8_t*>(REDER_MALLOC_NULL(kMemGI, bytes));
    width = height = 0;
    if (texels == nullptr)
        return false;
    if (stream.Read(texels, 4, size_t(bytes / 4)) != bytes / 4)
    {
        REDER_FREE(kMemGI, texels);
        texels = nullptr;   // a failed read leaves the buffer empty, never half filled
        return false;
    }
    width = size[0];
    height = size[1];
    return true;
}

void GITextureBuffer::Destroy()
{
    REDER_FREE(kMemGI, texels);
    this->~GITextureBuffer();
    REDER_FREE(kMemGI, this);
}
