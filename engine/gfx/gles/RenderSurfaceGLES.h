// GL storage of render surfaces and textures below the OpenGL ES device: the per-texture-ID
// record (TextureGLES, kept in the resource ID table), the back end's render-surface record, the
// surface storage (a texture when the surface has a texture ID, else renderbuffers) shared by
// records through a use count, level-by-level texture uploads, and sparse-texture bookkeeping.
// Device thread only; the resource ID table is the one structure shared with the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/gles/GLIncludes.h"

class ApiGLESImpl;
class GfxDevice;

struct TextureGLES
{
    uint32_t name = 0;
    uint64_t lastWriteTime = 0;   // barrier counter when a shader last wrote it as an image
    uint32_t target = GL_TEXTURE_2D;
    uint32_t format = 8;
    uint32_t width = 1, height = 1;
    uint32_t depth = 1;
    uint32_t mipCount = 1;
    uint32_t internalFormat = 0;
    uint32_t imageViewName = 0;
};

// Surface flags read here beyond the shared ones.
enum SurfaceFlagsGLES : uint32_t
{
    kSurfaceMipmapped = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceDepthCompare = 0x8,
    kSurfaceNoBuffer = 0x40,
    kSurfaceAutoMips = 0x80,
    kSurfaceMultiview = 0x200,
    kSurfaceTransient = 0x2000,
    kSurfaceMultisampleTexture = 0x4000,
};
inline constexpr uint32_t kDeletedRenderbuffer = 0xFFFFFFFF;

struct RenderSurfaceGLES : RenderSurfaceBase
{
    std::atomic<int32_t>* refCount;   // shared by every record of the same GL objects
    uint32_t renderbuffer;
    uint32_t format;                  // GraphicsFormat of the storage
    uint32_t stencilRenderbuffer;     // separate 8-bit stencil where depth-stencil is not packed
};

inline bool SurfaceHasNoBuffer(const RenderSurfaceBase& surface) { return (surface.flags & kSurfaceNoBuffer) != 0; }

// The record stored under an ID; null for a missing one or an ID out of range (reported).
TextureGLES* FindTextureGLES(TextureID id);
// The record under an ID, made with the defaults and stored when missing. An ID out of range is
// reported and answers null: a record nobody stores would leak the GL name it is given.
TextureGLES* TextureForID(TextureID id);
// Frees the record under an ID and empties its entry.
void ForgetTextureRecord(TextureID id);
// Device destruction: frees the records of the textures nobody deleted (their GL names go with
// the context).
void ReleaseTextureRecordsGLES();
// Deletes the GL texture of an ID (unbound from every unit first) and its record.
void DeleteTextureGLES(ApiGLESImpl& api, TextureID id);
// As TextureForID, and names the record with a target when it has no GL name yet.
TextureGLES* TextureForIDWithTarget(ApiGLESImpl& api, GLenum target, TextureID id);

void CreateColorSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface, uint32_t format);
void CreateDepthSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface, uint32_t format);
void ReleaseSurfaceGLES(ApiGLESImpl& api, RenderSurfaceGLES& surface);
// The duplicate of a surface record (sharing its use count) takes the source ID's texture.
void RegisterSurfaceTextureGLES(RenderSurfaceGLES& surface, TextureID sourceID);
void ShareTextureRecord(TextureID sourceID, TextureID destinationID);

// The host's own GL surfaces (display surfaces) as engine surfaces. The host owns their GL
// textures and renderbuffers: nothing here creates or deletes them.
struct HostSurfaceSizeGLES
{
    uint32_t width = 0, height = 0, depth = 1, samples = 1;
    bool backBuffer = false;
};
// The texture ID under which a host GL texture is known (a new one when the surface has none);
// 0 without a texture.
TextureID RegisterHostTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface, uint32_t glName);
// Fills (or allocates, for null) a surface over the host's texture ID or renderbuffer.
RenderSurfaceGLES* CreateHostSurfaceGLES(GfxDevice& device, ApiGLESImpl& api, RenderSurfaceGLES* surface, bool color, int dimension, TextureID id,
                                         uint32_t renderbuffer, uint32_t format, uint32_t flags, const HostSurfaceSizeGLES& size);
// The same for a GL internal format.
RenderSurfaceGLES* CreateHostSurfaceFromGLFormat(GfxDevice& device, ApiGLESImpl& api, RenderSurfaceGLES* surface, bool color, int dimension, TextureID id,
                                                 uint32_t renderbuffer, GLenum internalFormat, uint32_t flags, const HostSurfaceSizeGLES& size);
// A surface of a size without storage of its own (flag 0x40).
void MakeStoragelessSurfaceGLES(RenderSurfaceGLES& surface, const HostSurfaceSizeGLES& size);
RenderSurfaceGLES* CreateStoragelessSurfaceGLES(GfxDevice& device, bool color, const HostSurfaceSizeGLES& size);

// Uploads every element and level of a texture; a format the GPU cannot sample goes up in its
// first usable fallback. Returns the bytes uploaded. Element bytes: one cube face or array layer
// of the source (0 for 2D and volume textures).
size_t UploadTextureGLES(ApiGLESImpl& api, TextureGLES& record, uint32_t format, const uint8_t* data, size_t dataSize, size_t elementBytes,
                         int width, int height, int depth, int mipCount);
void UploadTextureRegionGLES(ApiGLESImpl& api, uint32_t name, uint32_t format, const uint8_t* data, size_t dataSize, int level, int x, int y,
                             int width, int height);
// Bytes of a width x height image of a format (whole blocks).
size_t ImageSizeGLES(uint32_t format, int width, int height);

struct SparseTileSizeGLES
{
    uint32_t width = 1, height = 1;
};
// A sparse 2D texture: the GL page size, {1, 1} when the GL refuses it.
SparseTileSizeGLES CreateSparseTextureGLES(ApiGLESImpl& api, TextureID id, int width, int height, uint32_t format, int mipCount);
// Commits (data) or releases (null) one tile of a level below the packed tail, then uploads it.
void UpdateSparseTextureTileGLES(ApiGLESImpl& api, TextureID id, int tileX, int tileY, int level, const uint8_t* data);
bool ForgetSparseTexture(TextureID id);
