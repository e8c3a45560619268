// The translation of the engine's identifiers into GL enums: graphics formats to internal format,
// pixel format and type; vertex formats to attribute types; texture targets and GLSL sampler
// types to texture dimensions; framebuffer targets and object-label namespaces. Filled once per
// GL-layer start from the capabilities and the level.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "engine/gfx/gles/GLIncludes.h"

struct GraphicsCaps;
struct GraphicsCapsGLES;

struct GLTextureFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t flags;   // kGLFormatStorage
};
inline constexpr uint32_t kGLFormatStorage = 0x1;   // allocated with immutable storage

struct GLVertexFormat
{
    GLenum type;
    uint32_t flags;   // kGLVertexInteger, kGLVertexNormalized
};
inline constexpr uint32_t kGLVertexInteger = 0x1;
inline constexpr uint32_t kGLVertexNormalized = 0x2;

// Texture dimensions of this layer (7 is the buffer texture).
enum TextureDimensionGLES : int
{
    kGLTexDim2D = 2, kGLTexDim3D = 3, kGLTexDimCube = 4, kGLTexDim2DArray = 5, kGLTexDimCubeArray = 6, kGLTexDimBuffer = 7
};

class FormatTablesGLES
{
public:
    void Fill(const GraphicsCaps& caps, const GraphicsCapsGLES& gles, int level);

    const GLTextureFormat& GetTextureFormat(uint32_t format) const { return textureFormats[format]; }
    const GLVertexFormat& GetVertexFormat(uint32_t format) const { return vertexFormats[format]; }
    GLenum GetFramebufferTarget(int which) const { return framebufferTargets[which]; }
    GLenum GetLabelNamespace(int kind) const { return labelNamespaces[kind]; }
    // -1 for a sampler type no dimension lists.
    int DimensionOfSamplerType(GLenum type) const;

    GLenum framebufferTargets[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
    std::vector<std::pair<GLenum, int>> samplerTypeDimensions;   // sorted by sampler type
    GLTextureFormat textureFormats[147] = {};
    GLVertexFormat vertexFormats[13] = {};
    GLenum labelNamespaces[10] = {};
};

// -1 for targets without a dimension (buffer and external textures among them).
int DimensionOfTarget(GLenum target);
GLenum TextureTargetOfDimension(int dimension);
bool IsMultisampleSamplerType(GLenum type);
// The graphics format of a texture the back end adopts; 8 (RGBA8) for anything unknown.
uint32_t GraphicsFormatFromGLInternalFormat(GLenum internalFormat);
