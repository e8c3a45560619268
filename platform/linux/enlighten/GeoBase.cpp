// The kit's memory, error report and RGBX texture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "engine/render/gi/EnlightenApi.h"

namespace Geo
{
namespace
{
AnsiAllocator g_DefaultAllocator;
MemoryAllocator* g_Allocator = &g_DefaultAllocator;
ErrorHandler g_ErrorHandler = nullptr;
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    m_Live.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void AnsiAllocator::Free(void* memory, const char*)
{
    if (memory == nullptr)
        return;
    m_Live.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

int64_t AnsiAllocator::LiveAllocations() const
{
    return m_Live.load(std::memory_order_relaxed);
}

void SetMemoryAllocator(MemoryAllocator* allocator)
{
    g_Allocator = allocator != nullptr ? allocator : &g_DefaultAllocator;
}

MemoryAllocator& GetMemoryAllocator()
{
    return *g_Allocator;
}

void* GeoAlloc(size_t size, size_t alignment, const char* description)
{
    return g_Allocator->Allocate(size, alignment, description);
}

void GeoFree(void* memory, const char* description)
{
    g_Allocator->Free(memory, description);
}

void SetErrorHandler(ErrorHandler handler)
{
    g_ErrorHandler = handler;
}

void ReportError(const char* message)
{
    if (g_ErrorHandler != nullptr)
        g_ErrorHandler(message);
    else
        std::fprintf(stderr, "%s\n", message);
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = GeoAlloc(sizeof(GeoRGBXTexture), alignof(GeoRGBXTexture), "GeoRGBXTexture");
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

bool GeoRGBXTexture::Read(IGeoStream& stream)
{
    uint32_t size[2] = {0, 0};
    if (stream.Read(size, sizeof(uint32_t), 2) != 2)
        return false;
    const uint64_t bytes = uint64_t(size[0]) * size[1] * 4;   // cannot wrap: both below 2^32
    if (bytes > stream.BytesLeft())
        return false;
    uint8_t* data = nullptr;
    if (bytes > 0)
    {
        data = static_cast<uint8_t*>(GeoAlloc(bytes, 16, "GeoRGBXTexture data"));
        if (data == nullptr || stream.Read(data, bytes, 1) != 1)
        {
            GeoFree(data, "GeoRGBXTexture data");
            return false;
        }
    }
    GeoFree(m_Data, "GeoRGBXTexture data");
    m_Width = size[0];
    m_Height = size[1];
    m_Data = data;
    return true;
}

void GeoRGBXTexture::Release()
{
    GeoFree(m_Data, "GeoRGBXTexture data");
    this->~GeoRGBXTexture();
    GeoFree(this, "GeoRGBXTexture");
}
} // namespace Geo
