// The graphics device of the Metal back end (renderer 16). Frames record into Metal command
// buffers, at most four frames in flight; render-target setups are stored and become render passes
// at the first draw or clear, with load and store actions chosen from the setup, the surfaces and
// the device; surfaces own their Metal textures; textures upload and bind through the resource ID
// table. Bound programs' values and the per-draw built-in matrices go into versioned constant
// buffers; draws go through the single-pass stereo support, which issues them once or per eye.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/CappedSemaphore.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/StereoDrawArgs.h"
#include "engine/gfx/metal/BoundBuffersMetal.h"
#include "engine/gfx/metal/ConstantBufferStateMetal.h"
#include "engine/gfx/metal/FrameTimingManagerMetal.h"
#include "engine/gfx/metal/MetalCommandContext.h"
#include "engine/gfx/metal/MetalScratchBuffer.h"
#include "engine/gfx/metal/RenderPipelineMetal.h"
#include "engine/gfx/metal/TextureBindingsMetal.h"
#include "engine/gfx/metal/VertexDeclarationCacheMetal.h"
#include "engine/shaders/GfxDoubleCache.h"

struct BlitProgramMetal;
struct BufferMetal;
struct ComputeProgramMetal;
class GpuProgramMetal;

// A state description zero-filled to whole 64-bit words: the state caches hash and compare every
// byte.
template<class Desc>
struct StateKeyMetal
{
    uint64_t words[(sizeof(Desc) + 7) / 8];
};
template<class Device, class Desc>
using StateCacheMetal = GfxDoubleCache<StateKeyMetal<Desc>, Device*, GfxGenericHash<StateKeyMetal<Desc>>, GfxDoubleCacheConcurrencyPolicy::LockedGet>;

class GfxDeviceMetalBase;
class GfxDeviceMetal;

// The Metal side of single-pass stereo: eye viewports and scissors in device coordinates, the eye
// index and the eye matrices into the built-in stereo constant buffers, and the stereo draw.
class SinglePassStereoMetal final : public ISinglePassStereoImpl
{
public:
    explicit SinglePassStereoMetal(GfxDeviceMetalBase& device) : m_Device(device) {}
    void SetViewport(const RectInt& rect) override;
    // Turns scissoring on for the eye rectangles.
    void InvalidateState() override;
    void SetScissorRect(const RectInt& rect) override;
    // The eye (0, 1; 2 both) into "RederStereoEyeIndex" and, unless flags bit 0 asks only for
    // that, its matrix block into "RederStereoGlobals"; then the buffers are bound again.
    void UploadConstantBuffers(int eye, int flags) override;
    // Metal keeps the stereo buffers in its constant-buffer state: nothing to set up apart.
    void SetupConstantBuffer(int, int, int, const void*) override {}
    void SetMatrixBlock(int, const void*) override {}
    void SetMatrix(int, int, const void*) override {}
    void SetVector(int, int, const void*) override {}
    void Draw(const StereoDrawArgs* args, bool instanced) override;

private:
    GfxDeviceMetalBase& m_Device;
};

class GfxDeviceMetalBase : public GfxThreadableDevice
{
    friend class SinglePassStereoMetal;

public:
    GfxDeviceMetalBase();
    ~GfxDeviceMetalBase() override;

    void InvalidateState() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool flip) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    void SetInvertProjection(bool invert) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    // The graphics layer's matrices, then the stereo support's single-view copy of them.
    void SetViewMatrix(const Matrix4x4f& view) override;
    void SetProjectionMatrix(const Matrix4x4f& projection) override;
    void UpdateViewProjectionMatrix() override;
    // The stereo support's after-draw step: a one-eye draw gives the eye its own matrices back.
    void AfterDrawCall() override;
    // The frame's dynamic-resolution record (three 32-bit values, kept by the caller) becomes the
    // timing marker of the current frame record.
    void SetFrameScaleInfo(const FrameScaleInfo* info) override;
    bool GetWireframe() override { return m_Wireframe; }
    void SetOddNegativeScale(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorEnabled; }
    RectInt GetScissorRect() override { return m_Scissor; }
    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    // Re-applies the sheet's values to the bound vertex and fragment programs.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // A handle is a binding's key. Without data nothing happens: bindings come from the programs.
    void SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size) override;
    // Each old binding takes the size carried in the high word of its new key.
    void ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags) override;
    // The tessellation stages (4, 5) run inside a post-tessellation vertex function.
    bool IsShaderActive(int stage) override;
    // paramsBuffer holds, for each of the six stages, a size word and that stage's prepared values.
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer) override;
    // Binds the stages' programs once the render pass is open: declares their constant buffers, writes
    // the vertex and fragment values and rebuilds the built-in matrix bindings.
    void ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer);
    // One program's prepared values: constants into their bindings, then its textures and buffers.
    void ApplyProgramParameters(int stage, const GpuProgramParameters& parameters, const uint8_t* block, const uint8_t* end);
    // The block's buffer pairs {parameter index, compute buffer ID} up to index -1; the position after them.
    const uint8_t* BindBufferParameters(int stage, const GpuProgramParameters& parameters, const uint8_t* position, const uint8_t* end);
    // A compute buffer at a buffer index of a stage (0 compute, 1, 2); recording marks it written by this
    // frame's command buffer.
    void BindRandomWriteBuffer(ComputeBufferID id, int index, int stage, bool record);
    void DestroyGpuProgram(GpuProgram* program) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    // The range's last two words carry its instance count (0: one instance) and offset.
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void ExecuteDrawList(const GfxDrawList& list) override;
    void DrawProcedural(int topology, int vertexCount, int instanceCount) override;
    // Streams are bound at offset 0 with their buffers' strides; without indirect draws the
    // arguments are read on the CPU, after the GPU work that writes them.
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration, int topology,
                             ComputeBufferID argsBuffer, int argsOffset) override;
    void DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset) override;
    void DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    void DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset) override;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    // A dynamic chunk buffer and the scratch memory (on the draw scratch buffer) that feeds it.
    GfxBuffer* CreateScratchBuffer(DynamicVBOScratchMemory** out, uint32_t size, uint32_t target, int mode) override;
    void InitBuffer(GfxBuffer* buffer, const void* data, int flags) override;
    void UpdateBufferRanges(GfxBuffer* buffer, const void* data, int flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    BufferMetal* GetComputeBuffer(ComputeBufferID id) const;
    GfxAsyncReadbackData* CreateAsyncReadbackData() override;
    // A request still in flight is waited for: its completion writes into the record.
    void DeleteAsyncReadbackData(GfxAsyncReadbackData* data) override;
    void RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override;
    // With wait set, returns only once an in-flight request's completion has written the caller's memory.
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override;

    void SetComputeProgram(ComputeProgramHandle program) override;
    void SetRandomWriteTargetTexture(int index, TextureID id) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() override { return m_RandomWriteHighest != -1; }
    int GetRandomWriteHighestIndex() const { return m_RandomWriteHighest; }

    void DiscardContents(RenderSurfaceBase** surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_Context.setup.depth; }
    int GetActiveRenderTargetCount() override { return m_Context.setup.colorCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int RenderSurfaceStructSize(bool color) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat) override;
    void ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID oldID) override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t resolveFlags) override;

    void RegisterNativeTexture(TextureID id, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID id) override { DeleteTextureMetal(id); }
    void IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params) override;
    void* GetNativeTexturePointer(TextureID id) override { return GetNativeTexturePointerMetal(id); }
    void* GetNativeGfxDevice() override;

    bool CanBeginFrame() override { return true; }
    // The frame's start and end times are stamped only with frame timing statistics on.
    void BeginFrame() override;
    void EndFrame() override;
    // Ends the pass and hands the frame's work off like a present (waiting for a frame slot).
    void FlushPendingState() override;
    // Ends the pass keeping the targets and commits without waiting.
    void FinishRendering() override;
    // Device thread: ends an open pass and calls back once the current command buffer, which
    // holds every command issued so far, has completed (on the completion thread).
    void AddCompletedHandler(void (*handler)(void* data), void* data);
    // Stays on the GPU unless the formats differ.
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height) override;
    // Opens the pass and binds the random-write targets to the fragment stage at index + 1.
    void BeforeDrawCall() override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;

    // Frame hand-off: waits for a frame slot, commits the frame with a handler that publishes
    // its number and frees the slot.
    void FinishFrameSubmission();
    // Starts the next frame on the given display surfaces (null: the device's own).
    void BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Ends the pass keeping the targets, then commits with wait mode 0 none, 1 scheduled, 2 completed.
    void SubmitMetalCommandsAndWait(int waitMode);
    // With command-buffer splitting on: commit when the open pass ends, or now when none is open.
    void RequestCommandBufferCommit();

    // clearColors may be null (all zero).
    void SetRenderTargetsMetal(const GfxRenderTargetSetup& setup, const ColorRGBAf* clearColors, float clearDepth = 0.0f, uint32_t clearStencil = 0);
    void EndCurrentRenderPass(bool keepTargets);
    // Reads a rectangle of the surface (engine rows: y from the bottom) into image, converted to
    // its format and bottom row first. False, with the image zero-filled, when the surface cannot
    // be read.
    bool CopySurfaceToImage(ImageReference& image, RenderSurfaceBase* surface, int x, int y, int width, int height);
    void EnsureRenderPassOpen();
    void BeginRenderPassMetal(uint32_t clearFlags, const ColorRGBAf& clearColor, float clearDepth, uint32_t clearStencil);

    // Before a draw: the depth-stencil state and reference and the raster state, each only when
    // changed since it was last sent to the open render encoder.
    void ApplyDepthStencilAndRasterState();
    // Depth and stencil as one Metal object per combination and pass shape.
    struct DepthStencilKey
    {
        const DeviceDepthState* depth;
        const DeviceStencilState* stencil;
        uint8_t invertProjection;
        uint8_t passHasDepth;
        uint8_t passHasStencil;
        uint8_t zero[5];
    };
    MTLDepthStencilState* GetDepthStencilState(const DepthStencilKey& key);
    // Builds the pipeline key of the bound programs and state; false (nothing sent) when no
    // pipeline state can be made. Sends the pipeline, depth-stencil and raster state as needed.
    bool PrepareDrawState(const VertexDeclaration* declaration, const int* strides, int streamCount, bool callBeforeDraw, metal::PipeKey& key);
    void EncodeDrawRanges(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams, const int* strides,
                          int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift = 0);
    // Inside an open pass: a quad of the clear colour at the clear depth writing the clear stencil
    // value, under the device's own programs; the caller's programs and state come back after it.
    void DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    bool EnsureClearPrograms();
    // Every draw path's hand-off of a tessellated draw (the fill mode is already applied with the
    // raster state).
    void DrawPrimitives(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams, const int* strides,
                        int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift = 0);
    // A draw whose vertex program is a post-tessellation function: factors from the patch kernel
    // on the pre-pass compute encoder, then the patches.
    void EncodeDraw(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams, const int* strides,
                    int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift = 0);
    // The patch kernel's compute pipeline for a stage-input shape; compared as bytes.
    struct StageInKeyMetal
    {
        MTLFunction* kernel;
        GpuProgramMetal* program;
        uint64_t programSerial;   // the pointers alone may name a program made after a deleted one
        const VertexDeclaration* declaration;
        int32_t indexSize;
        uint16_t firstStageInIndex;
        uint8_t strides[4];
        uint8_t zero[2];
    };
    MTLComputePipelineState* GetStageInComputePipeline(const StageInKeyMetal& key);
    static void DescribeStageInputMetal(const StageInKeyMetal& key, MTLComputePipelineDescriptor& descriptor);
    // The formats of the pass shape with that index (zeros for an unknown index).
    AttachmentDescMetal GetAttachmentDesc(int index) const;
    bool IsRasterStateDirty() const { return m_RasterStateDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }

    MetalCommandContext& GetCommandContext() { return m_Context; }
    TextureBindingsMetal& GetTextureBindings() { return m_Bindings; }
    FrameTimingManagerMetal& GetFrameTiming() { return *m_FrameTimingMetal; }
    int32_t GetFrameCounter() const { return m_FrameCounter.load(); }
    int32_t GetLastCompletedFrame() const { return m_Pacing->lastCompletedFrame.load(); }
    // Free frame slots; -n while n presents wait for one.
    int GetFreeFrameSlots() const { return m_Pacing->semaphore.GetCount(); }
    int GetAttachmentSetIndex() const { return m_AttachmentSetIndex; }
    MetalScratchBuffer& GetDrawScratch() { return *m_DrawScratch; }
    MetalScratchBuffer& GetTessellationScratch() { return *m_TessellationScratch; }
    ConstantBufferStateMetal& GetConstantBuffers() { return *m_Constants; }
    const MetalFrameClock& GetFrameClock() const { return m_FrameClock; }
    RetiredScratchChunks& GetRetiredScratchChunks() { return m_RetiredScratchChunks; }
    uint32_t GetSubpassInputRemap() const { return m_SubpassInputRemap; }
    uint32_t GetSubpassOutputRemap() const { return m_SubpassOutputRemap; }

protected:
    static void OnPassEnded(void* device);
    static void OnBeforeCommit(void* device);
    // The active target setup stops naming a surface that is going away.
    void ForgetActiveSurface(const RenderSurfaceBase* surface);
    void ReleaseBufferStorage(BufferMetal& buffer);
    // Checks the arguments against their buffer; without indirect draws reads them into words
    // (vertex or index count, instance count, first vertex), after the GPU's pending write.
    bool PrepareIndirectArguments(BufferMetal& arguments, int argsOffset, bool indexed, uint32_t* words);
    void EncodeIndirectDraw(int topology, BufferMetal* indices, BufferMetal& arguments, int argsOffset, const uint32_t* words);
    void EncodeIndirectDrawPerEye(int topology, BufferMetal* indices, BufferMetal& arguments, int argsOffset, const uint32_t* words);
    // The program's pipeline on the compute encoder (opened on the pre-pass command buffer when none is open).
    MTLComputeCommandEncoder* BindComputePipeline(ComputeProgramMetal& program);
    void CopyTextureMetal(MTLTexture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceZ, MTLTexture* destination,
                          int destinationElement, int destinationMip, int destinationX, int destinationY, int destinationZ, int elements, int mips,
                          int width, int height, int depth, int blockSize, bool bitCopy);
    // Before the CPU touches bytes a GPU copy may write: commits the pending work and waits for it.
    void WaitForGPUWrite(BufferMetal& buffer, MetalRef<MTLCommandBuffer>& pending);
    void ResetViewportToTarget();
    void RebuildBuiltinMatrixBindings();
    // The constant buffers of the vertex and fragment parameters, declared afresh.
    void DeclareStageConstantBuffers();
    // Every draw: the object matrices; the camera ones when the device's matrix bits say so.
    void WriteBuiltinMatrices();
    void WriteBuiltinMatrix(int group, const Matrix4x4f& matrix);
    // Store a rectangle and send it to an open render encoder (the scissor only while enabled).
    void SetViewportRect(const RectInt& rect);
    void SetScissorRectangle(const RectInt& rect);
    // The scissor over all of colour surface 0.
    void ResetScissorToTarget();
    // Both rectangles again, as each pass begins.
    void ApplyViewportAndScissor();
    GfxRenderTargetSetup BackBufferSetup() const;
    void UpdateAttachmentSetIndex();
    void ResetFrameScratch();
    // Constant buffers to their stages, then every pending buffer binding of the draw stages.
    void BindConstantsAndFlush();
    // Hands constant buffers to the bound-buffer cache, sent at the next flush.
    ConstantBufferStateMetal::StageBinder StageBinderMetal();
    // The "RederDrawCallInfo" buffer of the draw (its instance offset and count, at least one),
    // bound with the other built-in buffers of slot 4.
    void WriteDrawCallInfo(uint32_t instanceOffset, uint32_t instanceCount);
    // The statistics of a procedural draw of that many vertices or indices.
    void CountProceduralDraw(int topology, uint64_t elements, uint64_t instances);
    // Before every commit (the command context calls it): later constant versions go to fresh chunks.
    void FinishConstantBufferWrites();

    MetalCommandContext m_Context;
    TextureBindingsMetal m_Bindings;
    // The frame slots and the last completed frame outlive the device: completion handlers of
    // frames still on the GPU hold them.
    struct FramePacingMetal
    {
        CappedSemaphore semaphore{4};
        std::atomic<int32_t> lastCompletedFrame{0};
    };
    std::shared_ptr<FramePacingMetal> m_Pacing = std::make_shared<FramePacingMetal>();
    // Shared with the command buffers' GPU-time handlers, which may run after the device is gone.
    std::shared_ptr<FrameTimingManagerMetal> m_FrameTimingMetal = std::make_shared<FrameTimingManagerMetal>();
    std::atomic<int32_t> m_FrameCounter{1};
    MetalFrameClock m_FrameClock{&m_FrameCounter, &m_Pacing->lastCompletedFrame};
    RetiredScratchChunks m_RetiredScratchChunks;
    std::unique_ptr<MetalScratchBuffer> m_DrawScratch;
    std::unique_ptr<MetalScratchBuffer> m_TessellationScratch;
    std::unique_ptr<ConstantBufferStateMetal> m_Constants;
    SinglePassStereoMetal m_StereoImpl{*this};
    ColorRGBAf m_ClearColors[8] = {};
    float m_ClearDepth = 0.0f;
    uint32_t m_ClearStencil = 0;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_FrontFaceFlip = false;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    GfxDoubleCache<DepthStencilKey, MTLDepthStencilState*> m_DepthStencilStates;
    bool m_RasterStateDirty = true;
    bool m_DepthStencilDirty = true;
    int m_StencilRef = -1;
    uint32_t m_SubpassInputRemap = 0x01234567;
    uint32_t m_SubpassOutputRemap = 0x01234567;
    uint32_t m_PassDepthAttachmentIndex = 0xFFFFFFFF;
    std::map<std::vector<uint8_t>, int> m_AttachmentSets;
    int m_AttachmentSetIndex = -1;
    // A device state is the cache's own copy of its description: equal descriptions give one
    // pointer.
    StateCacheMetal<DeviceBlendState, GfxBlendState> m_BlendStates;
    StateCacheMetal<DeviceDepthState, GfxDepthState> m_DepthStates;
    StateCacheMetal<DeviceStencilState, GfxStencilState> m_StencilStates;
    StateCacheMetal<DeviceRasterState, GfxRasterState> m_RasterStates;
    std::unordered_map<ComputeBufferID, BufferMetal*> m_ComputeBuffers;
    std::vector<AttachmentDescMetal> m_AttachmentDescs;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    BoundBuffersMetal m_BoundBuffers;
    std::unique_ptr<BlitProgramMetal> m_CopyBlit;
    std::unique_ptr<GpuProgramMetal> m_ClearVertexProgram;
    std::unique_ptr<GpuProgramMetal> m_ClearFragmentProgram;
    ComputeProgramMetal* m_ComputeProgram = nullptr;
    MTLComputePipelineState* m_BoundComputePipeline = nullptr;
    MTLComputeCommandEncoder* m_BoundComputeEncoder = nullptr;
    TextureID m_RandomWriteTextures[8] = {};
    ComputeBufferID m_RandomWriteBuffers[8] = {};
    int m_RandomWriteHighest = -1;
    std::map<std::string, MetalRef<MTLComputePipelineState>> m_StageInPipelines;
    // By program stage (1 vertex, 2 fragment, 3 to 5 the further stages, which only read the
    // built-in matrices here).
    const GpuProgramParameters* m_StageParameters[6] = {};
    const GpuProgram* m_FurtherStagePrograms[6] = {};   // stages 3 to 5
    dynamic_array<uint8_t> m_PropertyValues{kMemGfxDevice};
    GpuProgramMetal* m_VertexProgram = nullptr;
    GpuProgramMetal* m_FragmentProgram = nullptr;
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    MTLRenderCommandEncoder* m_PipelineEncoder = nullptr;
    // Read-back records ("AsyncDataPool"): 16-byte blocks from 4,096-byte pages.
    FixedSizeBlockAllocator m_AsyncDataPool;
};

// The device that is made: texture uploads and copies, clears, resolves, present and read-back,
// compute, and object names, over the base's state, passes, draws and buffers.
class GfxDeviceMetal final : public GfxDeviceMetalBase
{
public:
    // Plug-ins hear of the device once it is whole, and of its end before any of it goes.
    GfxDeviceMetal();
    ~GfxDeviceMetal() override;

    void Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil) override;
    void SetTextureParams(TextureID id, const GfxSamplerParams& params) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    // Offsets and sizes count from the data, after a compute buffer's counter.
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(GfxBuffer* buffer, int value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset) override;
    // Only between buffers of the same size.
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    // Compute: the blob is the kernel's source followed by its thread-group size (three words).
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size, const char* name) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // Buffers of a bind point of 0 or more, keyed by their index and size, filled and bound to the
    // compute stage.
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes,
                                      const int* offsets, const int* bindPoints) override;
    // The current program's pipeline, textures, buffers and random-write targets; nothing
    // without a current program.
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void DispatchCompute(ComputeProgramHandle program, int x, int y, int z) override;
    void DispatchComputeIndirect(ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* destination) override;
    void SetTextureName(TextureID id, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t uploadFlags, int format) override;
    void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format, int mipCount,
                              uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                uint32_t uploadFlags) override;
    void DeleteTexture(TextureID id) override { DeleteTextureMetal(id); }
    // Bits through a blit encoder where the formats allow, else drawn with the built-in blit; a
    // region outside either texture, or a part of a PVRTC texture, copies nothing.
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement,
                            int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height,
                           TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void PresentFrame() override;
    void SubmitAndWait() override;
    // Read-back (GfxDeviceMetalReadback.cpp): both stop the GPU.
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadPixels(ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY) override;
};

// Engine topology (0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points) as Metal's
// primitive type, and the primitives that count elements of it make.
MTLPrimitiveType MetalPrimitiveType(int32_t topology);
uint64_t MetalPrimitiveCount(int32_t topology, uint64_t count);

// Null when the system has no Metal device (the capabilities are then left alone).
GfxDevice* CreateGfxDeviceMetal();
GfxDeviceMetalBase* GetCurrentGfxDeviceMetal();
// The current Metal device's AddCompletedHandler; without one the handler runs at once.
void AddCompletedHandlerMetal(void (*handler)(void* data), void* data);
// The host's device as the last device creation took it (retained until the next one).
MTLDevice* GetSystemMetalDevice();
// The current device's command buffer (autoreleased), for the host to present the drawable on;
// null between a frame's commit and the next command buffer.
MTLCommandBuffer* PlayerMetalCurrentCommandBuffer();

// A host whose display surfaces take part in the frame: once the device submitted a frame, the
// displays end it and start the next, and the next frame renders into the main display's
// surfaces. Without one the back buffer renders into the host's main display drawable.
struct MetalDisplayFrameHost
{
    void (*endFrame)();
    void (*startFrame)();
    RenderSurfaceBase* (*mainColorSurface)();
    RenderSurfaceBase* (*mainDepthSurface)();
    // Makes the main display's surfaces the render target (before the back buffer is read).
    void (*setMainDisplayRenderTarget)();
};
void SetMetalDisplayFrameHost(const MetalDisplayFrameHost* host);
// Asks the connected host to render into the main display (nothing without a host).
void SetMainDisplayRenderTargetMetal();
// Runs a member function of an object inside an autorelease pool (the render thread wraps every
// command batch in one on Metal).
template<class Object, class Result, class... Args>
Result CallInAutoreleasePool(Object* object, Result (Object::*function)(Args...), std::type_identity_t<Args>... args)
{
    void* pool = objc_autoreleasePoolPush();
    if constexpr (std::is_void_v<Result>)
    {
        (object->*function)(args...);
        objc_autoreleasePoolPop(pool);
    }
    else
    {
        Result result = (object->*function)(args...);
        objc_autoreleasePoolPop(pool);
        return result;
    }
}
