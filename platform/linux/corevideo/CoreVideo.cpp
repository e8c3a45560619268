#include "platform/linux/corevideo/CoreVideo.h"
#include <GLES3/gl3.h>
#include <algorithm>
#include <atomic>
#include <vector>
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/metal/MetalApi.h"

struct CVObject
{
    CVObject() { ++s_Live; }
    virtual ~CVObject() { --s_Live; }
    CVObject(const CVObject&) = delete;
    CVObject& operator=(const CVObject&) = delete;

    std::atomic<int32_t> references{1};
    static inline std::atomic<int32_t> s_Live{0};
};

struct CVPixelBuffer final : CVObject
{
    size_t width = 0, height = 0, bytesPerRow = 0;
    OSType format = 0;
    std::vector<uint8_t> memory;
    int32_t locks = 0;
    bool writeLocked = false;
    uint64_t cpuWrites = 0;   // unlocks of writing locks so far
};

struct CVOpenGLESTextureCache final : CVObject
{
    HostGLContext context = nullptr;
    std::vector<CVOpenGLESTexture*> textures;
};

struct CVOpenGLESTexture final : CVObject
{
    ~CVOpenGLESTexture() override;

    CVOpenGLESTextureCache* cache = nullptr;
    CVPixelBuffer* buffer = nullptr;
    uint32_t name = 0, target = GL_TEXTURE_2D;
    int32_t internalFormat = 0;
    uint32_t format = 0, type = 0;
    uint64_t filledFromWrites = 0;
};

struct CVMetalTextureCache final : CVObject
{
    ~CVMetalTextureCache() override { device->release(); }

    MTLDevice* device = nullptr;
    std::vector<CVMetalTexture*> textures;
};

struct CVMetalTexture final : CVObject
{
    ~CVMetalTexture() override;

    CVMetalTextureCache* cache = nullptr;
    CVPixelBuffer* buffer = nullptr;
    MTLTexture* texture = nullptr;
    uint64_t filledFromWrites = 0;
};

namespace
{
constexpr uint32_t kGLBGRA = 0x80E1;         // GL_BGRA_EXT
constexpr uint32_t kGLHalfFloatOES = 0x8D61;

// The cache's context is current for the scope; the previous one comes back.
class CacheContextScope
{
public:
    explicit CacheContextScope(HostGLContext context) : m_Previous(HostCurrentEAGLContext())
    {
        if (context != nullptr && context != m_Previous)
            m_Switched = HostSetCurrentEAGLContext(context);
    }
    ~CacheContextScope()
    {
        if (m_Switched)
            HostSetCurrentEAGLContext(m_Previous);
    }
    CacheContextScope(const CacheContextScope&) = delete;
    CacheContextScope& operator=(const CacheContextScope&) = delete;

private:
    HostGLContext m_Previous;
    bool m_Switched = false;
};

size_t BytesPerPixel(OSType format)
{
    if (format == kCVPixelFormatType_32BGRA)
        return 4;
    return format == kCVPixelFormatType_OneComponent16Half || format == kCVPixelFormatType_422YpCbCr8 ? 2 : 0;
}

// Whether a texture of that GL format and type can show the buffer's pixels.
bool TextureFitsBuffer(const CVPixelBuffer& buffer, uint32_t format, uint32_t type)
{
    if (buffer.format == kCVPixelFormatType_32BGRA)
        return format == kGLBGRA && type == GL_UNSIGNED_BYTE;
    if (buffer.format == kCVPixelFormatType_OneComponent16Half)
        return format == GL_RED && (type == GL_HALF_FLOAT || type == kGLHalfFloatOES);
    return false;
}

// Uploads the buffer into the bound texture; BGRA goes up as RGBA, which every GL takes.
void FillTexture(CVOpenGLESTexture& texture)
{
    const CVPixelBuffer& buffer = *texture.buffer;
    const GLsizei width = GLsizei(buffer.width), height = GLsizei(buffer.height);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (buffer.format == kCVPixelFormatType_32BGRA)
    {
        std::vector<uint8_t> rgba(buffer.memory);
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        glTexImage2D(texture.target, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    else
        glTexImage2D(texture.target, 0, texture.internalFormat, width, height, 0, texture.format, texture.type, buffer.memory.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    texture.filledFromWrites = buffer.cpuWrites;
}

void FillBoundTextureOf(CVOpenGLESTexture& texture)
{
    GLint previous = 0;
    glGetIntegerv(texture.target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP, &previous);
    glBindTexture(texture.target, texture.name);
    FillTexture(texture);
    glBindTexture(texture.target, GLuint(previous));
}
// A Metal texture keeps its own bytes: the buffer's are copied in, BGRA as it is.
void FillMetalTexture(CVMetalTexture& texture)
{
    const CVPixelBuffer& buffer = *texture.buffer;
    const MTLRegion region = {{0, 0, 0}, {buffer.width, buffer.height, 1}};
    texture.texture->replaceRegion(region, 0, 0, buffer.memory.data(), buffer.bytesPerRow, buffer.bytesPerRow * buffer.height);
    texture.filledFromWrites = buffer.cpuWrites;
}

// BGRA buffers only: the Metal stand-in has no half-float single-channel format.
bool MetalFormatFitsBuffer(const CVPixelBuffer& buffer, uint64_t pixelFormat)
{
    return buffer.format == kCVPixelFormatType_32BGRA && (pixelFormat == MTLPixelFormatBGRA8Unorm || pixelFormat == MTLPixelFormatBGRA8Unorm_sRGB);
}
} // namespace

CVMetalTexture::~CVMetalTexture()
{
    texture->release();
    std::erase(cache->textures, this);
    CFRelease(buffer);
    CFRelease(cache);
}

CVOpenGLESTexture::~CVOpenGLESTexture()
{
    if (name != 0)
    {
        CacheContextScope scope(cache->context);
        glDeleteTextures(1, &name);
    }
    std::erase(cache->textures, this);
    CFRelease(buffer);
    CFRelease(cache);
}

CFTypeRef CFRetain(CFTypeRef object)
{
    if (object != nullptr)
        ++static_cast<CVObject*>(const_cast<void*>(object))->references;
    return object;
}

void CFRelease(CFTypeRef object)
{
    CVObject* cv = static_cast<CVObject*>(const_cast<void*>(object));
    if (cv != nullptr && --cv->references == 0)
        delete cv;
}

CVReturn CVPixelBufferCreate(const void*, size_t width, size_t height, OSType format, const void*, CVPixelBufferRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    const size_t pixelBytes = BytesPerPixel(format);
    if (pixelBytes == 0)
        return kCVReturnUnsupported;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return kCVReturnInvalidArgument;
    CVPixelBuffer* buffer = new CVPixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->format = format;
    buffer->bytesPerRow = width * pixelBytes;
    buffer->memory.assign(buffer->bytesPerRow * height, 0);
    *out = buffer;
    return kCVReturnSuccess;
}

CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer)
{
    CFRetain(buffer);
    return buffer;
}

void CVPixelBufferRelease(CVPixelBufferRef buffer)
{
    CFRelease(buffer);
}

void CVBufferRelease(CVImageBufferRef buffer)
{
    CFRelease(buffer);
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t flags)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    ++buffer->locks;
    buffer->writeLocked |= (flags & kCVPixelBufferLock_ReadOnly) == 0;
    return kCVReturnSuccess;
}

CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t)
{
    if (buffer == nullptr || buffer->locks == 0)
        return kCVReturnInvalidArgument;
    if (--buffer->locks == 0 && buffer->writeLocked)
    {
        buffer->writeLocked = false;
        ++buffer->cpuWrites;
    }
    return kCVReturnSuccess;
}

void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->memory.data() : nullptr;
}

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->width : 0;
}

size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->height : 0;
}

size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->bytesPerRow : 0;
}

OSType CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->format : 0;
}

CVReturn CVOpenGLESTextureCacheCreate(const void*, const void*, void* eaglContext, const void*, CVOpenGLESTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (eaglContext == nullptr)
        return kCVReturnInvalidArgument;
    CVOpenGLESTextureCache* cache = new CVOpenGLESTextureCache();
    cache->context = eaglContext;
    *out = cache;
    return kCVReturnSuccess;
}

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const void*, CVOpenGLESTextureCacheRef cache, CVImageBufferRef image, const void*, uint32_t target,
                                                      int32_t internalFormat, int32_t width, int32_t height, uint32_t format, uint32_t type,
                                                      size_t planeIndex, CVOpenGLESTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (cache == nullptr || image == nullptr || planeIndex != 0 || target != GL_TEXTURE_2D)
        return kCVReturnInvalidArgument;
    if (width != int32_t(image->width) || height != int32_t(image->height) || !TextureFitsBuffer(*image, format, type))
        return kCVReturnInvalidArgument;
    CVOpenGLESTexture* texture = new CVOpenGLESTexture();
    texture->cache = static_cast<CVOpenGLESTextureCache*>(const_cast<void*>(CFRetain(cache)));
    texture->buffer = CVPixelBufferRetain(image);
    texture->target = target;
    texture->internalFormat = internalFormat;
    texture->format = format;
    texture->type = type;
    cache->textures.push_back(texture);
    CacheContextScope scope(cache->context);
    glGenTextures(1, &texture->name);
    FillBoundTextureOf(*texture);
    *out = texture;
    return kCVReturnSuccess;
}

uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->name : 0;
}

uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->target : 0;
}

void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t)
{
    if (cache == nullptr)
        return;
    CacheContextScope scope(cache->context);
    for (CVOpenGLESTexture* texture : cache->textures)
        if (texture->filledFromWrites != texture->buffer->cpuWrites)
            FillBoundTextureOf(*texture);
}

CVReturn CVMetalTextureCacheCreate(const void*, const void*, void* metalDevice, const void*, CVMetalTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (metalDevice == nullptr)
        return kCVReturnInvalidArgument;
    CVMetalTextureCache* cache = new CVMetalTextureCache();
    cache->device = static_cast<MTLDevice*>(metalDevice);
    cache->device->retain();
    *out = cache;
    return kCVReturnSuccess;
}

CVReturn CVMetalTextureCacheCreateTextureFromImage(const void*, CVMetalTextureCacheRef cache, CVImageBufferRef image, const void*, uint64_t pixelFormat,
                                                   size_t width, size_t height, size_t planeIndex, CVMetalTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (cache == nullptr || image == nullptr || planeIndex != 0 || width != image->width || height != image->height ||
        !MetalFormatFitsBuffer(*image, pixelFormat))
        return kCVReturnInvalidArgument;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = MTLPixelFormat(pixelFormat);
    descriptor.width = width;
    descriptor.height = height;
    descriptor.usage = MTLTextureUsageShaderRead;
    MTLTexture* made = cache->device->newTextureWithDescriptor(descriptor);
    if (made == nullptr)
        return kCVReturnAllocationFailed;
    CVMetalTexture* texture = new CVMetalTexture();
    texture->cache = static_cast<CVMetalTextureCache*>(const_cast<void*>(CFRetain(cache)));
    texture->buffer = CVPixelBufferRetain(image);
    texture->texture = made;
    cache->textures.push_back(texture);
    FillMetalTexture(*texture);
    *out = texture;
    return kCVReturnSuccess;
}

void* CVMetalTextureGetTexture(CVMetalTextureRef texture)
{
    return texture != nullptr ? texture->texture : nullptr;
}

void CVMetalTextureCacheFlush(CVMetalTextureCacheRef cache, uint64_t)
{
    if (cache == nullptr)
        return;
    for (CVMetalTexture* texture : cache->textures)
        if (texture->filledFromWrites != texture->buffer->cpuWrites)
            FillMetalTexture(*texture);
}

int32_t CVLiveObjectCount()
{
    return CVObject::s_Live.load();
}
