#include "engine/gfx/gles/FormatTablesGLES.h"
#include <algorithm>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

void FormatTablesGLES::Fill(const GraphicsCaps& caps, const GraphicsCapsGLES& gles, int level)
{
    const bool S = gles.hasTextureStorage;
    const bool X = level != 1 || S;
    const bool Z = gles.hasTextureSwizzle;
    const bool R = gles.hasRGTextures;
    const GLenum sRGB8 = X ? GL_SRGB8 : GL_SRGB_EXT;
    const GLenum sRGBA8 = X ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    const GLenum sRGBfmt = caps.hasSRGBReadWrite && !X ? GL_SRGB_EXT : GL_RGB;
    const GLenum sRGBAfmt = caps.hasSRGBReadWrite && !X ? GL_SRGB_ALPHA_EXT : GL_RGBA;
    const GLenum lumInt = R ? GL_R8 : GL_LUMINANCE;
    const GLenum lumFmt = R ? GL_RED : GL_LUMINANCE;
    const GLenum alphaInt = Z ? GL_R8 : GL_ALPHA;
    const GLenum alphaFmt = Z ? GL_RED : GL_ALPHA;
    GLenum bgraInt, bgraFmt;
    if (Z)
    {
        bgraInt = X ? GL_RGBA8 : GL_RGBA;
        bgraFmt = GL_RGBA;
    }
    else
    {
        bgraFmt = GL_BGRA_EXT;
        bgraInt = level >= 5 ? GL_RGBA8 : (S ? GL_BGRA8_EXT : GL_BGRA_EXT);
    }
    const GLenum halfType = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum depth16 = gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    const GLenum depth24 = gles.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16;
    const GLenum depthType = gles.hasDepth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const GLenum dsInt = gles.hasPackedDepthStencil ? GL_DEPTH24_STENCIL8 : depth24;
    const GLenum dsFmt = gles.hasPackedDepthStencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;
    const GLenum dsType = gles.hasPackedDepthStencil ? GL_UNSIGNED_INT_24_8 : depthType;
    const GLenum etcRGB = level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;

    const GLTextureFormat table[147] = {
        {0, 0, 0, 0},
        {GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE, 0},
        {GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE, 0},
        {sRGB8, sRGBfmt, GL_UNSIGNED_BYTE, 0},
        {sRGBA8, sRGBAfmt, GL_UNSIGNED_BYTE, 0},
        {lumInt, lumFmt, GL_UNSIGNED_BYTE, 0},
        {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 0},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {GL_R8_SNORM, GL_RED, GL_BYTE, 0},
        {GL_RG8_SNORM, GL_RG, GL_BYTE, 0},
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE, 0},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 0},
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_R8I, GL_RED_INTEGER, GL_BYTE, 0},
        {GL_RG8I, GL_RG_INTEGER, GL_BYTE, 0},
        {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE, 0},
        {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 0},
        {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 0},
        {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 0},
        {GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT, 0},
        {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 0},
        {GL_R16_SNORM, GL_RED, GL_SHORT, 0},
        {GL_RG16_SNORM, GL_RG, GL_SHORT, 0},
        {GL_RGB16_SNORM, GL_RGB, GL_SHORT, 0},
        {GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 0},
        {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 0},
        {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, 0},
        {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT, 0},
        {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, 0},
        {GL_R16I, GL_RED_INTEGER, GL_SHORT, 0},
        {GL_RG16I, GL_RG_INTEGER, GL_SHORT, 0},
        {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT, 0},
        {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, 0},
        {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 0},
        {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 0},
        {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 0},
        {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 0},
        {GL_R32I, GL_RED_INTEGER, GL_INT, 0},
        {GL_RG32I, GL_RG_INTEGER, GL_INT, 0},
        {GL_RGB32I, GL_RGB_INTEGER, GL_INT, 0},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 0},
        {GL_R16F, GL_RED, halfType, 0},
        {GL_RG16F, GL_RG, halfType, 0},
        {GL_RGB16F, GL_RGB, halfType, 0},
        {GL_RGBA16F, GL_RGBA, halfType, 0},
        {GL_R32F, GL_RED, GL_FLOAT, 0},
        {GL_RG32F, GL_RG, GL_FLOAT, 0},
        {GL_RGB32F, GL_RGB, GL_FLOAT, 0},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, 0},
        {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0},
        {alphaInt, alphaFmt, GL_UNSIGNED_BYTE, 0},
        {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 0},
        {sRGB8, sRGBfmt, GL_UNSIGNED_BYTE, 0},
        {sRGBA8, bgraFmt, GL_UNSIGNED_BYTE, 0},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0},
        {bgraInt, bgraFmt, GL_UNSIGNED_BYTE, 0},
        // The swizzled 8-bit SNorm and integer layouts take the 8-bit internal formats that
        // match their 8-bit types; GL refuses wider internal formats with these types.
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE, 0},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 0},
        {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 0},
        {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE, 0},
        {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 0},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0},
        {GL_RGB5_A1, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, 0},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 0},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 0},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0},
        {GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0},
        {0, 0, 0, 0},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0},
        {GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0},
        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
        {sRGB8, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, 0},
        {depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0},
        {depth24, GL_DEPTH_COMPONENT, depthType, 0},
        {dsInt, dsFmt, dsType, 0},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 0},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 0},
        {GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 0},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0},
        {GL_COMPRESSED_RED_RGTC1, 0, 0, 0},
        {GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0, 0},
        {GL_COMPRESSED_RG_RGTC2, 0, 0, 0},
        {GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0, 0},
        {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0, 0},
        {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, 0, 0},
        {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, 0, 0},
        {GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0, 0},
        {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0},
        {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 0, 0, 0},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0},
        {etcRGB, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ETC2, 0, 0, 0},
        {GL_COMPRESSED_RGB8_ETC2, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, 0},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0},
        {GL_COMPRESSED_R11_EAC, 0, 0, 0},
        {GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, 0},
        {GL_COMPRESSED_RG11_EAC, 0, 0, 0},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, 0},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0, 0},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, 0},
        {0, 0, 0, 0},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
        {dsInt, dsFmt, dsType, 0},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
        {0, 0, 0, 0},
    };
    for (uint32_t f = 0; f < 147; ++f)
    {
        textureFormats[f] = table[f];
        bool storage = S;
        if (f >= 96 && f <= 101)
            storage = S && !gles.vendorVivanteCopy;
        else if (f == 53 || f == 54)
            storage = S && Z;
        textureFormats[f].flags = storage ? kGLFormatStorage : 0;
    }

    samplerTypeDimensions.clear();
    const std::pair<int, std::vector<GLenum>> samplerRows[] = {
        {kGLTexDim2D, {GL_SAMPLER_2D, GL_SAMPLER_2D_SHADOW, GL_SAMPLER_2D_MULTISAMPLE, GL_INT_SAMPLER_2D, GL_INT_SAMPLER_2D_MULTISAMPLE, GL_UNSIGNED_INT_SAMPLER_2D, GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE}},
        {kGLTexDim3D, {GL_SAMPLER_3D, GL_INT_SAMPLER_3D, GL_UNSIGNED_INT_SAMPLER_3D}},
        {kGLTexDimCube, {GL_SAMPLER_CUBE, GL_SAMPLER_CUBE_SHADOW, GL_INT_SAMPLER_CUBE, GL_UNSIGNED_INT_SAMPLER_CUBE}},
        {kGLTexDim2DArray, {GL_SAMPLER_2D_ARRAY}},
        {kGLTexDimCubeArray, {GL_SAMPLER_CUBE_MAP_ARRAY}},
        {kGLTexDimBuffer, {GL_SAMPLER_BUFFER, GL_INT_SAMPLER_BUFFER, GL_UNSIGNED_INT_SAMPLER_BUFFER}},
    };
    for (const auto& [dimension, types] : samplerRows)
        for (GLenum type : types)
        {
            auto at = std::lower_bound(samplerTypeDimensions.begin(), samplerTypeDimensions.end(), std::make_pair(type, 0));
            if (at == samplerTypeDimensions.end() || at->first != type)
                samplerTypeDimensions.insert(at, {type, dimension});
        }

    const GLVertexFormat vertex[13] = {
        {GL_FLOAT, 0}, {halfType, 0},
        {GL_UNSIGNED_BYTE, kGLVertexNormalized}, {GL_UNSIGNED_BYTE, kGLVertexNormalized}, {GL_BYTE, kGLVertexNormalized},
        {GL_UNSIGNED_SHORT, kGLVertexNormalized}, {GL_SHORT, kGLVertexNormalized},
        {GL_UNSIGNED_BYTE, kGLVertexInteger}, {GL_BYTE, kGLVertexInteger}, {GL_UNSIGNED_SHORT, kGLVertexInteger},
        {GL_SHORT, kGLVertexInteger}, {GL_UNSIGNED_INT, kGLVertexInteger}, {GL_INT, kGLVertexInteger},
    };
    std::copy(std::begin(vertex), std::end(vertex), vertexFormats);

    if (gles.useKHRDebug)
    {
        const GLenum khr[5] = {GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY};
        std::copy(std::begin(khr), std::end(khr), labelNamespaces);
    }
    else
    {
        const GLenum ext[5] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT};
        std::copy(std::begin(ext), std::end(ext), labelNamespaces);
    }
    labelNamespaces[5] = GL_TRANSFORM_FEEDBACK;
    labelNamespaces[6] = GL_SAMPLER;
    labelNamespaces[7] = GL_TEXTURE;
    labelNamespaces[8] = GL_RENDERBUFFER;
    labelNamespaces[9] = GL_FRAMEBUFFER;

    if (gles.hasMultisampleResolve)
    {
        framebufferTargets[0] = GL_DRAW_FRAMEBUFFER;
        framebufferTargets[1] = GL_READ_FRAMEBUFFER;
    }
    else
    {
        framebufferTargets[0] = framebufferTargets[1] = GL_FRAMEBUFFER;
    }
}

int FormatTablesGLES::DimensionOfSamplerType(GLenum type) const
{
    auto at = std::lower_bound(samplerTypeDimensions.begin(), samplerTypeDimensions.end(), std::make_pair(type, 0));
    return at != samplerTypeDimensions.end() && at->first == type ? at->second : -1;
}

int DimensionOfTarget(GLenum target)
{
    switch (target)
    {
        case GL_TEXTURE_2D_MULTISAMPLE: case GL_TEXTURE_2D: return kGLTexDim2D;
        case GL_TEXTURE_2D_MULTISAMPLE_ARRAY: case GL_TEXTURE_2D_ARRAY: return kGLTexDim2DArray;
        case GL_TEXTURE_3D: return kGLTexDim3D;
        case GL_TEXTURE_CUBE_MAP: return kGLTexDimCube;
        case GL_TEXTURE_CUBE_MAP_ARRAY: return kGLTexDimCubeArray;
        default: return -1;
    }
}

GLenum TextureTargetOfDimension(int dimension)
{
    switch (dimension)
    {
        case kGLTexDim3D: return GL_TEXTURE_3D;
        case kGLTexDimCube: return GL_TEXTURE_CUBE_MAP;
        case kGLTexDim2DArray: return GL_TEXTURE_2D_ARRAY;
        case kGLTexDimCubeArray: return GL_TEXTURE_CUBE_MAP_ARRAY;
        case kGLTexDimBuffer: return GL_TEXTURE_BUFFER;
        default: return GL_TEXTURE_2D;
    }
}

bool IsMultisampleSamplerType(GLenum type)
{
    return type == GL_SAMPLER_2D_MULTISAMPLE;
}

uint32_t GraphicsFormatFromGLInternalFormat(GLenum internalFormat)
{
    switch (internalFormat)
    {
        case GL_ALPHA: case GL_ALPHA8: return 54;
        case GL_ALPHA16: return 55;
        case GL_RGB8: return 7;
        case GL_RGB16: return 23;
        case GL_RGBA4: return 66;
        case GL_RGB5_A1: return 70;
        case GL_RGB10_A2: return 75;
        case GL_RGBA16: return 24;
        case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT16_NONLINEAR_NV: return 90;
        case GL_DEPTH_COMPONENT24: return 91;
        case GL_DEPTH24_STENCIL8: return 92;
        case GL_R8: return 5;
        case GL_R16: return 21;
        case GL_RG8: return 6;
        case GL_RG16: return 22;
        case GL_R16F: return 45;
        case GL_RG16F: return 46;
        case GL_RGB16F: return 47;
        case GL_RGBA16F: return 48;
        case GL_R32F: return 49;
        case GL_RG32F: return 50;
        case GL_RGB32F: return 51;
        case GL_RGBA32F: return 52;
        case GL_RGB565: return 68;
        case GL_RGB9_E5: return 73;
        case GL_R11F_G11F_B10F: return 74;
        case GL_SRGB8: return 3;
        case GL_SRGB_ALPHA_EXT: case GL_SRGB8_ALPHA8: return 4;
        case GL_BGRA8_EXT: return 59;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT: return 96;
        case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: return 97;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT: return 98;
        case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: return 99;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT: return 100;
        case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return 101;
        case GL_COMPRESSED_RED_RGTC1: return 102;
        case GL_COMPRESSED_RG_RGTC2: return 104;
        case GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT: return 106;
        case GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT: return 107;
        case GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM: return 108;
        case GL_COMPRESSED_RGBA_BPTC_UNORM: return 109;
        case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT: return 110;
        case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return 111;
        case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT: return 112;
        case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return 113;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT: return 114;
        case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return 115;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT: return 116;
        case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return 117;
        case GL_ETC1_RGB8_OES: case GL_COMPRESSED_RGB8_ETC2: return 120;
        // As the forward table has them: punchthrough alpha is 122, RGBA8 with EAC alpha 124.
        case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2: return 122;
        case GL_COMPRESSED_RGBA8_ETC2_EAC: return 124;
        case GL_COMPRESSED_R11_EAC: return 125;
        case GL_COMPRESSED_SIGNED_R11_EAC: return 126;
        case GL_COMPRESSED_RG11_EAC: return 127;
        case GL_COMPRESSED_SIGNED_RG11_EAC: return 128;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR: return 129;
        case GL_COMPRESSED_RGBA_ASTC_4x4_KHR: return 130;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR: return 131;
        case GL_COMPRESSED_RGBA_ASTC_5x5_KHR: return 132;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR: return 133;
        case GL_COMPRESSED_RGBA_ASTC_6x6_KHR: return 134;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR: return 135;
        case GL_COMPRESSED_RGBA_ASTC_8x8_KHR: return 136;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR: return 137;
        case GL_COMPRESSED_RGBA_ASTC_10x10_KHR: return 138;
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR: return 139;
        case GL_COMPRESSED_RGBA_ASTC_12x12_KHR: return 140;
        default: return 8;
    }
}
