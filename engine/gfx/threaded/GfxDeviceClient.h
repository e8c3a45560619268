// The device that engine code on the main thread talks to in the client threading modes. Each
// operation either runs on the back end at once or becomes a command in a stream that the render
// thread (GfxDeviceWorker) replays on the back end. State that callers read back is kept here, so
// reading never waits for the render thread.
//
//   mode 1: no render thread; operations run on the calling thread except while a display list
//           is being recorded.
//   modes 2-4: commands go into an 8 MiB ring; the render thread owns the back end except
//           between AcquireThreadOwnership and the matching ReleaseThreadOwnership.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/streambuffer/ThreadedStreamBuffer.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/shaders/ShaderValueBinding.h"

class GfxDeviceWorker;
class ThreadedDisplayList;
class ThreadedDynamicVBO;

// A client render surface: the common head, then the back end's own record, which the render
// thread fills when it executes the allocation.
struct ClientSurfaceRecord : RenderSurfaceBase
{
    RenderSurfaceBase* backEnd;
    int32_t aliasValue;
    int32_t contentState;   // 0 not needed, 1 cleared, 2 rendered into, 3 left the bound set holding contents
};

// Null stays null; a client record gives its back-end record; a back-end record is itself.
RenderSurfaceBase* ResolveToBackEndSurface(RenderSurfaceBase* surface);

// The client's read-back record: its status is the outcome of the latest request only. The render
// thread fills the back-end record and reports each request's status with its number.
struct ThreadedAsyncReadbackData : GfxAsyncReadbackData
{
    GfxAsyncReadbackData* backEnd = nullptr;
    int32_t requestNumber = 0;                      // main thread
    std::atomic<int32_t> completedRequest{-1};      // render thread
    std::atomic<int32_t> renderThreadStatus{0x7FFFFFFF};
};

// Client state objects: handed out at once, their back-end state filled in by whoever creates it.
struct ClientBlendState { GfxBlendState desc; const DeviceBlendState* real = nullptr; };
struct ClientDepthState { GfxDepthState desc; const DeviceDepthState* real = nullptr; };
struct ClientStencilState { GfxStencilState desc; const DeviceStencilState* real = nullptr; };
struct ClientRasterState { GfxRasterState desc; const DeviceRasterState* real = nullptr; };

// One of the two places commands are written: the live ring, or the display-list recording.
struct StreamContext
{
    ThreadedStreamBuffer* stream = nullptr;
    ShaderValuePatchLists patches;
    bool programStateChanged = false;   // the recording cannot be replayed: keep nothing
    bool stageFlagsValid = false;
    bool stageFlags[6] = {};
    int32_t stencilReference = 0;
};

// Size of the staging block of UpdateBufferRangesMany: an {offset, size} pair per range, then the bytes.
uint64_t UpdateRangesStagingSize(const GfxBufferRange* ranges, int count);
// Whether a staging block of that many bytes is built on the stack.
inline bool StagingFitsStack(uint64_t bytes) { return bytes < 2000; }

class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr int32_t kRingSize = 8 * 1024 * 1024;

    GfxDeviceClient(GfxThreadingMode mode, int32_t ringSize);
    ~GfxDeviceClient() override;

    // Takes the back end over (the worker owns it from here) and, when threaded, starts the render
    // thread; returns once the render thread owns the back end.
    void AttachRealDevice(GfxDevice* real);
    // Ends threaded rendering for the rest of the run; the client then drives the back end directly.
    void StopRenderThread();

    // Display-list recording; recordings do not nest. EndRecording runs the list once with the
    // properties and hands it out (one reference) unless it cannot be replayed: then null, false.
    bool BeginRecording();
    bool EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet& properties);

    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    GfxDevice& GetRealDevice() { return *m_RealDevice; }
    GfxDeviceWorker& GetWorker() { return *m_Worker; }
    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    ThreadedStreamBuffer* GetRingStream() { return m_Contexts[0].stream; }
    StreamContext& GetCurrentContext() { return *m_CurrentContext; }
    // Copies a list's stage flags and stencil reference into the current context.
    void ApplyDisplayListState(const ThreadedDisplayList& list);
    // Main-thread ticks spent waiting for room in the ring since the frame statistics began.
    static uint64_t GetStreamWaitTicks();
    static void ResetStreamWaitTicks();

    // Stream writing shared with display lists and the dynamic vertex buffer.
    void WriteCommand(uint32_t id) { m_CurrentStream->WriteValueType<uint32_t>(id); }
    template<class T> void Write(const T& value) { m_CurrentStream->WriteValueType<T>(value); }
    void Publish() { m_CurrentStream->WriteSubmitData(); }
    // A data block by the stream's rule: by pointer, in place, or as a length and pieces.
    void WriteDataBlock(const void* data, uint64_t size, bool byPointer);
    void WriteName(const char* name);

    // State and state objects.
    void InvalidateState() override;
    // Plug-in callbacks run on the render thread's device, which brackets them itself.
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetDeviceLevel() override;
    void SetMaxBufferedFrames(int count) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil) override;
    void SetInvertProjection(bool invert) override;
    void BlendBarrier() override;
    int GetRenderJobCount(int itemCount) override;
    int GetMinItemsPerRenderJob() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilReference(int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool flip) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() override { return m_Wireframe; }

    // Transforms, viewport and scissor.
    void SetWorldMatrix(const Matrix4x4f& world) override;
    void SetViewMatrix(const Matrix4x4f& view) override;
    void SetProjectionMatrix(const Matrix4x4f& projection) override;
    void UpdateViewProjectionMatrix() override;
    void UpdateStereoViewProjection(int eye) override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoEyeRect(int eye, const Vector4f& value) override;
    void SetStereoTextureScaleOffsets(const Vector4f* scaleOffsets) override;
    void SetStereoConstantBuffers(int nameA, int nameB, int nameTarget, int size) override;
    void SetStereoEyeMask(int mask) override;
    void SaveStereoMatrices() override;
    void RestoreStereoMatrices() override;
    void SetStereoScissorRects(const RectInt* rects) override;
    void SetStereoFollowsMatrices(bool follow) override;
    void SetOddNegativeScale(bool odd) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorState == 1; }
    RectInt GetScissorRect() override { return m_ScissorRect; }

    // Textures, shader data and GPU programs.
    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void SetSamplers(int stage, int count, const uint64_t* samplers) override;
    void SetTextureParams(TextureID id, const GfxSamplerParams& params) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int type, const char* source) override;
    void SetShadersMainThread(GpuProgram* const* programs, const ShaderPropertySheet& properties, const ShaderPropertySheet* globalProperties) override;
    bool IsShaderActive(int stage) override;
    void DestroySubProgram(ShaderLabSubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size) override;
    void ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags) override;
    // Scratch blocks are the caller's until UpdateConstantBuffersScratch hands them to the render thread.
    void AllocConstantBufferScratch(void** out, const size_t* sizes, int count) override;
    void UpdateConstantBuffersScratch(JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count) override;

    // Buffers, draws, jobs and skinning.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void InitBuffer(GfxBuffer* buffer, const void* data, int flags) override;
    GfxBuffer* CreateScratchBuffer(DynamicVBOScratchMemory** out, uint32_t size, uint32_t target, int mode) override;
    // The back end's scratch memory used in stream order: points buffer at a fresh region of size
    // bytes (null buffer: deletes the memory). Runs at once when nothing is queued behind it.
    GfxBuffer* ScratchMemoryChunk(DynamicVBOScratchMemory* memory, GfxBuffer* buffer, uint32_t size);
    void* MapScratchBuffer(size_t offset, GfxBuffer* buffer, size_t size) override;
    void* BeginWholeBufferWrite(GfxBuffer* buffer) override;
    void UpdateBufferRanges(GfxBuffer* buffer, const void* data, int flags) override;
    void UpdateBufferRangesMany(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t start, uint32_t end, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawUserPrimitives(int topology, int vertexCount, int stride, const void* vertices) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration, int topology,
                             ComputeBufferID argsBuffer, int argsOffset) override;
    // Jobs whose buffers need mapping are scheduled by the render thread, which then also ends them.
    // Behind the render thread: reserved there, and null here (the chunk is named by its kind).
    GfxBuffer* GetScratchChunk(uint32_t kind, uint32_t count, uint32_t stride) override;
    void DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void ScheduleBufferWriteJobs(BufferWriteJobFunction jobFunction, const BufferWriteJob* jobs, int count) override;
    void ScheduleGeometryJobs(int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction, GeometryJobSetupFunction setupFunction,
                              GeometryJobDesc* descs, int count, const ScratchChunk* vertices, const ScratchChunk* indices) override;
    void EndGeometryJob(int* fence) override;
    void EndAllGeometryJobs() override;
    bool BeginDynamicBatching(const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount, int indexCount,
                              int topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount) override;
    void EndDynamicBatching(int transformType) override;
    void AddBatchStatistics() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::ArgScratch* header) override;
    SkinPoseBuffer* CreateSkinPoseBuffer() override;
    void InitSkinPoseBuffer(SkinPoseBuffer* buffer) override;
    void DeleteSkinPoseBuffer(SkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(SkinPoseBuffer* buffer, SkinPoseData* poses) override;
    void UpdateComputeSkinPoseBuffer(GfxBuffer* buffer, SkinPoseData* poses) override;
    void SkinOnGPU(const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount, int bonesPerVertex,
                   GfxBuffer* destination, uint32_t flags, bool flush) override;

    // Render surfaces and targets.
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceBase** surface) override;
    void DiscardActiveContents() override;
    void DiscardSurfaceContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    int GetActiveRenderTargetCount() override;
    int GetActiveRenderSurfaceWidth() override;
    int GetActiveRenderSurfaceHeight() override;
    bool IsRenderTargetBackBuffer() override;
    RenderSurfaceBase* GetBackBufferColorSurface() override { return &m_BackBufferColorRecord; }
    RenderSurfaceBase* GetBackBufferDepthSurface() override { return &m_BackBufferDepthRecord; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SetFrameScaleInfo(const FrameScaleInfo* info) override;
    int RenderSurfaceStructSize(bool color) override;
    RenderSurfaceBase* AllocRenderSurface(bool color) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat) override;
    void OnColorSurfaceReleasedToPool(RenderSurfaceBase* surface, bool flag) override;
    void OnDepthSurfaceReleasedToPool(RenderSurfaceBase* surface, bool flag) override;
    void OnColorSurfaceTakenFromPool(RenderSurfaceBase* surface, int a, int b, bool flag, float scale) override;
    void OnDepthSurfaceTakenFromPool(RenderSurfaceBase* surface, bool stencil, int a, int b, bool flag, float scale) override;
    void ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID oldID) override;
    bool IsRenderSurfaceSizeValid(int width, int height, int depth) override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* AllocAliasSurface() override;
    void InitAliasSurface(RenderSurfaceBase** out, RenderSurfaceBase* source, int value) override;
    void FreeAliasSurface(RenderSurfaceBase** surface) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
    void SetActiveContext(void* context) override;
    bool AcquireBackBuffer(int value) override;
    void CopyStateFrom(GfxDevice& other) override;

    // Textures, uploads and copies.
    void RegisterNativeTexture(TextureID id, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID id) override;
    void UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t uploadFlags, int format) override;
    void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID id) override;
    void UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format, int mipCount,
                              uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                uint32_t uploadFlags) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, TextureID destination,
                           int destinationElement, int destinationMip, int destinationX, int destinationY) override;
    bool ConvertTexture(TextureID source, int sourceElement, TextureID destination, int destinationElement) override;
    void UpdateTextureRegion(TextureID id, int mipLevel, int x, int y, int width, int height, const uint8_t* data, int size, int format) override;
    bool CanBeginFrame() override;
    void SetTextureName(TextureID id, const char* name) override;
    void* GetNativeTexturePointer(TextureID id) override;

    // Frames, presentation, fences and ownership.
    void FlushPendingState() override;
    void BeginFrame() override;
    void EndFrame() override;
    void RunOnDeviceThread(GfxDeviceThreadCallback callback) override;
    void PresentFrame() override { PresentFrameIndexed(-1); }
    void PresentFrameIndexed(int index) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void SubmitAndWait() override;
    int InsertCPUFence() override;
    bool IsCPUFencePassed(int fence) override;
    void WaitOnCPUFence(int fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void ExecuteFrameCallbacks() override;
    int GetGraphicsJobsMode() override { return m_GraphicsJobsMode; }
    void* GetNativeGfxDevice() override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    int GetDefaultRTFormat() override;
    int GetDefaultHDRRTFormat() override;
    bool CanUseRenderPasses() override;
    GraphicsJobsSyncPoint GetDefaultGraphicsJobsSyncPoint() override;

    // Immediate mode, read-back, names, plug-ins, compute and procedural draws.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int mode, uint32_t channelMask) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadPixels(ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data, int size) override;
    void RunPluginCallbacks(int eventId) override;
    void InvokePluginCallback(GfxPluginEventCallback callback, int eventId) override;
    // The data is null or a GfxPluginEventParams, copied.
    void IssuePluginEvent(GfxPluginCallback callback, void* data) override;
    void IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params) override;
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(GfxBuffer* buffer, int value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset) override;
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    GfxAsyncReadbackData* CreateAsyncReadbackData() override;
    void DeleteAsyncReadbackData(GfxAsyncReadbackData* data) override;
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override;
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override;
    void SetRandomWriteTargetTexture(int index, TextureID id) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size, const char* name) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, const ComputeKernelRecord* kernel, ComputeResources* resources,
                                        ComputeBindings* bindings, bool preprocess) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    // Compute constant buffers are ComputeConstantBufferCell records, filled by whoever creates them.
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void DispatchCompute(ComputeProgramHandle program, int x, int y, int z) override;
    void DispatchComputeIndirect(ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset) override;
    // Run on the render thread; the client does not wait for the upload itself.
    void ProcessAsyncUploads(int timeSliceMs, const AsyncUploadSettings* settings) override;
    void WaitForAsyncUpload(AsyncUploadRequest* request, void* data, const AsyncUploadSettings* settings) override;
    void SetQueryEventTag(int tag) override;
    // Queries are GpuQueryRecords.
    void BeginQuery(void* query, int kind) override;
    // Queued inserts and waits hold a fence reference until the render thread has run them.
    void InsertGPUFence(GpuFence* fence, int stage) override;
    void WaitOnGPUFence(GpuFence* fence, int stage) override;
    bool HasGPUFencePassed(void* deviceFence) override { return m_RealDevice->HasGPUFencePassed(deviceFence); }
    void ReleaseGPUFence(void* deviceFence) override { m_RealDevice->ReleaseGPUFence(deviceFence); }
    void EndQuery(void* query, int kind) override;
    void DrawProcedural(int topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset) override;
    void DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int baseVertex) override;
    void DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset) override;
    void ClearBackBufferForLoading(bool clear) override;
    void RestoreBackBufferAfterLoading(int value) override;
    void SetSinglePassStereo(int mode) override;
    void SetStereoActiveEye(int eye, int value) override;

private:
    // False when the fence goes straight to the real device (no pool, no fence, not serialising).
    bool QueueFenceCommand(uint32_t command, GpuFence* fence, int stage);
    template<class Client, class Description, class Real>
    const Real* CreateStateObject(std::map<std::vector<uint8_t>, Client*>& cache, const Description& desc, uint32_t command,
                                  const Real* (GfxDevice::*create)(const Description&));
    // Waits for the render thread to reach everything recorded so far and answer.
    void PublishAndWaitForReply();
    // Calls that wait for the render thread's answer cannot wait inside a recording, which nothing
    // reads yet: they run on the back end now, after everything queued before, and the recording
    // is not kept.
    template<class Call>
    auto RunNowWhileRecording(Call call)
    {
        struct OwnershipScope
        {
            explicit OwnershipScope(GfxDeviceClient& c) : client(c) { client.AcquireThreadOwnership(); }
            ~OwnershipScope() { client.ReleaseThreadOwnership(); }
            GfxDeviceClient& client;
        };
        MarkNotReusable();
        OwnershipScope scope(*this);
        return call(*m_RealDevice);
    }
    // The render thread's commands that end its reading or hand the back end over go into the ring
    // whatever stream is current.
    void WriteRingCommandAndWait(uint32_t id);
    void WaitForPreviousPresent();
    void MarkNotReusable() { m_CurrentContext->programStateChanged = true; }
    void WriteUploadBlock(const uint8_t* data, uint64_t size, uint32_t uploadFlags);
    void WriteSurfaceCommand(uint32_t id, RenderSurfaceBase* surface);
    ClientSurfaceRecord* NewClientRecord(bool color, MemLabelId label, size_t alignment);
    // Back-end copy of a setup: client records become their back ends, missing ones the back buffer.
    GfxRenderTargetSetup ResolveSetup(const GfxRenderTargetSetup& setup);
    int ActiveSurfaceExtent(bool width);

    GfxDevice* m_RealDevice = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
    uint64_t m_DrivingThread = 0;   // the only thread that writes the ring
    bool m_Threaded = false;
    bool m_BorrowsDefaultVertexBuffers = false;   // the back end's stride-0 buffers, not freed here
    bool m_Serialize = false;
    bool m_IsRecording = false;
    StreamContext m_Contexts[2];
    StreamContext* m_CurrentContext = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    std::map<std::vector<uint8_t>, ClientBlendState*> m_BlendStates;
    std::map<std::vector<uint8_t>, ClientDepthState*> m_DepthStates;
    std::map<std::vector<uint8_t>, ClientStencilState*> m_StencilStates;
    std::map<std::vector<uint8_t>, ClientRasterState*> m_RasterStates;
    RectInt m_Viewport;
    RectInt m_ScissorRect;
    int32_t m_ScissorState = -1;
    RenderSurfaceBase* m_BoundColors[8] = {};
    RenderSurfaceBase* m_BoundDepth = nullptr;
    int32_t m_BoundColorCount = 1;
    bool m_RandomWriteTargetsBound = false;
    ClientSurfaceRecord m_BackBufferColorRecord{};
    ClientSurfaceRecord m_BackBufferDepthRecord{};
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_TrackingContents = false;
    int32_t m_OwnershipDepth = 0;
    int32_t m_GraphicsJobsMode = 0;
    bool m_PresentPending = false;
    int32_t m_PresentCounter = 0;
    int32_t m_LastIssuedFence = 0;
    ThreadedDynamicVBO* m_ThreadedVBO = nullptr;
    // Client memory handed out by BeginBufferWrite while recording, one block per buffer.
    struct PendingBufferWrite
    {
        void* data;
        size_t offset;
        size_t size;
    };
    std::map<GfxBuffer*, PendingBufferWrite> m_PendingWrites;
};

// The main-thread device for the threading mode in force, over the back end of the renderer;
// in modes 0 and 5 the back end itself. Null when the back end cannot be made.
GfxDevice* CreateGfxDeviceClient(int renderer, int flags);
// The same over a back end made by the caller (the result owns it).
GfxDevice* CreateGfxDeviceClientOver(GfxThreadingMode mode, GfxDevice* realDevice, int32_t ringSize = GfxDeviceClient::kRingSize);
