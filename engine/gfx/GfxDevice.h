// The one interface through which the engine renders. Its virtual operations come from the table
// in GfxDeviceOperations.h; their base bodies live beside the topic they serve (transforms, render
// passes, buffers and geometry jobs, surfaces and texture IDs, statistics, immediate mode).
// A device is driven by one thread at a time.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/DeviceFrameStats.h"
#include "engine/gfx/GfxDeviceOperations.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/SinglePassStereoState.h"

class FrameTimingManager;
struct GpuFence;
class ImmediateModeData;
struct GfxDynamicBatch;
class GpuProgramParameters;
typedef void (*GfxPluginCallback)(int eventId, void* data);
// The data of IssuePluginEvent: null, or this record, whose surface is null or one the device made.
struct GfxPluginEventParams
{
    uint64_t value;
    RenderSurfaceBase* surface;
    uint64_t extra[2];
};
typedef void (*GfxPluginEventCallback)(int eventId);
// The base of a back end's GPU skin pose buffer; DeleteSkinPoseBuffer destroys it.
struct SkinPoseBuffer
{
    virtual ~SkinPoseBuffer() = default;
};
typedef void (*GfxFrameCallback)(GfxDevice* device, int phase);

// The transform and built-in parameter state of a device, copied between devices.
struct GfxDeviceState
{
    BuiltinShaderParamValues builtins;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    bool worldViewDirty = false;
    bool insideFrame = false;
    int32_t activeCubemapFace = -1;
    int32_t activeMipLevel = 0;
    int32_t activeDepthSlice = 0;
    int32_t stereoEye = 0;
    int32_t singlePassStereo = 0;
    int32_t stereoEyeMask = 3;
    bool invertProjection = false;
    bool userBackfaceMode = false;
    int32_t forcedCullMode = -1;
    float globalDepthBias = 0.0f;
    float globalSlopeDepthBias = 0.0f;
    bool stateDirty = true;
};

// Per-eye stereo parameters; the stereo matrices live in the single-pass stereo state.
struct GfxStereoState
{
    Vector4f eyeParams[2] = {};
    Vector4f textureScaleOffsets[2] = {};
};

class GfxDevice
{
public:
    explicit GfxDevice(MemLabelId label);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

#define GFX_DECLARE_PURE(result, name, params, args) virtual result name params = 0;
#define GFX_DECLARE_BASE(result, name, params, args) virtual result name params;
#define GFX_DECLARE_OPERATION(result, name, params, args, kind) GFX_DECLARE_##kind(result, name, params, args)
    GFX_DEVICE_OPERATIONS(GFX_DECLARE_OPERATION)
#undef GFX_DECLARE_OPERATION
#undef GFX_DECLARE_BASE
#undef GFX_DECLARE_PURE

    // Validated entry points in front of the platform render-target and render-pass operations.
    void SetRenderTargets(const GfxRenderTargetSetup& setup);
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();

    // Shared index buffer of two triangles per quad: 16-bit up to 16,384 quads, else 32-bit
    // (null without 32-bit index support or when the byte size would not fit 32 bits).
    GfxBuffer* GetQuadIndexBuffer(int quadCount);
    // Byte stride of a default vertex of a kind (0 colours, 1 normals and tangents), and the stride
    // to draw its buffer with: 0 when one vertex may serve every vertex.
    static int GetDefaultVertexStride(int kind) { return kind == 1 ? 28 : 16; }
    static int GetDefaultVertexStreamStride(int kind);
    void CreateDefaultVertexBuffers();
    // Back ends call this from their destructor, while their operations still exist.
    void ReleaseBaseResources();
    void DrawBuffers(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration);
    VertexDeclaration* GetCachedVertexDeclaration(int cacheIndex, const VertexChannelsInfo& channels);
    // Created on first use; safe to ask from several threads.
    DynamicVBO& GetDynamicVBO();
    const Vector4f& GetStereoEyeParam(int eye) const { return m_Stereo.eyeParams[eye == 1 ? 1 : 0]; }
    int GetSinglePassStereo() const { return m_SinglePassStereo; }
    // The state of the device's dynamic batch, made and freed by the installed batching functions.
    GfxDynamicBatch*& GetDynamicBatchSlot() { return m_DynamicBatch; }

    void RegisterFrameCallback(GfxFrameCallback callback);
    // Each upload's job fills temporary memory; ending its geometry job uploads it to the buffer.
    void ScheduleComputeBufferUploadJobs(ComputeBufferUploadJobFunction jobFunction, GeometryJobSetupFunction setupFunction,
                                         const ComputeBufferUploadJob* uploads, int count);
    TextureID CreateTextureIDAndRemember();
    // A new record of the source's kind sharing its native target, under a new texture ID.
    RenderSurfaceBase* CloneRenderSurface(TextureID newID, const RenderSurfaceBase& source);
    // The start of a pass application; a counter, not an operation.
    void CountPassApplication() { ++m_Stats.passApplications; }

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsClient() const { return m_IsClient != 0; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    // The per-draw instancing set-up: the instance count of the dynamic-geometry draws that
    // follow (0: not instanced). Not one of the device's operations: the threaded dynamic vertex
    // buffer carries it to the render thread with its draws.
    void SetInstancingState(const void*, const void*, const void*, int, int instanceCount) { m_InstanceCount = instanceCount; }
    int GetInstanceCount() const { return m_InstanceCount; }
    // A back end's own default (Metal: 2); the client carries its back end's value.
    int GetBackEndSetting() const { return m_BackEndSetting; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool GetInvertProjection() const { return m_InvertProjection; }
    int GetStereoEyeMask() const { return m_StereoEyeMask; }
    // The eye SetStereoActiveEye chose last (0 left, 1 right).
    int GetStereoActiveEye() const { return m_StereoEye; }
    int GetForcedCullMode() const { return m_ForcedCullMode; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    int GetActiveCubemapFace() const { return m_ActiveCubemapFace; }
    int GetActiveMipLevel() const { return m_ActiveMipLevel; }
    // The last pass's own reference, stored while the pass context leaves stencil states to the loops.
    int32_t GetStencilReference() const { return m_StencilReference; }
    // The single-pass stereo state; back ends hand it their implementation at start-up.
    SinglePassStereoState& GetSinglePassStereoState() { return m_SinglePassStereoState; }
    int GetCurrentSubPass() const { return m_CurrentSubPass; }
    bool IsStateDirty() const { return m_StateDirty; }
    int GetMatrixChangeFlags() const { return m_MatrixChangeFlags; }
    void ClearMatrixChangeFlags() { m_MatrixChangeFlags = 0; }
    const BuiltinShaderParamValues& GetBuiltinParams() const { return m_BuiltinParams; }
    BuiltinShaderParamValues& GetBuiltinParams() { return m_BuiltinParams; }
    DeviceFrameStats& GetFrameStats() { return m_Stats; }
    // Null on a device that does not time its frames.
    FrameTimingManager* GetFrameTimingManager() const { return m_FrameTiming; }
    // Never repeats within a run, unlike the device's address: caches of device objects key on it.
    uint64_t GetSerial() const { return m_Serial; }
    const DeviceFrameStats& GetSavedFrameStats() const { return m_SavedStats; }
    GraphicsJobsSyncPoint GetGraphicsJobsSyncPoint() const { return m_GraphicsJobsSyncPoint; }
    void SetGraphicsJobsSyncPointValue(GraphicsJobsSyncPoint point) { m_GraphicsJobsSyncPoint = point; }
    int GetDefaultVertexBufferCapacity(int kind) const { return m_DefaultVertexCapacity[kind]; }
    const std::vector<int32_t>& GetSubPassColorActions(int subPass, bool load) const;

protected:
    // Counts a buffer write of the given bytes into the statistics by the buffer's targets.
    void CountBufferUpload(const GfxBuffer& buffer, uint64_t bytes);
    // Counts one draw of a range into the statistics.
    void CountDraw(int topology, uint32_t indexCount, uint32_t vertexCount, uint32_t instances);
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);

    struct SubPassActions
    {
        std::vector<int32_t> colorLoad;
        std::vector<int32_t> colorStore;
        int32_t depthLoad = kLoadActionLoad;
        int32_t depthStore = kStoreActionStore;
    };

    // A small most-recently-used cache of vertex declarations.
    struct VertexDeclarationCache
    {
        VertexChannelsInfo keys[4];
        VertexDeclaration* declarations[4];
        uint8_t order[4];   // most recent first; 255 ends the list
    };

    GfxStereoState m_Stereo;
    SinglePassStereoState m_SinglePassStereoState{this};
    MemLabelId m_MemLabel;
    uint64_t m_Serial;
    BuiltinShaderParamValues m_BuiltinParams;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldViewMatrix;
    bool m_WorldViewDirty = false;
    bool m_InsideFrame = false;
    int32_t m_ActiveCubemapFace = -1;
    int32_t m_ActiveMipLevel = 0;
    int32_t m_ActiveDepthSlice = 0;
    int32_t m_StereoEye = 0;
    int32_t m_SinglePassStereo = 0;
    int32_t m_StereoEyeMask = 3;
    bool m_InvertProjection = false;
    bool m_UserBackfaceMode = false;
    int32_t m_ForcedCullMode = -1;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    bool m_StateDirty = true;
    DeviceFrameStats m_Stats;
    DeviceFrameStats m_SavedStats;
    // Owned by the back end that times frames.
    FrameTimingManager* m_FrameTiming = nullptr;
    GfxBuffer* m_DefaultVertexBuffers[2] = {};
    int32_t m_DefaultVertexCapacity[2] = {};
    GfxBuffer* m_QuadIndexBuffer16 = nullptr;
    GfxBuffer* m_QuadIndexBuffer32 = nullptr;
    int32_t m_QuadIndexBuffer32Quads = 0;
    int32_t m_StencilReference = 0;
    int32_t m_MatrixChangeFlags = 0;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int32_t m_IsClient = 0;   // set by GfxDeviceClient
    int32_t m_MaxBufferedFrames = 1;
    int32_t m_InstanceCount = 0;   // SetInstancingState: instances of the next dynamic-geometry draws
    int32_t m_BackEndSetting = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ImmediateModeData* m_ImmediateData = nullptr;
    std::vector<JobFence> m_PendingJobFences;
    int32_t m_CurrentSubPass = -1;
    std::vector<RenderPassSubPass> m_SubPasses;
    std::vector<RenderPassAttachment> m_Attachments;
    int32_t m_DepthAttachment = -1;
    std::atomic<DynamicVBO*> m_DynamicVBO{nullptr};
    std::vector<GfxFrameCallback> m_FrameCallbacks;
    GfxBuffer* m_Buffers = nullptr;   // head of the list of initialised buffers
    VertexDeclarationCache m_VertexDeclarationCache[4];
    std::vector<TextureID> m_CreatedTextureIDs;
    std::vector<SubPassActions> m_SubPassActions;
    int32_t m_FBInputNames[8];
    GraphicsJobsSyncPoint m_GraphicsJobsSyncPoint = 0;
    GfxDynamicBatch* m_DynamicBatch = nullptr;

private:
    void ComputeSubPassActions();
    GfxBuffer* RebuildDefaultVertexBuffer(int kind, uint32_t vertexCount);
};

// A back end that a render thread may drive.
class GfxThreadableDevice : public GfxDevice
{
public:
    using GfxDevice::GfxDevice;
    // Whether the render thread (true) or the creating thread (false) now drives the device.
    virtual void OnDeviceThreadChanged(bool renderThread);
    // Programs and their prepared constants, bound from the thread that drives the device.
    virtual void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer);
    // Refused: a threadable device binds programs only through SetShadersThreadable.
    void SetShadersMainThread(GpuProgram* const* programs, const ShaderPropertySheet& properties, const ShaderPropertySheet* globalProperties) override;
};

// The asynchronous upload's time slice and blocking wait behind ProcessAsyncUploads and
// WaitForAsyncUpload; the textures subsystem installs them (null: nothing is ever queued).
typedef void (*AsyncUploadProcessor)(GfxDevice& device, int timeSliceMs, const AsyncUploadSettings* settings);
typedef void (*AsyncUploadWaiter)(GfxDevice& device, AsyncUploadRequest* request, void* data, const AsyncUploadSettings* settings);
void SetAsyncUploadHandlers(AsyncUploadProcessor processor, AsyncUploadWaiter waiter);

// Layout of the 32-bit target word of a render-pass attachment.
int32_t AttachmentTargetDepthSlice(uint32_t target);
int32_t AttachmentTargetMipLevel(uint32_t target);
int32_t AttachmentTargetCubeFace(uint32_t target);
uint32_t MakeAttachmentTarget(int32_t depthSlice, int32_t mipLevel, int32_t cubeFace);

// How subpass inputs reach shaders: the materials' global property sheet installs a setter of a
// global texture by property name. Without one, inputs are not bound.
typedef void (*GlobalShaderTextureSetter)(int32_t propertyName, TextureID texture, int32_t dimension);
void SetGlobalShaderTextureSetter(GlobalShaderTextureSetter setter);

// Dynamic batching and compute skinning live in the render layer above the device; its batching
// module installs these at start-up. Without them no batch opens and nothing is dispatched.
struct GfxBatchingFunctions
{
    bool (*beginDynamicBatching)(GfxDevice& device, const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount,
                                 int indexCount, int topology) = nullptr;
    void (*dynamicBatchMesh)(GfxDevice& device, const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                             const uint16_t* indices, uint32_t indexCount) = nullptr;
    void (*endDynamicBatching)(GfxDevice& device, int transformType) = nullptr;
    // Frees a device's batch state when the device goes.
    void (*destroyDynamicBatch)(GfxDynamicBatch* batch) = nullptr;
    void (*skinOnGPUWithCompute)(const SkinSources& sources, GfxBuffer* boneBuffer, GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                                 uint32_t channelFlags) = nullptr;
    void (*applyBlendShape)(GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight) = nullptr;
};
void SetGfxBatchingFunctions(const GfxBatchingFunctions& functions);
const GfxBatchingFunctions& GetGfxBatchingFunctions();
