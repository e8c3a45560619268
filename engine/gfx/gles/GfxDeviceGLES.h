// The graphics device over OpenGL ES 2.0 and 3.x and, through the same code, desktop OpenGL 3.2
// to 4.5 context levels (renderer codes 8, 11 and 17). It works on the thread where its context
// is current and takes no locks; AcquireThreadOwnership and ReleaseThreadOwnership move the
// context between threads. State is applied lazily: each setter compares with what GL was last
// given, and InvalidateState forgets it all. Programs, buffers, draws and frames come later and
// Buffers keep a CPU copy that writes go through; each upload moves it to a pooled GL buffer.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/FrameTimingManager.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/StereoDrawArgs.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/VertexDeclarationCacheGLES.h"

struct BufferGLES;
class DataBufferGLES;
struct GpuProgramValueParam;
class GLContextListGLES;
class GlslGpuProgramGLES;
class FramebufferCacheGLES;
struct GraphicsContextGLES;
struct TextureGLES;

// The plug-in texture update parameters; the leading byte selects the layout (1 or 2).
struct GfxTextureUpdateParams
{
    uint8_t version = 0;
};
struct TextureUpdateParamsV1 : GfxTextureUpdateParams
{
    TextureUpdateParamsV1() { version = 1; }
    void* textureData = nullptr;
    uint32_t userData = 0;
    uint32_t textureID = 0;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
};
struct TextureUpdateParamsV2 : GfxTextureUpdateParams
{
    TextureUpdateParamsV2() { version = 2; }
    void* textureData = nullptr;
    uint64_t textureID = 0;
    uint32_t userData = 0;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
};

// The GL name holding a device buffer's data (0 before its first upload), and the frame mark
// that keeps the pool from reusing it while the GPU may read it.
uint32_t GetBufferNameGLES(const GfxBuffer* buffer);
void MarkBufferUsedGLES(GfxBuffer* buffer);

// Context level names (" <OpenGL ES 3.0>", with " (no extensions)" under -force-clamped).
const char* GetContextLevelName(int level);
// The level a renderer code asks for; renderer 11 follows the host's API choice.
int ContextLevelForRenderer(int renderer);
// Null when no GL context of the level can be made.
GfxDevice* CreateGfxDeviceGLES(int renderer);

class GfxDeviceGLES;

// The OpenGL ES side of single-pass stereo: eye viewports and scissors through the framebuffer
// cache, the stereo constant blocks in the device's constant-buffer manager, and the draw.
class SinglePassStereoGLES final : public ISinglePassStereoImpl
{
public:
    explicit SinglePassStereoGLES(GfxDeviceGLES& device) : m_Device(device) {}
    void SetViewport(const RectInt& rect) override;
    // Scissoring is on for the eye rectangles; GL hears of it with the next scissor call.
    void InvalidateState() override;
    void SetScissorRect(const RectInt& rect) override;
    // Uploads and binds the constant buffers for the eye (0, 1; 2 both); flags bit 0: only those
    // with per-eye variants.
    void UploadConstantBuffers(int eye, int flags) override;
    void SetupConstantBuffer(int index, int bindPoint, int size, const void* data) override;
    void SetMatrixBlock(int index, const void* data) override;
    void SetMatrix(int index, int byteOffset, const void* data) override;
    void SetVector(int index, int byteOffset, const void* data) override;
    void Draw(const StereoDrawArgs* args, bool instanced) override;

private:
    GfxDeviceGLES& m_Device;
};

class GfxDeviceGLES final : public GfxThreadableDevice
{
    friend class SinglePassStereoGLES;

public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;
    // False when the host cannot make a context of the level.
    bool Init(int level);

    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    int GetDeviceLevel() override;
    void BlendBarrier() override;
    void SetInvertProjection(bool) override {}
    // flags: bit 0 colour, bit 1 depth, bit 2 stencil.
    void Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil) override;

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool flip) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetOddNegativeScale(bool odd) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_State.viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() override { return m_State.scissorRect; }

    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID id, const GfxSamplerParams& params) override;
    // A property block over the bound program's parameters; its constant buffers keep their bindings.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    bool IsShaderActive(int stage) override;
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetTextureName(TextureID id, const char* name) override;
    // A surface's renderbuffer, or the texture of its ID; a surface without storage is skipped.
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void InitBuffer(GfxBuffer* buffer, const void* data, int flags) override;
    void UpdateBufferRanges(GfxBuffer* buffer, const void* data, int flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;

    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    // Copies the bound target's depth into the depth surface's texture.
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceBase** surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    int GetActiveRenderTargetCount() override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int RenderSurfaceStructSize(bool) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    void SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID oldID) override;

    void RegisterNativeTexture(TextureID id, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID id) override;
    void UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t uploadFlags, int format) override;
    void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format, int mipCount,
                              uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                uint32_t uploadFlags) override;
    void DeleteTexture(TextureID id) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement,
                            int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height,
                           TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY) override;
    void* GetNativeTexturePointer(TextureID id) override;
    void IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params) override;

    bool CanBeginFrame() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    // Hands the frame's statistics to the host, which presents the display.
    void PresentFrame() override;
    // GL state may have changed behind the device while it was invalid: the cache is forgotten.
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void SubmitAndWait() override;
    // A multisampled layered surface without a texture ID gets one: it renders into a texture.
    void CreateMSAAResolveTarget(RenderSurfaceBase* surface) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    // Reads RGBA8 from the bound target; false for an empty or inverted rectangle.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    // False, with an error, when there is no colour target or the rectangle does not fit the
    // target and the image.
    bool ReadPixels(ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    // A new world matrix reaches the bound program's built-in matrices at the next draw.
    void SetWorldMatrix(const Matrix4x4f& world) override;
    void SetViewMatrix(const Matrix4x4f& view) override;
    void SetProjectionMatrix(const Matrix4x4f& projection) override;
    void UpdateViewProjectionMatrix() override;
    void SetStereoConstantBuffers(int nameA, int nameB, int nameTarget, int size) override;
    // A constant buffer's handle here is its key, (size << 32) | name ID. An unseen key makes the
    // buffer, zero-filled without data.
    void SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size) override;
    // Moves each changed position's binding from the old buffer to the new one; flags is the
    // program variant key (the instancing size) of the coming draws.
    void ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags) override;
    // Slots 0 to 7; a texture and a buffer handle replace each other in a slot.
    void SetRandomWriteTargetTexture(int index, TextureID id) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() override { return m_State.highestRandomWriteSlot != -1; }
    // Compute buffers: found by their buffer ID; reads and writes wait for earlier shader writes.
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(GfxBuffer* buffer, int value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset) override;
    void CopyBuffer(GfxBuffer* source, GfxBuffer* destination) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration, int topology,
                             ComputeBufferID argsBuffer, int argsOffset) override;
    void DrawProcedural(int topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset) override;
    void DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    void DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset) override;
    // Compute programs: null without compute support or when the kernel fails to compile or link.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size, const char* name) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // The linked kernel's parameters (value locations, blocks with their bindings, buffers with
    // their counters, samplers' units, images' units) and its thread-group size.
    void ReflectComputeProgramGLES(ComputeProgramHandle program, GpuProgramParameters& parameters, int32_t (&threadGroupSize)[3]);
    // uniform: a global value of the reflected parameters (index = location). Fewer bytes than the
    // uniform holds set nothing; more are cut to its size.
    void SetComputeUniformValues(ComputeProgramHandle program, const GpuProgramValueParam& uniform, int sizeBytes, const void* data);
    // The kernel's lists from the linked program; merge keeps the stored lists and only takes GL's
    // bindings for them.
    void ResolveComputeProgramResources(ComputeProgramHandle program, const ComputeKernelRecord* kernel, ComputeResources* resources,
                                        ComputeBindings* bindings, bool merge) override;
    void SetComputeUniform(ComputeProgramHandle program, const ComputeUniformInfo* uniform, int sizeBytes, const void* data) override;
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void DispatchCompute(ComputeProgramHandle program, int x, int y, int z) override;
    void DispatchComputeIndirect(ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset) override;
    // GPU skinning through transform feedback; pose buffers exist only when the capabilities
    // report GPU skinning (bit 0). The channel layout is the address of the source's
    // VertexChannelsGLES; flags: bit 0 positions, bit 1 normals, bit 2 tangents.
    SkinPoseBuffer* CreateSkinPoseBuffer() override;
    void DeleteSkinPoseBuffer(SkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(SkinPoseBuffer* buffer, SkinPoseData* poses) override;
    void SkinOnGPU(const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount, int bonesPerVertex,
                   GfxBuffer* destination, uint32_t flags, bool flush) override;
    // Clears the window surface to black before a loading screen draws over it.
    void ClearBackBufferForLoading(bool clear) override;
    BufferGLES* FindComputeBuffer(ComputeBufferID id) const;
    // Binds a compute buffer as a storage block (binding 0x7FFFFFFF: none) and, for a counter
    // binding of 0 or more, its hidden counter at the byte offset of the counter scratch.
    void BindRandomWriteBuffer(ComputeBufferID id, uint32_t binding, int32_t counterBinding, int32_t counterOffset, bool markRead, bool markWritten);
    void SetActiveContext(void* context) override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;

    ApiGLESImpl& GetApi() { return m_Api; }
    DeviceStateGLES& GetState() { return m_State; }
    GLContextListGLES& GetContexts() { return *m_Contexts; }
    // The framebuffer cache of the current context.
    FramebufferCacheGLES& CurrentFramebufferCache();
    ConstantBufferManagerGLES& GetConstantBuffers() { return m_ConstantBuffers; }

    // Single-pass stereo's operations on its constant blocks, by the stereo support's slot
    // numbers; SetMatrixBlock writes the 1088-byte globals. The view and projection setters keep
    // slot 0's matrices (projection 0, view 0x80, inverse view 0x100, view-projection 0x180).
    // Writes equal to the contents leave a block clean.
    void SetupConstantBuffer(int slot, int32_t name, uint32_t size, const void* data);
    void SetMatrixBlock(int slot, const void* data);
    void SetMatrix(int slot, uint32_t offset, const Matrix4x4f& value);
    void SetVector(int slot, uint32_t offset, const Vector4f& value);
    // Uploads and binds every constant buffer for an eye (0, 1; 2 both); with onlyLinked only the
    // ones that have per-eye variants.
    void UploadConstantBuffers(int eye, bool onlyLinked) { m_ConstantBuffers.UploadAndBind(eye, onlyLinked); }
    uint32_t GetUniformUploadGeneration() const { return uniformUploadGeneration; }
    int32_t GetProgramVariantKey() const { return programVariantKey; }

private:
    void ResetStateForContext();
    void UploadBuffer(GfxBuffer* buffer, size_t offset, size_t size);
    void UploadBuiltinMatrices(const int32_t (&locations)[6]);
    void ApplyWinding();
    void ReevaluateSRGBWrite();
    bool CheckCopy(const TextureGLES* source, const TextureGLES* destination);
    TextureGLES* PrepareUpload(TextureID id, GLenum target);
    void FinishBeforeFirstUpload();
    bool SetRandomWriteSlot(int index);
    void BindRandomWriteTexture(TextureID id, uint32_t unit, int level);
    void RegisterComputeBuffer(BufferGLES& buffer);
    void UnregisterComputeBuffer(BufferGLES& buffer);
    DataBufferGLES& ComputeStorage(BufferGLES& buffer);
    void BindCounter(BufferGLES& buffer, uint32_t counterBinding, uint32_t offset);
    void BindRandomWriteBuffers();
    void BindBufferTexture(BufferGLES& buffer, DataBufferGLES& storage, uint32_t binding);
    void UseComputeProgram(ComputeProgramHandle program);
    // False when nothing was drawn.
    bool DrawIndirectGLES(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset);
    // One attribute per channel the program reads; strides null: each buffer's own stride. The
    // first vertex moves every attribute where the GL cannot draw from a base vertex; a channel
    // on stream bufferCount reads the device's default buffer, sized for defaultVertexCount.
    void BindDrawAttributes(GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount, const VertexDeclaration& declaration,
                            uint32_t firstVertex = 0, uint32_t defaultVertexCount = 0);
    // The ranges of one DrawBuffers, each with its instances shifted left by the stereo support.
    void DrawRangesGLES(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                        const DrawBuffersRange* ranges, int rangeCount, const VertexDeclaration& declaration, uint32_t instanceShift,
                        uint32_t defaultVertexCount);

    GLContextListGLES* m_Contexts = nullptr;
    ApiGLESImpl m_Api;
    DeviceStateGLES m_State;

    GlslGpuProgramGLES* m_Program = nullptr;
    const GpuProgramParameters* m_ProgramParameters = nullptr;
    uint32_t uniformUploadGeneration = 1;
    int32_t programVariantKey = 0;
    ConstantBufferManagerGLES m_ConstantBuffers;
    dynamic_array<uint8_t> m_PropertyStream{kMemGfxDevice};
    std::vector<int32_t> stereoConstantBuffers;   // manager indexes by slot, -1 none
    SinglePassStereoGLES m_StereoImpl{*this};
    VertexDeclarationCacheGLES vertexDeclarations;
    std::map<ComputeBufferID, BufferGLES*> computeBuffers;
    // Hidden counters of bound compute buffers live here, one 4-byte slot each, while bound.
    DataBufferGLES* m_CounterScratch = nullptr;
    BufferGLES* randomWriteBuffers[256] = {};
    // Compute constant buffers by handle; a dirty one still read by queued work is replaced.
    std::map<uintptr_t, DataBufferGLES*> computeConstantBuffers;
    // The plain manager: this device does not time its frames.
    std::unique_ptr<FrameTimingManager> m_FrameTimingManager = std::make_unique<FrameTimingManager>();
};

// Fence syncs for work that waits on the GPU, on the device thread: one after the commands issued
// so far (null without fence syncs, ES 2, where those commands are finished first); whether the
// GPU has passed it, asked without waiting (a null fence has passed); its deletion.
void* InsertGPUFenceSyncGLES();
bool IsGPUFenceSyncPassedGLES(void* sync);
void DeleteGPUFenceSyncGLES(void* sync);
