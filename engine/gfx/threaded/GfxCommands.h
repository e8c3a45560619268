// The render thread's command set: every command is a 4-byte identifier followed by its payload.
// The client writes, the worker reads, display lists replay the same bytes. Payload rules: 4-byte
// cells at 4-aligned positions; pointers, 64-bit values and records holding them at 8-aligned
// positions; data blocks by pointer, in place, or above the ring's in-place limit as a length and
// 4096-byte pieces.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDevice.h"


class DynamicVBOScratchMemory;

enum GfxCommand : uint32_t
{
    kGfxCmdFirst = 10001,
    kGfxCmdInvalidateState = 10001,
    kGfxCmdSetMaxBufferedFrames = 10002,
    kGfxCmdClear = 10003,
    kGfxCmdSetUserBackfaceMode = 10004,
    kGfxCmdSetForcedCullMode = 10005,
    kGfxCmdSetInvertProjection = 10006,
    kGfxCmdBlendBarrier = 10007,
    kGfxCmdCreateBlendState = 10008,
    kGfxCmdCreateDepthState = 10009,
    kGfxCmdCreateStencilState = 10010,
    kGfxCmdCreateRasterState = 10011,
    kGfxCmdSetBlendState = 10012,
    kGfxCmdSetDepthState = 10013,
    kGfxCmdSetStencilState = 10014,
    kGfxCmdSetRasterState = 10015,
    kGfxCmdSetSRGBWrite = 10016,
    kGfxCmdSetWorldMatrix = 10017,
    kGfxCmdSetViewMatrix = 10018,
    kGfxCmdSetProjectionMatrix = 10019,
    kGfxCmdUpdateViewProjectionMatrix = 10020,
    kGfxCmdSetStereoMatrix = 10021,
    kGfxCmdUpdateStereoViewProjection = 10022,
    kGfxCmdSetStereoEyeMask = 10023,
    kGfxCmdSaveStereoMatrices = 10024,
    kGfxCmdRestoreStereoMatrices = 10025,
    kGfxCmdSetOddNegativeScale = 10026,
    kGfxCmdSetViewport = 10027,
    kGfxCmdSetStereoEyeRect = 10028,
    kGfxCmdSetStereoTextureScaleOffsets = 10029,
    kGfxCmdSetScissorRect = 10030,
    kGfxCmdDisableScissor = 10031,
    kGfxCmdSetTextures = 10032,
    kGfxCmdSetSamplers = 10033,
    kGfxCmdSetTextureParams = 10034,
    kGfxCmdSetShaderPropertiesCopied = 10035,
    kGfxCmdSetShaderPropertiesShared = 10036,
    kGfxCmdSetShaders = 10037,
    kGfxCmdDestroySubProgram = 10038,
    kGfxCmdSetConstantBufferData = 10039,
    kGfxCmdChangeConstantBuffers = 10040,
    kGfxCmdUpdateConstantBuffersScratch = 10041,
    kGfxCmdSetStereoConstantBuffers = 10042,
    kGfxCmdEndAllGeometryJobs = 10043,
    kGfxCmdEndGraphicsJobs = 10044,
    kGfxCmdEndGeometryJob = 10045,
    kGfxCmdGetScratchChunk = 10046,
    kGfxCmdDrawBuffersWithOffsets = 10047,
    kGfxCmdScheduleBufferWriteJobs = 10048,
    kGfxCmdScheduleGeometryJobs = 10049,
    kGfxCmdBeginDynamicBatching = 10051,
    kGfxCmdDynamicBatchMesh = 10052,
    kGfxCmdEndDynamicBatching = 10053,
    kGfxCmdAddBatchStatistics = 10054,
    kGfxCmdReleaseSharedMeshData = 10055,
    kGfxCmdReleaseSharedTextureData = 10056,
    kGfxCmdReleaseAsyncCommandHeader = 10057,
    kGfxCmdInitSkinPoseBuffer = 10058,
    kGfxCmdDeleteSkinPoseBuffer = 10059,
    kGfxCmdUpdateSkinPoseBuffer = 10060,
    kGfxCmdSkinOnGPU = 10061,
    kGfxCmdUpdateComputeSkinPoseBuffer = 10062,
    kGfxCmdCreateColorRenderSurfacePlatform = 10063,
    kGfxCmdCreateDepthRenderSurfacePlatform = 10064,
    kGfxCmdOnColorSurfaceReleasedToPool = 10065,
    kGfxCmdOnDepthSurfaceReleasedToPool = 10066,
    kGfxCmdOnColorSurfaceTakenFromPool = 10067,
    kGfxCmdOnDepthSurfaceTakenFromPool = 10068,
    kGfxCmdScaleRenderSurface = 10069,
    kGfxCmdSetSurfaceTextureID = 10070,
    kGfxCmdDestroyRenderSurfacePlatform = 10071,
    kGfxCmdSetFrameScaleInfo = 10072,
    kGfxCmdDiscardContents = 10073,
    kGfxCmdSetRenderTargets = 10074,
    kGfxCmdResolveColorSurface = 10075,
    kGfxCmdResolveDepthIntoTexture = 10076,
    kGfxCmdSetBackBufferColorDepthSurface = 10077,
    kGfxCmdSetSurfaceFlags = 10078,
    kGfxCmdGenerateMips = 10079,
    kGfxCmdRegisterNativeTexture = 10080,
    kGfxCmdUnregisterNativeTexture = 10081,
    kGfxCmdUploadTexture2DSubData = 10082,
    kGfxCmdUploadTexture2D = 10083,
    kGfxCmdUploadTextureCube = 10084,
    kGfxCmdUploadTexture3D = 10085,
    kGfxCmdUploadTexture2DArray = 10086,
    kGfxCmdUploadTextureCubeArray = 10087,
    kGfxCmdDeleteTexture = 10088,
    kGfxCmdConvertTexture = 10089,
    kGfxCmdUpdateTextureRegion = 10090,
    kGfxCmdCopyTexture = 10091,
    kGfxCmdCopyTextureElement = 10092,
    kGfxCmdCopyTextureRegion = 10093,
    kGfxCmdFlushPendingState = 10094,
    kGfxCmdBeginFrame = 10095,
    kGfxCmdEndFrame = 10096,
    kGfxCmdRunOnDeviceThread = 10097,
    kGfxCmdPresentFrame = 10098,
    kGfxCmdExecuteFrameCallbacks = 10099,
    kGfxCmdHandleInvalidState = 10100,
    kGfxCmdFinishRendering = 10101,
    kGfxCmdSubmitAndWait = 10102,
    kGfxCmdInsertCPUFence = 10103,
    kGfxCmdImmediateVertex = 10104,
    kGfxCmdImmediateNormal = 10105,
    kGfxCmdImmediateColor = 10106,
    kGfxCmdImmediateTexCoordAll = 10107,
    kGfxCmdImmediateTexCoord = 10108,
    kGfxCmdImmediateBegin = 10109,
    kGfxCmdImmediateEnd = 10110,
    kGfxCmdCaptureScreenshot = 10111,
    kGfxCmdReadPixels = 10112,
    kGfxCmdGrabIntoRenderTexture = 10113,
    kGfxCmdSetActiveContext = 10114,
    kGfxCmdResetFrameStats = 10115,
    kGfxCmdBeginFrameStats = 10116,
    kGfxCmdEndFrameStats = 10117,
    kGfxCmdSaveStats = 10118,
    kGfxCmdRestoreStats = 10119,
    kGfxCmdSynchronizeStats = 10120,
    kGfxCmdSetGlobalDepthBias = 10121,
    kGfxCmdSetWireframe = 10122,
    kGfxCmdQuit = 10123,
    kGfxCmdInitBuffer = 10124,
    kGfxCmdDeleteBuffer = 10125,
    kGfxCmdUpdateBufferRanges = 10126,
    kGfxCmdBufferWrite = 10127,
    kGfxCmdUpdateBufferRangesMany = 10128,
    kGfxCmdDrawUserPrimitives = 10129,
    kGfxCmdDrawBuffers = 10131,
    kGfxCmdDrawBuffersIndirect = 10132,
    kGfxCmdDynamicChunk = 10133,
    kGfxCmdDynamicDraw = 10134,
    kGfxCmdDynamicFrameEnd = 10135,
    kGfxCmdCallDisplayList = 10136,
    kGfxCmdEndDisplayList = 10137,
    kGfxCmdAllocRenderSurface = 10147,
    kGfxCmdAliasRenderSurfacePlatform = 10148,
    kGfxCmdDeallocRenderSurface = 10149,
    kGfxCmdAcquireOwnership = 10150,
    kGfxCmdReleaseOwnership = 10151,
    kGfxCmdRunPluginCallbacks = 10162,
    kGfxCmdIssuePluginCustomTextureUpdate = 10163,
    kGfxCmdIssuePluginEvent = 10164,
    kGfxCmdInsertCustomMarkerCallback = 10165,
    kGfxCmdInvokePluginCallback = 10166,
    kGfxCmdUpdateComputeBuffer = 10167,
    kGfxCmdGetComputeBufferData = 10168,
    kGfxCmdSetComputeBufferCounterValue = 10169,
    kGfxCmdCopyComputeBufferCount = 10170,
    kGfxCmdCopyBuffer = 10171,
    kGfxCmdCreateAsyncReadbackData = 10172,
    kGfxCmdDeleteAsyncReadbackData = 10173,
    kGfxCmdRequestAsyncReadback = 10174,
    kGfxCmdUpdateAsyncReadbackData = 10175,
    kGfxCmdSetRandomWriteTargetTexture = 10176,
    kGfxCmdSetRandomWriteTargetBuffer = 10177,
    kGfxCmdClearRandomWriteTargets = 10178,
    kGfxCmdCreateComputeProgram = 10179,
    kGfxCmdDestroyComputeProgram = 10180,
    kGfxCmdResolveComputeProgramResources = 10181,
    kGfxCmdCreateComputeConstantBuffers = 10182,
    kGfxCmdDestroyComputeConstantBuffers = 10183,
    kGfxCmdUpdateComputeConstantBuffers = 10184,
    kGfxCmdSetComputeProgram = 10185,
    kGfxCmdUpdateComputeResources = 10186,
    kGfxCmdDispatchCompute = 10187,
    kGfxCmdDispatchComputeIndirect = 10188,
    kGfxCmdDrawProcedural = 10189,
    kGfxCmdDrawProceduralIndirect = 10190,
    kGfxCmdDrawProceduralIndexed = 10191,
    kGfxCmdDrawProceduralIndexedIndirect = 10192,
    kGfxCmdDestroyGpuProgram = 10194,
    kGfxCmdClearBackBufferForLoading = 10195,
    kGfxCmdRestoreBackBufferAfterLoading = 10196,
    kGfxCmdSetSinglePassStereo = 10197,
    kGfxCmdSetStereoActiveEye = 10198,
    kGfxCmdBeginRenderPass = 10199,
    kGfxCmdNextSubPass = 10200,
    kGfxCmdEndRenderPass = 10201,
    kGfxCmdRestoreStateAndExecuteAsync = 10202,
    kGfxCmdExecuteNestedStream = 10203,
    kGfxCmdEndNestedStream = 10204,
    kGfxCmdProgramRequests = 10205,
    kGfxCmdSetTextureName = 10206,
    kGfxCmdSetRenderSurfaceName = 10207,
    kGfxCmdSetBufferName = 10208,
    kGfxCmdSetGpuProgramName = 10209,
    kGfxCmdAcquireBackBuffer = 10210,
    kGfxCmdProcessAsyncUploads = 10211,
    kGfxCmdWaitForAsyncUpload = 10212,
    kGfxCmdSetQueryEventTag = 10213,
    kGfxCmdBeginQuery = 10214,
    kGfxCmdEndQuery = 10215,
    kGfxCmdInsertGPUFence = 10216,
    kGfxCmdWaitOnGPUFence = 10217,
    kGfxCmdDynamicInstances = 10218,   // ours: the instance count of the dynamic draws that follow
    kGfxCmdScratchMemoryChunk = 10219,   // ours: a chunk of the back end's scratch memory, or its deletion
    kGfxCmdSetStereoScissorRects = 10220,   // ours: the two eyes' scissor rectangles
    kGfxCmdSetStereoFollowsMatrices = 10221,   // ours: whether the eyes follow the ordinary matrices
    kGfxCmdLast = 10221,
};

// Fixed payloads whose layout other code relies on.
struct GfxCmdClear
{
    uint32_t clearFlags;
    ColorRGBAf color;
    float depth;
    uint32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28);

struct GfxCmdPresent
{
    uint8_t signal;   // 1: the client waits for this present
    uint8_t padding[3];
    int32_t index;    // -1: a plain present
    int32_t presentCounter;
};
static_assert(sizeof(GfxCmdPresent) == 12);

// Followed, for each stage with a program, by its constant-data size and the constants. The back
// end's SetShadersThreadable receives six {uint32 size; constants} entries, one per stage, size 0
// for a stage without a program.
struct GfxCmdSetShaders
{
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
};
static_assert(sizeof(GfxCmdSetShaders) == 96);

struct GfxCmdBufferWrite
{
    struct GfxBuffer* buffer;
    uint64_t offset;
    uint64_t size;
};
static_assert(sizeof(GfxCmdBufferWrite) == 24);

struct GfxCmdUpdateBufferRangesMany
{
    struct GfxBuffer* buffer;
    uint32_t flags;
    uint32_t count;
    uint64_t start;
    uint64_t end;
};
static_assert(sizeof(GfxCmdUpdateBufferRangesMany) == 32);

// SkinOnGPU's arguments; followed by its vertex streams (16 bytes each, 8-aligned).
struct GfxCmdSkinOnGPU
{
    uint32_t streamCount;
    struct SkinPoseBuffer* poses;
    uint64_t channelLayout;
    uint32_t vertexCount;
    uint32_t bonesPerVertex;
    struct GfxBuffer* destination;
    uint32_t flags;
    uint8_t flush;
    uint8_t padding[3];
};
static_assert(sizeof(GfxCmdSkinOnGPU) == 48);

// Ranges of UpdateBufferRangesMany stage on the stack below this many bytes.
inline constexpr int kGfxStackStagingLimit = 2000;
// Pieces of a data block larger than the ring's in-place limit.
inline constexpr int kGfxStreamChunkSize = 4096;

// The geometry of DrawBuffersWithOffsets; followed by the draw ranges.
struct GfxCmdDrawBuffersWithOffsets
{
    ScratchChunk vertices;   // a null buffer stands for no chunk
    uint64_t vertexStride;
    ScratchChunk indices;
    uint64_t indexStride;
    int32_t geometryFence;
    uint64_t rangeCount;
    VertexDeclaration* declaration;
};
static_assert(sizeof(GfxCmdDrawBuffersWithOffsets) == 104);

// Followed by the data pointers, the constant buffers and the sizes, count of each.
struct GfxCmdUpdateConstantBuffersScratch
{
    JobFence fence;
    uint64_t count;
};
static_assert(sizeof(GfxCmdUpdateConstantBuffersScratch) == 24);

// Restores the device state, then runs asynchronous commands; followed by the scratch pointers.
struct GfxCmdRestoreStateAndExecuteAsync
{
    int32_t count;
    GfxAsyncCommandFunction function;
    const GfxDeviceAsyncCommand::Arg* argument;
    JobFence dependsOn;
    GfxDeviceState state;
    uint8_t sRGBWrite;
};

// Plug-in texture-update records are 40 bytes in layout 1 and 48 in layout 2; the stream carries 48.
inline constexpr size_t kGfxTextureUpdateRecordSize = 48;
inline size_t TextureUpdateRecordBytes(const GfxTextureUpdateParams* params)
{
    return reinterpret_cast<const uint8_t*>(params)[0] == 1 ? 40 : kGfxTextureUpdateRecordSize;
}

// The render thread's side of a compute constant buffer: the client hands out this cell at once.
struct ComputeConstantBufferCell
{
    ConstantBufferHandle backEnd;
    int32_t size;
};
// Compute kernels have at most this many constant buffers.
inline constexpr int kGfxMaxComputeConstantBuffers = 16;

// A scratch chunk reserved on the render thread, in its own scratch buffers.
struct alignas(8) GfxCmdGetScratchChunk
{
    uint32_t kind;
    uint64_t count;
    uint64_t stride;
};
static_assert(sizeof(GfxCmdGetScratchChunk) == 24);

// The back end's scratch memory points a buffer at a fresh region on the render thread; a null
// buffer deletes the memory there.
struct GfxCmdScratchMemoryChunk
{
    DynamicVBOScratchMemory* memory;
    GfxBuffer* buffer;
    uint64_t size;
};

// A dynamic batch opened on the render thread; the channels travel by value.
struct GfxCmdBeginDynamicBatching
{
    VertexChannelsInfo channels;
    int32_t stride;
    uint32_t channelMask;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t topology;
};

// One mesh of the open batch: its vertices and indices stay the caller's until the render thread
// has run the command.
struct GfxCmdDynamicBatchMesh
{
    Matrix4x4f matrix;
    const void* vertices;
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
};

// Geometry jobs the render thread schedules, mapping the buffers the chunks name.
struct GfxCmdScheduleGeometryJobs
{
    int32_t fence;
    GeometryJobFunction jobFunction;
    GeometryJobCombineFunction combineFunction;
    GeometryJobSetupFunction setupFunction;
    GeometryJobDesc* descs;
    int32_t count;
    ScratchChunk vertices;   // a null buffer stands for no chunk
    ScratchChunk indices;
};
static_assert(sizeof(GfxCmdScheduleGeometryJobs) == 112);
static_assert(sizeof(BufferWriteJob) == 48);
