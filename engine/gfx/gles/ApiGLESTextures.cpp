#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr GLenum kTextureWrapModes[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
constexpr GLenum kTextureMagFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
constexpr GLenum kTextureMinFiltersNoMips[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
constexpr GLenum kTextureMinFiltersMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum kTextureSwizzles[6] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};

GLint TextureWrapMode(GLenum target, int wrap)
{
    if (target == GL_TEXTURE_EXTERNAL_OES)
        return GL_CLAMP_TO_EDGE;
    if (wrap == 3 && !GetGraphicsCaps().hasMirrorOnce)
        wrap = 2;
    return GLint(kTextureWrapModes[std::clamp(wrap, 0, 3)]);
}

bool IsArrayOrVolumeDimension(int dimension)
{
    return dimension == kGLTexDim3D || dimension == kGLTexDim2DArray || dimension == kGLTexDimCubeArray;
}

bool IsSliceDimension(int dimension)
{
    return dimension == kGLTexDim2DArray || dimension == kGLTexDimCubeArray;
}

// Binds a texture on the active unit for the length of an operation and puts the unit's previous
// texture back afterwards, so the callers' bindings survive.
class ScopedTextureBinding
{
public:
    ScopedTextureBinding(ApiGLESImpl& api, uint32_t name, GLenum target) : m_Api(api)
    {
        if (m_Api.activeUnit >= 32)   // no unit chosen since the last reset
            m_Api.ActiveTexture(0);
        m_Unit = m_Api.activeUnit;
        m_Name = m_Api.textureNames[m_Unit];
        m_Target = m_Api.textureTargets[m_Unit];
        m_Api.BindTexture(name, target);
    }
    ~ScopedTextureBinding()
    {
        m_Api.ActiveTexture(m_Unit);
        m_Api.BindTexture(m_Name, m_Target != 0 ? m_Target : GL_TEXTURE_2D);
    }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    ApiGLESImpl& m_Api;
    uint32_t m_Unit;
    uint32_t m_Name;
    GLenum m_Target;
};

// Unsized formats at level 1: the pixel format doubles as the internal format.
GLint InternalFormatArgument(const GLTextureFormat& format)
{
    return GLint(GetGraphicsCapsGLES().contextLevel == 1 ? format.format : format.internalFormat);
}
} // namespace

uint32_t ApiGLESImpl::GenTexture()
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

uint32_t ApiGLESImpl::CreateTexture(GLenum target, uint32_t format, int mips, int samples, int width, int height, int depth)
{
    const uint32_t name = GenTexture();
    CreateTextureStorage(name, target, format, mips, samples, width, height, depth);
    return name;
}

int ApiGLESImpl::CreateTextureStorage(uint32_t name, GLenum target, uint32_t format, int mips, int samples, int width, int height, int depth)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const int dimension = DimensionOfTarget(target);
    const GLTextureFormat& entry = formatTables->GetTextureFormat(format);
    const bool compressed = IsCompressedFormat(format);

    int levels = mips;
    if (mips >= 2)
    {
        // Levels smaller than one block are not allocated.
        const int blockMips = MipCountForSize(GetFormatBlockSize(format), 1, 1);
        levels = blockMips > mips ? 1 : mips + 1 - blockMips;
    }
    const int storageLevels = caps.hasTextureMaxLevelGLES ? mips : levels;

    ScopedTextureBinding binding(*this, name, target);
    const bool multisampled = (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY) && caps.hasES31OrGL43;

    if (caps.hasTextureStorage)
    {
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return levels;
    }

    if (!multisampled)
    {
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mips > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (caps.hasES3TextureFeatures)
            gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (caps.hasTextureMaxLevel)
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }

    if (entry.flags & kGLFormatStorage)
    {
        if (IsArrayOrVolumeDimension(dimension))
        {
            if (multisampled)
                gl.glTexStorage3DMultisample(target, samples, entry.internalFormat, width, height, depth, GL_FALSE);
            else
                gl.glTexStorage3D(target, storageLevels, entry.internalFormat, width, height, depth);
        }
        else if (multisampled)
        {
            gl.glTexStorage2DMultisample(target, samples, entry.internalFormat, width, height, GL_TRUE);
        }
        else
        {
            gl.glTexStorage2D(target, storageLevels, entry.internalFormat, width, height);
        }
        return levels;
    }

    if (compressed)
    {
        if (dimension == kGLTexDim2D)
            gl.glCompressedTexImage2D(target, 0, entry.internalFormat, width, height, 0, 0, nullptr);
        else if (IsArrayOrVolumeDimension(dimension))
            gl.glCompressedTexImage3D(target, 0, entry.internalFormat, width, height, depth, 0, 0, nullptr);
        else if (dimension == kGLTexDimCube)
            for (GLenum face = 0; face < 6; ++face)
                gl.glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, entry.internalFormat, width, height, 0, 0, nullptr);
    }
    else
    {
        const GLint internal = InternalFormatArgument(entry);
        if (dimension == kGLTexDim2D)
        {
            if (multisampled)
                gl.glTexImage2DMultisample(target, samples, GLenum(internal), width, height, GL_TRUE);
            else
                gl.glTexImage2D(target, 0, internal, width, height, 0, entry.format, entry.type, nullptr);
        }
        else if (IsArrayOrVolumeDimension(dimension))
        {
            gl.glTexImage3D(target, 0, internal, width, height, depth, 0, entry.format, entry.type, nullptr);
        }
        else if (dimension == kGLTexDimCube)
        {
            for (GLenum face = 0; face < 6; ++face)
                gl.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internal, width, height, 0, entry.format, entry.type, nullptr);
        }
    }
    if (target != GL_TEXTURE_EXTERNAL_OES && mips >= 2)
        gl.glGenerateMipmap(target);
    return levels;
}

void ApiGLESImpl::DeleteTexture(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFF)
        return;
    UnbindTextureEverywhere(name);
    gl.glDeleteTextures(1, &name);
    name = 0xFFFFFFFF;
}

void ApiGLESImpl::UploadTextureImage(uint32_t name, GLenum target, int faceOrSlice, uint32_t format, int level, int width, int height, int depth, int imageSize, const void* data)
{
    ScopedTextureBinding binding(*this, name, target);
    const int dimension = DimensionOfTarget(target);
    const GLTextureFormat& entry = formatTables->GetTextureFormat(format);
    const bool compressed = IsCompressedFormat(format);
    const GLenum uploadTarget = dimension == kGLTexDimCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrSlice) : target;

    if (IsSliceDimension(dimension))
    {
        if (compressed)
            gl.glCompressedTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, entry.internalFormat, imageSize, data);
        else
            gl.glTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, entry.format, entry.type, data);
        return;
    }
    if (entry.flags & kGLFormatStorage)
    {
        if (compressed)
            gl.glCompressedTexSubImage2D(uploadTarget, level, 0, 0, width, height, entry.internalFormat, imageSize, data);
        else if (dimension == kGLTexDim3D)
            gl.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, entry.format, entry.type, data);
        else
            gl.glTexSubImage2D(uploadTarget, level, 0, 0, width, height, entry.format, entry.type, data);
        return;
    }
    if (compressed)
        gl.glCompressedTexImage2D(uploadTarget, level, entry.internalFormat, width, height, 0, imageSize, data);
    else if (dimension == kGLTexDim3D)
        gl.glTexImage3D(target, level, InternalFormatArgument(entry), width, height, depth, 0, entry.format, entry.type, data);
    else
        gl.glTexImage2D(uploadTarget, level, InternalFormatArgument(entry), width, height, 0, entry.format, entry.type, data);
}

void ApiGLESImpl::UploadTextureRegion(uint32_t name, GLenum target, uint32_t format, int level, int x, int y, int z, int width, int height, int depth, int imageSize, const void* data)
{
    ScopedTextureBinding binding(*this, name, target);
    const GLTextureFormat& entry = formatTables->GetTextureFormat(format);
    if (IsCompressedFormat(format))
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, entry.internalFormat, imageSize, data);
    else if (DimensionOfTarget(target) == kGLTexDim3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, entry.format, entry.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, entry.format, entry.type, data);
}

void ApiGLESImpl::CopyTextureImage(const GLTextureRegion& source, const GLTextureRegion& destination, int slices, int mips, int width, int height, int depth)
{
    if (GetGraphicsCaps().copyTextureSupport == 0)
        return;
    const int sourceZ = source.target == GL_TEXTURE_3D ? source.z : source.faceOrSlice;
    const int destinationZ = destination.target == GL_TEXTURE_3D ? destination.z : destination.faceOrSlice;
    for (int s = 0; s < slices; ++s)
        for (int m = 0; m < mips; ++m)
        {
            const int copyDepth = destination.target == GL_TEXTURE_3D ? std::max(depth >> m, 1) : depth;
            gl.glCopyImageSubData(source.name, source.target, source.level + m, source.x, source.y, sourceZ + s,
                                  destination.name, destination.target, destination.level + m, destination.x, destination.y, destinationZ + s,
                                  std::max(width >> m, 1), std::max(height >> m, 1), copyDepth);
        }
}

void ApiGLESImpl::GenerateMipmaps(uint32_t name, GLenum target)
{
    if (target == GL_TEXTURE_EXTERNAL_OES)
        return;
    ScopedTextureBinding binding(*this, name, target);
    gl.glGenerateMipmap(target);
}

void ApiGLESImpl::SetTextureSamplerParams(GLenum target, const TextureSamplingSettings& settings, int decode)
{
    if (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY)
        return;
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GraphicsCaps& shared = GetGraphicsCaps();
    const int filter = std::clamp(settings.filter, 0, 2);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, TextureWrapMode(target, settings.wrapU));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, TextureWrapMode(target, settings.wrapV));
    if (shared.has3DTexture)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, TextureWrapMode(target, settings.wrapW));
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kTextureMagFilters[filter]));
    GLenum minFilter = kTextureMinFiltersNoMips[filter];
    if (target != GL_TEXTURE_EXTERNAL_OES && settings.hasMips)
        minFilter = kTextureMinFiltersMips[filter];
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    if (settings.anisotropy >= 1 && caps.hasAnisotropicFiltering)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(shared.maxAnisoLevel, settings.anisotropy));
    if (caps.hasSeamlessCubeMap)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, settings.mipBias);
    if (caps.hasShadowSamplers)
    {
        if (settings.compareMode == 1)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
        else if (settings.compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.hasSRGBDecode)
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, decode ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

void ApiGLESImpl::SetTextureSwizzle(GLenum target, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GLint(kTextureSwizzles[std::min(red, 5u)]));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GLint(kTextureSwizzles[std::min(green, 5u)]));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GLint(kTextureSwizzles[std::min(blue, 5u)]));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GLint(kTextureSwizzles[std::min(alpha, 5u)]));
}

uint32_t ApiGLESImpl::CreateSampler(GLenum target, int filter, int wrapU, int wrapV, int wrapW, int anisotropy, bool decodeAllowed)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GraphicsCaps& shared = GetGraphicsCaps();
    filter = std::clamp(filter, 0, 2);
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, TextureWrapMode(target, wrapU));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, TextureWrapMode(target, wrapV));
    if (shared.has3DTexture)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, TextureWrapMode(target, wrapW));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kTextureMagFilters[filter]));
    // Sampler objects never pick mipmap filtering.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(kTextureMinFiltersNoMips[filter]));
    if (anisotropy >= 1 && caps.hasAnisotropicFiltering)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(shared.maxAnisoLevel, anisotropy));
    if (!decodeAllowed && caps.hasSRGBDecode)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    return sampler;
}

void ApiGLESImpl::DeleteSampler(uint32_t& name)
{
    if (name != 0 && name != 0xFFFFFFFF)
        gl.glDeleteSamplers(1, &name);
    name = 0xFFFFFFFF;
}

void ApiGLESImpl::AttachBufferToTexture(uint32_t texture, uint32_t format, uint32_t buffer)
{
    ScopedTextureBinding binding(*this, texture, GL_TEXTURE_BUFFER);
    gl.glTexBuffer(GL_TEXTURE_BUFFER, formatTables->GetTextureFormat(format).internalFormat, buffer);
}

bool ApiGLESImpl::CreateSparseTexture(GLenum target, uint32_t format, int levels, int width, int height, int& pageWidth, int& pageHeight, int& sparseLevels)
{
    const GLenum internal = formatTables->GetTextureFormat(format).internalFormat;
    GLint pageX = 0, pageY = 0;
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &pageX);
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &pageY);
    pageWidth = pageX;
    pageHeight = pageY;
    if (pageX == 0 || pageY == 0 || width % pageX != 0 || height % pageY != 0)
    {
        ErrorString(FormatString("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to create texture of size %ix%i",
                                 pageX, pageY, width, height).c_str());
        return false;
    }
    gl.glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    gl.glTexStorage2D(target, levels, internal, width, height);
    GLint sparse = 0;
    gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &sparse);
    sparseLevels = sparse;
    if (sparse < levels)
        TexPageCommitment(target, sparse, 0, 0, 0, std::max(width >> sparse, 1), std::max(height >> sparse, 1), 1, true);
    return true;
}

void ApiGLESImpl::TexPageCommitment(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit)
{
    gl.TexPageCommitment(target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}
