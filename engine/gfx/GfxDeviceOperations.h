// The device's virtual operations, declared once in their fixed order. Each row is
//   GFX_OP(result, Name, (parameters), (arguments), kind)
// where kind is PURE (every back end supplies a body) or BASE (GfxDevice has a body that back
// ends inherit). GfxDevice declares its operations from this table, and the recording device
// traces every one of them from it. Include GfxDevice.h rather than this file.

#define GFX_DEVICE_OPERATIONS(GFX_OP) \
    /* State reset, plug-in brackets and settings */ \
    GFX_OP(void, InvalidateState, (), (), BASE) \
    GFX_OP(void, BeforePluginEvent, (), (), BASE) \
    GFX_OP(void, AfterPluginEvent, (), (), BASE) \
    GFX_OP(int, GetDeviceLevel, (), (), BASE) \
    GFX_OP(void, SetActiveTier, (int tier), (tier), BASE) \
    GFX_OP(void, SetMaxBufferedFrames, (int count), (count), BASE) \
    GFX_OP(void, Clear, (uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil), (clearFlags, color, depth, stencil), PURE) \
    GFX_OP(void, SetInvertProjection, (bool invert), (invert), BASE) \
    GFX_OP(void, BlendBarrier, (), (), BASE) \
    GFX_OP(int, GetRenderJobCount, (int itemCount), (itemCount), BASE) \
    GFX_OP(int, GetMinItemsPerRenderJob, (), (), BASE) \
    /* Fixed-function switches */ \
    GFX_OP(void, SetStencilReference, (int stencilRef), (stencilRef), BASE) \
    GFX_OP(void, SetSRGBWrite, (bool enable), (enable), PURE) \
    GFX_OP(bool, GetSRGBWrite, (), (), PURE) \
    GFX_OP(void, SetUserBackfaceMode, (bool flip), (flip), PURE) \
    GFX_OP(void, SetForcedCullMode, (int cullMode), (cullMode), PURE) \
    GFX_OP(void, SetWireframe, (bool wireframe), (wireframe), PURE) \
    GFX_OP(bool, GetWireframe, (), (), PURE) \
    /* Transforms */ \
    GFX_OP(void, SetWorldMatrixAndType, (const Matrix4x4f& world, int type), (world, type), BASE) \
    GFX_OP(void, SetWorldMatrix, (const Matrix4x4f& world), (world), BASE) \
    GFX_OP(void, SetViewMatrix, (const Matrix4x4f& view), (view), BASE) \
    GFX_OP(void, SetProjectionMatrix, (const Matrix4x4f& projection), (projection), BASE) \
    GFX_OP(void, UpdateViewProjectionMatrix, (), (), BASE) \
    GFX_OP(void, SetStereoEyeMask, (int mask), (mask), BASE) \
    GFX_OP(const Matrix4x4f&, GetWorldViewMatrix, (), (), BASE) \
    GFX_OP(const Matrix4x4f&, GetWorldMatrix, (), (), BASE) \
    GFX_OP(const Matrix4x4f&, GetViewMatrix, (), (), BASE) \
    GFX_OP(const Matrix4x4f&, GetProjectionMatrix, (), (), BASE) \
    GFX_OP(const Matrix4x4f&, GetDeviceProjectionMatrix, (), (), BASE) \
    GFX_OP(void, CalculateDeviceProjection, (Matrix4x4f& m, bool openGLStyle, bool invertY), (m, openGLStyle, invertY), BASE) \
    GFX_OP(void, SetOddNegativeScale, (bool odd), (odd), PURE) \
    /* Viewport and scissor */ \
    GFX_OP(void, SetViewport, (const RectInt& rect), (rect), PURE) \
    GFX_OP(RectInt, GetViewport, (), (), PURE) \
    GFX_OP(RectInt, GetFullViewport, (), (), BASE) \
    GFX_OP(void, SetScissorRect, (const RectInt& rect), (rect), PURE) \
    GFX_OP(void, DisableScissor, (), (), PURE) \
    GFX_OP(bool, IsScissorEnabled, (), (), PURE) \
    GFX_OP(RectInt, GetScissorRect, (), (), PURE) \
    /* GPU programs */ \
    GFX_OP(GpuProgram*, CreateGpuProgram, (int type, const char* source), (type, source), BASE) \
    GFX_OP(bool, IsShaderActive, (int stage), (stage), PURE) \
    GFX_OP(void, DestroyGpuProgram, (GpuProgram* program), (program), BASE) \
    GFX_OP(void, SetTextures, (int stage, int count, const GfxTextureBinding* bindings), (stage, count, bindings), BASE) \
    GFX_OP(void, SetSamplers, (int stage, int count, const uint64_t* samplers), (stage, count, samplers), BASE) \
    /* Buffers, vertex declarations and draws */ \
    GFX_OP(GfxBuffer*, CreateBuffer, (const GfxBufferDesc& desc), (desc), PURE) \
    GFX_OP(void, InitBuffer, (GfxBuffer* buffer, const void* data, int flags), (buffer, data, flags), PURE) \
    GFX_OP(void, UpdateBufferRanges, (GfxBuffer* buffer, const void* data, int flags), (buffer, data, flags), PURE) \
    GFX_OP(void, UpdateBufferRangesMany, (GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t start, uint32_t end), (buffer, ranges, count, start, end), BASE) \
    GFX_OP(void*, BeginBufferWrite, (GfxBuffer* buffer, size_t offset, size_t size), (buffer, offset, size), PURE) \
    GFX_OP(void, EndBufferWrite, (GfxBuffer* buffer, size_t bytesWritten), (buffer, bytesWritten), PURE) \
    GFX_OP(void, DeleteBuffer, (GfxBuffer* buffer), (buffer), PURE) \
    GFX_OP(VertexDeclaration*, GetVertexDeclaration, (const VertexChannelsInfo& channels), (channels), BASE) \
    GFX_OP(GfxBuffer*, GetDefaultVertexBuffer, (int kind, int vertexCount), (kind, vertexCount), BASE) \
    GFX_OP(void, DrawBuffers, (GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration), (indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration), BASE) \
    /* Graphics jobs */ \
    GFX_OP(void, DrawBuffersWithOffsets, (const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration), (vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration), BASE) \
    GFX_OP(void, ScheduleBufferWriteJobs, (BufferWriteJobFunction jobFunction, const BufferWriteJob* jobs, int count), (jobFunction, jobs, count), BASE) \
    GFX_OP(void, ScheduleGeometryJobs, (int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction, GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices, const ScratchChunk* indices), (fence, jobFunction, combineFunction, setupFunction, descs, count, vertices, indices), BASE) \
    GFX_OP(void, EndGeometryJob, (int* fence), (fence), BASE) \
    GFX_OP(void, EndGraphicsJobs, (), (), BASE) \
    GFX_OP(void, EndAllGeometryJobs, (), (), BASE) \
    /* Render surfaces and active targets */ \
    GFX_OP(RenderSurfaceBase*, CreateRenderColorSurface, (TextureID textureID, int width, int height, int samples, int depth, int dimension, int format, uint32_t flags), (textureID, width, height, samples, depth, dimension, format, flags), BASE) \
    GFX_OP(RenderSurfaceBase*, CreateRenderDepthSurface, (TextureID textureID, int width, int height, int samples, int depth, int dimension, int depthFormat, uint32_t flags), (textureID, width, height, samples, depth, dimension, depthFormat, flags), BASE) \
    GFX_OP(void, DestroyRenderSurface, (RenderSurfaceBase*& surface), (surface), BASE) \
    GFX_OP(void, ResolveColorSurface, (RenderSurfaceBase* source, RenderSurfaceBase* destination), (source, destination), PURE) \
    GFX_OP(void, ResolveDepthIntoTexture, (RenderSurfaceBase* color, RenderSurfaceBase* depth), (color, depth), BASE) \
    GFX_OP(RenderSurfaceBase*, GetActiveRenderColorSurface, (int index), (index), PURE) \
    GFX_OP(RenderSurfaceBase*, GetActiveRenderDepthSurface, (), (), PURE) \
    GFX_OP(int, GetActiveRenderTargetCount, (), (), PURE) \
    GFX_OP(int, GetActiveRenderSurfaces, (RenderSurfaceBase** colors, RenderSurfaceBase** depth), (colors, depth), BASE) \
    GFX_OP(RenderSurfaceBase*, GetBackBufferColorSurface, (), (), BASE) \
    GFX_OP(RenderSurfaceBase*, GetBackBufferDepthSurface, (), (), BASE) \
    GFX_OP(void, SetBackBufferColorDepthSurface, (RenderSurfaceBase* color, RenderSurfaceBase* depth), (color, depth), BASE) \
    GFX_OP(int, RenderSurfaceStructSize, (bool color), (color), PURE) \
    GFX_OP(RenderSurfaceBase*, AllocRenderSurface, (bool color), (color), BASE) \
    GFX_OP(void, DeallocRenderSurface, (RenderSurfaceBase* surface), (surface), BASE) \
    GFX_OP(bool, CreateColorRenderSurfacePlatform, (RenderSurfaceBase* surface, int format), (surface, format), PURE) \
    GFX_OP(bool, CreateDepthRenderSurfacePlatform, (RenderSurfaceBase* surface, int depthFormat), (surface, depthFormat), PURE) \
    GFX_OP(void, ScaleRenderSurface, (RenderSurfaceBase* surface, float widthScale, float heightScale), (surface, widthScale, heightScale), BASE) \
    GFX_OP(void, DestroyRenderSurfacePlatform, (RenderSurfaceBase* surface), (surface), PURE) \
    GFX_OP(void, AliasRenderSurfacePlatform, (RenderSurfaceBase* destination, const RenderSurfaceBase* source), (destination, source), BASE) \
    GFX_OP(void, SetSurfaceTextureID, (RenderSurfaceBase* surface, TextureID oldID), (surface, oldID), BASE) \
    /* Texture IDs and uploads */ \
    GFX_OP(TextureID, CreateTextureID, (), (), BASE) \
    GFX_OP(void, FreeTextureID, (TextureID id), (id), BASE) \
    GFX_OP(void, RegisterNativeTexture, (TextureID id, void* nativeTexture), (id, nativeTexture), BASE) \
    GFX_OP(void, UnregisterNativeTexture, (TextureID id), (id), BASE) \
    GFX_OP(void, UploadTexture2D, (TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount, uint32_t uploadFlags), (id, dimension, data, size, width, height, format, mipCount, uploadFlags), PURE) \
    GFX_OP(void, DeleteTexture, (TextureID id), (id), PURE) \
    GFX_OP(bool, CanBeginFrame, (), (), PURE) \
    /* Frames, presentation and thread ownership */ \
    GFX_OP(void, BeginFrame, (), (), PURE) \
    GFX_OP(void, EndFrame, (), (), PURE) \
    GFX_OP(void, PresentFrame, (), (), PURE) \
    GFX_OP(void, PresentFrameIndexed, (int index), (index), BASE) \
    GFX_OP(bool, IsValidState, (), (), BASE) \
    GFX_OP(bool, HandleInvalidState, (), (), BASE) \
    GFX_OP(void, FinishRendering, (), (), BASE) \
    GFX_OP(void, SubmitAndWait, (), (), PURE) \
    GFX_OP(void, AcquireThreadOwnership, (), (), BASE) \
    GFX_OP(void, ReleaseThreadOwnership, (), (), BASE) \
    /* Immediate mode */ \
    GFX_OP(void, ImmediateVertex, (float x, float y, float z), (x, y, z), BASE) \
    GFX_OP(void, ImmediateNormal, (float x, float y, float z), (x, y, z), BASE) \
    GFX_OP(void, ImmediateColor, (float r, float g, float b, float a), (r, g, b, a), BASE) \
    GFX_OP(void, ImmediateTexCoordAll, (float x, float y, float z), (x, y, z), BASE) \
    GFX_OP(void, ImmediateTexCoord, (int unit, float x, float y, float z), (unit, x, y, z), BASE) \
    GFX_OP(void, ImmediateBegin, (int mode, uint32_t channelMask), (mode, channelMask), BASE) \
    GFX_OP(void, ImmediateEnd, (), (), BASE) \
    /* Read-back and per-draw hooks */ \
    GFX_OP(bool, CaptureScreenshot, (int left, int bottom, int width, int height, uint8_t* rgba32), (left, bottom, width, height, rgba32), PURE) \
    GFX_OP(void, BeforeDrawCall, (), (), PURE) \
    /* Frame statistics and depth bias */ \
    GFX_OP(void, ResetFrameStats, (), (), BASE) \
    GFX_OP(void, BeginFrameStats, (), (), BASE) \
    GFX_OP(void, EndFrameStats, (), (), BASE) \
    GFX_OP(void, SaveStats, (), (), BASE) \
    GFX_OP(void, RestoreStats, (), (), BASE) \
    GFX_OP(void, SynchronizeStats, (), (), BASE) \
    GFX_OP(void, SetGlobalDepthBias, (float bias, float slopeBias), (bias, slopeBias), BASE) \
    GFX_OP(void, GetGlobalDepthBias, (float& bias, float& slopeBias), (bias, slopeBias), BASE) \
    /* Plug-in events and IDs */ \
    GFX_OP(void, InsertCustomMarkerCallback, (GfxPluginCallback callback, int eventId, void* data), (callback, eventId, data), BASE) \
    GFX_OP(void, IssuePluginEvent, (GfxPluginCallback callback, void* data), (callback, data), BASE) \
    GFX_OP(void, InvokePluginCallback, (GfxPluginEventCallback callback, int eventId), (callback, eventId), BASE) \
    GFX_OP(ComputeBufferID, CreateComputeBufferID, (), (), BASE) \
    GFX_OP(void, FreeComputeBufferID, (ComputeBufferID id), (id), BASE) \
    /* Compute buffers and asynchronous read-back */ \
    GFX_OP(void, CopyBuffer, (GfxBuffer* source, GfxBuffer* destination), (source, destination), BASE) \
    GFX_OP(GfxAsyncReadbackData*, CreateAsyncReadbackData, (), (), BASE) \
    GFX_OP(void, DeleteAsyncReadbackData, (GfxAsyncReadbackData* data), (data), BASE) \
    GFX_OP(void, RequestAsyncReadback, (GfxAsyncReadbackData* data), (data), BASE) \
    /* State snapshots and thread ownership */ \
    GFX_OP(void, SaveDeviceState, (GfxDeviceState& out), (out), BASE) \
    GFX_OP(void, RestoreDeviceState, (const GfxDeviceState& state), (state), BASE) \
    GFX_OP(void, CopyStateFrom, (GfxDevice& other), (other), BASE) \
    GFX_OP(void, SetRealGfxDeviceThreadOwnership, (uint64_t thread), (thread), BASE) \
    /* Graphics-job frame point, frame callbacks and render targets */ \
    GFX_OP(GraphicsJobsSyncPoint, GetDefaultGraphicsJobsSyncPoint, (), (), BASE) \
    GFX_OP(void, ExecuteFrameCallbacks, (), (), BASE) \
    GFX_OP(void, SetRenderTargetsImpl, (const GfxRenderTargetSetup& setup), (setup), PURE) \
    /* Render passes (platform part) */ \
    GFX_OP(void, BeginRenderPassImpl, (const RenderPassSetup& setup), (setup), BASE) \
    GFX_OP(void, NextSubPassImpl, (), (), BASE) \
    GFX_OP(void, EndRenderPassImpl, (), (), BASE)
