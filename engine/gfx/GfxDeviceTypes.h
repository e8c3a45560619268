// The small records and codes the device's operations take. Records that a later subsystem owns
// (property sheets, GPU programs, meshes) are only declared here.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Color.h"
#include "engine/core/memory/MemLabel.h"

class GfxDevice;
class GpuProgram;
class Matrix4x4f;
struct GfxDeviceState;
class DynamicVBO;
class DynamicVBOScratchMemory;
struct VertexDeclaration;
struct JobFence;
// Records other subsystems own; the device only passes them on.
class ShaderPropertySheet;
class ShaderLabSubProgram;
class ImageReference;
class SharedMeshData;
class SharedTextureData;
struct SkinPoseBuffer;
struct SkinPoseData;
struct VertexStreamSource;
struct SkinSources;
struct ComputeKernelRecord;
struct ComputeResources;
struct ComputeBindings;
struct ComputeUniformInfo;
struct AsyncUploadRequest;
struct GfxTextureUpdateParams;

// The quality level's asynchronous upload budget besides its time slice: the upload ring's size and
// whether the ring is kept between uploads.
struct AsyncUploadSettings
{
    int32_t bufferSizeMB = 16;
    bool persistentBuffer = true;
};
static_assert(sizeof(AsyncUploadSettings) == 8);

// Renderer code of a back end.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// 0 direct, 1 client on the calling thread, 2 client with render thread, 3 and 4 the same with
// graphics jobs, 5 direct.
typedef int32_t GfxThreadingMode;

// Frame point at which graphics jobs are waited for: 0 end of frame, 1 after Update, 2 after
// LateUpdate, 3 before waiting for the previous present.
typedef int32_t GraphicsJobsSyncPoint;

typedef uint32_t TextureID;

struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& other) const = default;
};
typedef uint32_t ComputeBufferID;

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Buffer targets are bit sets: bit 0 vertex data, bit 1 index data, bits 4 to 8 the kinds of
// compute buffer shaders may write, of which append and counter buffers carry a hidden counter.
enum GfxBufferTarget : uint32_t
{
    kGfxBufferTargetVertex = 1,
    kGfxBufferTargetIndex = 2,
    kGfxBufferTargetStructured = 1u << 4,
    kGfxBufferTargetRaw = 1u << 5,
    kGfxBufferTargetAppend = 1u << 6,
    kGfxBufferTargetCounter = 1u << 7,
    kGfxBufferTargetIndirectArgs = 1u << 8,
    kGfxBufferTargetComputeMask = 0x1F0,
    kGfxBufferTargetCounterMask = 0xC0,
};

struct GfxBufferDesc
{
    uint64_t size = 0;      // bytes
    uint32_t target = 0;    // GfxBufferTarget bits
    int32_t usage = 0;      // 0 static, 1 dynamic, 2 streaming
    uint32_t reserved = 0;  // no use here; kept 0
    uint32_t stride = 0;    // bytes per element; 2 or 4 for index buffers
    ComputeBufferID bufferID = 0;   // compute buffers are found by it (CreateComputeBufferID); 0 none
};

// A device buffer: its description and, on the devices here, its real memory. Back ends may
// derive their own record from it.
struct GfxBuffer
{
    GfxBufferDesc desc;
    uint8_t* data = nullptr;
    GfxBuffer* listPrev = nullptr;   // the device's buffer list (InitBuffer / DeleteBuffer)
    GfxBuffer* listNext = nullptr;
};

// One byte range of UpdateBufferRangesMany, relative to the written window's start.
struct GfxBufferRange
{
    uint32_t offset;
    uint32_t size;
    const void* data;
};

// A draw source that may live inside a shared per-frame buffer.
struct ScratchChunk
{
    GfxBuffer* buffer = nullptr;
    uint64_t offsetWord = 0;   // byte offset within the shared buffer (0: a buffer of its own)
    // A scratch kind (1 vertex, 2 index) with a null buffer: the current chunk of that kind of
    // whichever thread runs the jobs or the draw (reserved there through GetScratchChunk).
    uint64_t kind = 0;
    void* mapped = nullptr;    // already mapped for writing, or null
};

// One sub-mesh range of DrawBuffers.
struct DrawBuffersRange
{
    int32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    int32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
};

// One vertex stream of a draw: its buffer and stride. The render thread's draw commands carry
// these 16-byte records.
struct VertexStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
    uint32_t unused = 0;
};

struct GfxTextureBinding;

// A prepared list of draws that share the bound programs (GfxDevice::ExecuteDrawList). Each item
// draws its ranges with the current program setup; per-draw constant data of a fixed size is
// packed for the device at a 64-byte stride.
struct GfxDrawListSetup
{
    GfxBuffer* indexBuffer = nullptr;
    int indexStride = 2;
    int streamCount = 0;   // at most 4
    GfxBuffer* streams[4] = {};
    int strides[4] = {};
    VertexDeclaration* declaration = nullptr;
};
enum GfxDrawListItemFlags : uint32_t
{
    kDrawListItemOwnConstants = 1u << 0,   // the item's second constant buffer and extra textures
    kDrawListItemNextSetup = 1u << 1,      // the item starts the next program setup (the first must)
    kDrawListItemFrontFaceFlip = 1u << 2,
};
struct GfxDrawListItem
{
    GfxBuffer* secondConstants = nullptr;
    uint32_t flags = 0;
    uint8_t rangeCount = 0;
    uint8_t sharedTextureCount = 0;      // stage-2 textures bound before the item
    uint8_t extraTextureCounts[2] = {};  // stages 1 and 2, with kDrawListItemOwnConstants
};
// A binding mask holds, for stages 1 and 2, an enable bit (bits 25 and 26) and a buffer index
// (bits 4-7 and 8-11).
struct GfxDrawList
{
    int32_t drawCount = 0;
    const GfxDrawListItem* items = nullptr;
    const DrawBuffersRange* ranges = nullptr;
    const GfxTextureBinding* textures = nullptr;   // consumed in item order
    const GfxDrawListSetup* setups = nullptr;
    const uint8_t* perDrawData = nullptr;          // drawCount blocks of perDrawDataSize bytes
    uint32_t secondBufferMask = 0;
    uint32_t perDrawDataMask = 0;
    int32_t perDrawDataSize = 0;
    int32_t extraBytes = 0;   // the shaders may read this far past the last draw's data
};

// 14 four-byte channel descriptions (stream, offset, format, dimension); seven 64-bit words.
struct VertexChannelsInfo
{
    struct Channel
    {
        uint8_t stream;
        uint8_t offset;
        uint8_t format;
        uint8_t dimension;   // 0: channel absent
    };
    Channel channels[14];

    bool operator==(const VertexChannelsInfo& other) const;
};

// A device's vertex declaration: the layout it was made from and the vertex streams it reads.
// Back ends derive their own declarations from it.
struct VertexDeclaration
{
    VertexDeclaration() = default;
    // Marks the streams (0-3) that at least one channel of the key reads.
    explicit VertexDeclaration(const VertexChannelsInfo& key);
    virtual ~VertexDeclaration() = default;

    VertexChannelsInfo channels{};
    uint8_t m_StreamUsed[4] = {};
};

// One texture binding of a prepared shader value stream.
struct GfxTextureBinding
{
    int32_t unit;
    int32_t samplerIndex;
    int32_t multisampled;   // 0 or 1
    int32_t textureID;
};

// Write pointers handed to a geometry job.
struct GeometryJobDesc
{
    void* vertexOut = nullptr;
    void* indexOut = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexStride = 0;
    uint32_t indexStride = 0;
    uint64_t userData = 0;
};
typedef void (*GeometryJobFunction)(GeometryJobDesc* desc);

// Where a buffer-write job writes: filled by the device before the job runs.
struct BufferWriteOutput
{
    void* vertexWrite = nullptr;
    void* indexWrite = nullptr;
    uint32_t vertexSize = 0;
    uint32_t indexSize = 0;
};
typedef void (*BufferWriteJobFunction)(BufferWriteOutput* output);

// One job of ScheduleBufferWriteJobs: a geometry fence and the byte ranges it fills.
struct BufferWriteJob
{
    int32_t fence = -1;
    BufferWriteOutput* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexSize = 0;
};
// One upload of ScheduleComputeBufferUploadJobs: the job fills size bytes of temporary memory,
// which finishing the job uploads to the compute buffer.
struct ComputeBufferUploadOutput
{
    void* data = nullptr;
    uint32_t size = 0;
};
typedef void (*ComputeBufferUploadJobFunction)(ComputeBufferUploadOutput* output);
struct ComputeBufferUploadJob
{
    int32_t fence = -1;
    ComputeBufferUploadOutput* output = nullptr;
    GfxBuffer* buffer = nullptr;
    uint32_t size = 0;
};
typedef void (*GeometryJobCombineFunction)(GeometryJobDesc* descs, int count);
// Called once for every ScheduleGeometryJobs call with the fence of its jobs: empty when they ran
// at once, or when none runs.
typedef void (*GeometryJobSetupFunction)(const JobFence& fence);

// Load actions: 0 load, 1 clear, 2 don't care. Store actions: 0 store, 1 resolve, 2 store and
// resolve, 3 don't care.
enum RenderBufferLoadAction : int32_t
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};
enum RenderBufferStoreAction : int32_t
{
    kStoreActionStore = 0,
    kStoreActionResolve = 1,
    kStoreActionStoreAndResolve = 2,
    kStoreActionDontCare = 3,
};

// Creation flags of a render surface.
enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x2,
    kSurfaceCreateFailed = 0x40,
    kSurfaceCreateDynamicScale = 0x100,
    kSurfaceCreateNoDepthScale = 0x1000,
    kSurfaceCreateMemoryless = 0x2000,
    kSurfaceCreateFlipLikeBackBuffer = 0x8000,
};

// The common head of every render surface record; back ends append their own fields.
struct RenderSurfaceBase
{
    TextureID textureID;
    uint16_t width, height;
    uint16_t scaledWidth, scaledHeight;
    uint16_t depth;
    uint8_t samples;
    uint8_t mipCount;
    uint32_t flags;
    int32_t dimension;
    uint8_t loadAction;
    uint8_t storeAction;
    bool colorSurface;
    bool backBuffer;
    uint8_t proxyMarker;   // 1 in the threaded client's own records, 0 in back-end records
    RenderSurfaceBase* resolveSurface;
};

// A threaded client's render thread may mark its record's creation failed at any time.
inline uint32_t LoadSurfaceFlags(const RenderSurfaceBase& surface)
{
    return __atomic_load_n(&surface.flags, __ATOMIC_RELAXED);
}

struct GfxRenderTargetSetup
{
    RenderSurfaceBase* color[8];
    RenderSurfaceBase* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace;
    int32_t depthSlice;
    int32_t flags;   // 32 from a subpass, plus 64 when it only reads depth
    uint8_t colorLoadAction[8];
    uint8_t colorStoreAction[8];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};

struct RenderPassAttachment
{
    RenderSurfaceBase* surface = nullptr;
    int32_t loadAction = kLoadActionLoad;
    int32_t storeAction = kStoreActionStore;
    float clearValue[4] = {};   // colour; or depth, then the stencil's bits
    uint32_t target = 0;        // bits 0-19 depth slice, 20-27 mip, 28-31 cube face, each signed
    uint32_t reserved = 0;
};

struct RenderPassSubPass
{
    std::vector<int32_t> inputs;
    std::vector<int32_t> colors;
    bool readOnlyDepth = false;
};

struct RenderPassSetup
{
    std::vector<RenderPassSubPass> subPasses;
    std::vector<RenderPassAttachment> attachments;
    int32_t depthAttachment = -1;
};

// What one asynchronous read-back copies: kind 0 a compute buffer (x and width in bytes), 1-5 the
// texture kinds (2 a volume).
struct AsyncReadbackRequest
{
    uint32_t resourceID = 0;
    void* destination = nullptr;
    uint32_t destinationFormat = 0;
    int32_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 0;
    int32_t mipLevel = 0;
};
static_assert(sizeof(AsyncReadbackRequest) == 56, "the threaded command carries the request as 56 bytes");

// Record of one asynchronous read-back; status 0x7FFFFFFF marks a failed or refused request.
struct GfxAsyncReadbackData
{
    virtual ~GfxAsyncReadbackData() = default;
    int32_t status = 0x7FFFFFFF;
};

// Render-state descriptions, compared byte for byte, and the device's cached state object made
// from each distinct one. Defaults: write everything with one/zero factors, depth write with
// compare function 2, stencil off (compare 8, keep), cull back with depth clip.
struct GfxBlendTarget
{
    uint8_t writeMask = 15;   // bit set = channel written
    uint8_t sourceBlend = 1;
    uint8_t destinationBlend = 0;
    uint8_t sourceBlendAlpha = 1;
    uint8_t destinationBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    uint8_t reserved = 0;
};
struct GfxBlendState
{
    GfxBlendTarget targets[8];
    bool separateTargetBlend = false;
    bool alphaToMask = false;
    uint8_t reserved[2] = {};
};
static_assert(sizeof(GfxBlendState) == 68);
struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 2;
};
static_assert(sizeof(GfxDepthState) == 2);
struct GfxStencilState
{
    uint8_t enabled = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t reserved = 0;
    // Front then back faces: compare function, pass, fail and depth-fail operations.
    uint8_t front[4] = {8, 0, 0, 0};
    uint8_t back[4] = {8, 0, 0, 0};
};
static_assert(sizeof(GfxStencilState) == 12);
struct GfxRasterState
{
    int32_t cullMode = 2;   // 0 none, 1 front, 2 back
    int32_t depthBias = 0;
    float slopeDepthBias = 0.0f;
    uint8_t depthClip = 1;
    uint8_t reserved[3] = {};
};
static_assert(sizeof(GfxRasterState) == 16);
struct DeviceBlendState { GfxBlendState sourceState; };
struct DeviceDepthState { GfxDepthState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };
struct DeviceRasterState { GfxRasterState sourceState; };

// How a texture is sampled, as the texture's settings reach the device.
struct GfxSamplerParams
{
    int32_t dimension = 2;   // 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array
    int32_t filter = 1;
    int32_t wrapU = 0, wrapV = 0, wrapW = 0;
    int32_t anisoLevel = 1;
    float mipBias = 0.0f;
    bool hasMipMaps = false;
    int32_t colorSpace = 0;           // 1: sRGB data in a linear project
    int32_t shadowSamplingMode = 2;   // 0 depth comparison, 1 raw depth, 2 leave the comparison state alone
};

// A back end's constant buffer and compute program, by handle.
struct ConstantBufferHandle
{
    void* object = nullptr;
};
struct ComputeProgramHandle
{
    void* object = nullptr;
};

// What one dispatch binds: four groups, each a count and parallel arrays whose meaning is the
// compute module's (textures; a second group; buffers; random-write targets, whose binding values
// are negative for textures).
struct ComputeResourceBindings
{
    int32_t textureCount = 0;
    const uint32_t* textureValues[4] = {};
    int32_t secondCount = 0;
    const uint32_t* secondValues[2] = {};
    int32_t bufferCount = 0;
    const uint32_t* bufferValues[2] = {};
    const uint64_t* bufferWords = nullptr;
    int32_t randomWriteCount = 0;
    const uint32_t* randomWriteValues[3] = {};
    const uint8_t* randomWriteBytes = nullptr;
    const int32_t* randomWriteBindings = nullptr;
    const uint64_t* randomWriteWords = nullptr;
};


// The dynamic-resolution record of a frame.
struct FrameScaleInfo
{
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int32_t quality = 0;
};

// Work that runs against the device once its dependencies are done (ExecuteAsync). The records
// are reference counted (SharedGfxData.h).
struct GfxDeviceAsyncCommand
{
    struct ArgScratch;
    struct Arg;
};

typedef void (*GfxDeviceThreadCallback)(GfxDevice* device, bool onDeviceThread);
typedef void (*GfxTextureUpdateCallback)(int eventId, void* data);
typedef void (*GfxAsyncCommandFunction)(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* argument);
