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
    /* State objects */ \
    GFX_OP(const DeviceBlendState*, CreateBlendState, (const GfxBlendState& state), (state), PURE) \
    GFX_OP(const DeviceDepthState*, CreateDepthState, (const GfxDepthState& state), (state), PURE) \
    GFX_OP(const DeviceStencilState*, CreateStencilState, (const GfxStencilState& state), (state), PURE) \
    GFX_OP(const DeviceRasterState*, CreateRasterState, (const GfxRasterState& state), (state), PURE) \
    GFX_OP(void, SetBlendState, (const DeviceBlendState* state), (state), PURE) \
    GFX_OP(void, SetRasterState, (const DeviceRasterState* state), (state), PURE) \
    GFX_OP(void, SetDepthState, (const DeviceDepthState* state), (state), PURE) \
    GFX_OP(void, SetStencilState, (const DeviceStencilState* state, int stencilRef), (state, stencilRef), PURE) \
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
    GFX_OP(void, UpdateStereoViewProjection, (int eye), (eye), BASE) \
    GFX_OP(void, SetStereoMatrix, (int eye, int kind, const Matrix4x4f& matrix), (eye, kind, matrix), BASE) \
    GFX_OP(void, GetStereoMatrix, (int eye, int kind, Matrix4x4f* out), (eye, kind, out), BASE) \
    GFX_OP(void, SetStereoEyeRect, (int eye, const Vector4f& value), (eye, value), BASE) \
    GFX_OP(void, SetStereoTextureScaleOffsets, (const Vector4f* scaleOffsets), (scaleOffsets), BASE) \
    GFX_OP(void, SetStereoConstantBuffers, (int nameA, int nameB, int nameTarget, int size), (nameA, nameB, nameTarget, size), BASE) \
    GFX_OP(void, SetStereoEyeMask, (int mask), (mask), BASE) \
    GFX_OP(void, SaveStereoMatrices, (), (), BASE) \
    GFX_OP(void, RestoreStereoMatrices, (), (), BASE) \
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
    /* Textures, shader properties, GPU programs and constant buffers */ \
    GFX_OP(void, SetTextures, (int stage, int count, const GfxTextureBinding* bindings), (stage, count, bindings), PURE) \
    GFX_OP(void, SetSamplers, (int stage, int count, const uint64_t* samplers), (stage, count, samplers), BASE) \
    GFX_OP(void, SetTextureParams, (TextureID id, const GfxSamplerParams& params), (id, params), PURE) \
    GFX_OP(void, SetShaderPropertiesCopied, (const ShaderPropertySheet& properties), (properties), PURE) \
    GFX_OP(void, SetShaderPropertiesShared, (const ShaderPropertySheet& properties), (properties), BASE) \
    GFX_OP(GpuProgram*, CreateGpuProgram, (int type, const char* source), (type, source), BASE) \
    GFX_OP(void, SetShadersMainThread, (GpuProgram* const* programs, const ShaderPropertySheet& properties, const ShaderPropertySheet* globalProperties), (programs, properties, globalProperties), PURE) \
    GFX_OP(bool, IsShaderActive, (int stage), (stage), PURE) \
    GFX_OP(void, DestroySubProgram, (ShaderLabSubProgram* subProgram), (subProgram), BASE) \
    GFX_OP(void, DestroyGpuProgram, (GpuProgram* program), (program), BASE) \
    GFX_OP(void, SetConstantBufferData, (ConstantBufferHandle handle, const void* data, int size), (handle, data, size), BASE) \
    GFX_OP(void, ChangeConstantBuffers, (const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags), (oldHandles, newHandles, count, flags), BASE) \
    GFX_OP(void, AllocConstantBufferScratch, (void** out, const size_t* sizes, int count), (out, sizes, count), BASE) \
    GFX_OP(void, UpdateConstantBuffersScratch, (JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count), (fence, data, handles, sizes, count), BASE) \
    /* Buffers, vertex declarations and draws */ \
    GFX_OP(GfxBuffer*, CreateBuffer, (const GfxBufferDesc& desc), (desc), PURE) \
    GFX_OP(void, InitBuffer, (GfxBuffer* buffer, const void* data, int flags), (buffer, data, flags), PURE) \
    GFX_OP(GfxBuffer*, CreateScratchBuffer, (DynamicVBOScratchMemory** out, uint32_t size, uint32_t target, int mode), (out, size, target, mode), BASE) \
    GFX_OP(void*, MapScratchBuffer, (size_t offset, GfxBuffer* buffer, size_t size), (offset, buffer, size), BASE) \
    GFX_OP(void*, BeginWholeBufferWrite, (GfxBuffer* buffer), (buffer), BASE) \
    GFX_OP(void, UpdateBufferRanges, (GfxBuffer* buffer, const void* data, int flags), (buffer, data, flags), PURE) \
    GFX_OP(void, UpdateBufferRangesMany, (GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t start, uint32_t end, uint32_t flags), (buffer, ranges, count, start, end, flags), BASE) \
    GFX_OP(void*, BeginBufferWrite, (GfxBuffer* buffer, size_t offset, size_t size), (buffer, offset, size), PURE) \
    GFX_OP(void, EndBufferWrite, (GfxBuffer* buffer, size_t bytesWritten), (buffer, bytesWritten), PURE) \
    GFX_OP(void, DeleteBuffer, (GfxBuffer* buffer), (buffer), PURE) \
    GFX_OP(void, DrawUserPrimitives, (int topology, int vertexCount, int stride, const void* vertices), (topology, vertexCount, stride, vertices), BASE) \
    GFX_OP(VertexDeclaration*, GetVertexDeclaration, (const VertexChannelsInfo& channels), (channels), BASE) \
    GFX_OP(GfxBuffer*, GetDefaultVertexBuffer, (int kind, int vertexCount), (kind, vertexCount), BASE) \
    GFX_OP(void, DrawBuffers, (GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration), (indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration), BASE) \
    GFX_OP(void, DrawBuffersIndirect, (GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration, int topology, ComputeBufferID argsBuffer, int argsOffset), (indexBuffer, vertexBuffers, bufferCount, declaration, topology, argsBuffer, argsOffset), BASE) \
    GFX_OP(GfxBuffer*, GetScratchChunk, (uint32_t kind, uint32_t count, uint32_t stride), (kind, count, stride), BASE) \
    /* Graphics jobs, dynamic batching and shared-data release */ \
    GFX_OP(void, DrawBuffersWithOffsets, (const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration), (vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration), BASE) \
    GFX_OP(void, ScheduleBufferWriteJobs, (BufferWriteJobFunction jobFunction, const BufferWriteJob* jobs, int count), (jobFunction, jobs, count), BASE) \
    GFX_OP(void, ScheduleGeometryJobs, (int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction, GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices, const ScratchChunk* indices), (fence, jobFunction, combineFunction, setupFunction, descs, count, vertices, indices), BASE) \
    GFX_OP(void, EndGeometryJob, (int* fence), (fence), BASE) \
    GFX_OP(void, EndGraphicsJobs, (), (), BASE) \
    GFX_OP(void, EndAllGeometryJobs, (), (), BASE) \
    GFX_OP(bool, BeginDynamicBatching, (const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount, int indexCount, int topology), (channels, stride, channelMask, vertexCount, indexCount, topology), BASE) \
    GFX_OP(void, DynamicBatchMesh, (const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount), (matrix, vertices, firstVertex, vertexCount, indices, indexCount), BASE) \
    GFX_OP(void, EndDynamicBatching, (int transformType), (transformType), BASE) \
    GFX_OP(void, AddBatchStatistics, (), (), BASE) \
    GFX_OP(void, ReleaseSharedMeshData, (SharedMeshData* data), (data), BASE) \
    GFX_OP(void, ReleaseSharedTextureData, (SharedTextureData* data), (data), BASE) \
    GFX_OP(void, ReleaseAsyncCommandHeader, (GfxDeviceAsyncCommand::ArgScratch* header), (header), BASE) \
    /* GPU skinning and blend shapes */ \
    GFX_OP(SkinPoseBuffer*, CreateSkinPoseBuffer, (), (), BASE) \
    GFX_OP(void, InitSkinPoseBuffer, (SkinPoseBuffer* buffer), (buffer), BASE) \
    GFX_OP(SkinPoseBuffer*, CreateAndInitSkinPoseBuffer, (), (), BASE) \
    GFX_OP(void, DeleteSkinPoseBuffer, (SkinPoseBuffer* buffer), (buffer), BASE) \
    GFX_OP(void, UpdateSkinPoseBuffer, (SkinPoseBuffer* buffer, SkinPoseData* poses), (buffer, poses), BASE) \
    GFX_OP(void, SkinOnGPU, (const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount, int bonesPerVertex, GfxBuffer* destination, uint32_t flags, bool flush), (streams, streamCount, poses, channelLayout, vertexCount, bonesPerVertex, destination, flags, flush), BASE) \
    GFX_OP(void, SkinOnGPUWithCompute, (const SkinSources& sources, GfxBuffer* boneBuffer, GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags), (sources, boneBuffer, destination, vertexCount, bonesPerVertex, channelFlags), BASE) \
    GFX_OP(void, ApplyBlendShape, (GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight), (vertices, shapeVertices, firstVertex, vertexCount, channelFlags, weight), BASE) \
    GFX_OP(void, UpdateComputeSkinPoseBuffer, (GfxBuffer* buffer, SkinPoseData* poses), (buffer, poses), BASE) \
    /* Render surfaces and active targets */ \
    GFX_OP(RenderSurfaceBase*, CreateRenderColorSurface, (TextureID textureID, int width, int height, int samples, int depth, int dimension, int format, uint32_t flags), (textureID, width, height, samples, depth, dimension, format, flags), BASE) \
    GFX_OP(RenderSurfaceBase*, CreateRenderDepthSurface, (TextureID textureID, int width, int height, int samples, int depth, int dimension, int depthFormat, uint32_t flags), (textureID, width, height, samples, depth, dimension, depthFormat, flags), BASE) \
    GFX_OP(void, DestroyRenderSurface, (RenderSurfaceBase*& surface), (surface), BASE) \
    GFX_OP(void, ResolveColorSurface, (RenderSurfaceBase* source, RenderSurfaceBase* destination), (source, destination), PURE) \
    GFX_OP(void, ResolveDepthIntoTexture, (RenderSurfaceBase* color, RenderSurfaceBase* depth), (color, depth), BASE) \
    GFX_OP(void, DiscardContents, (RenderSurfaceBase** surface), (surface), PURE) \
    GFX_OP(void, DiscardActiveContents, (), (), BASE) \
    GFX_OP(void, DiscardSurfaceContents, (RenderSurfaceBase* surface), (surface), BASE) \
    GFX_OP(RenderSurfaceBase*, GetActiveRenderColorSurface, (int index), (index), PURE) \
    GFX_OP(RenderSurfaceBase*, GetActiveRenderDepthSurface, (), (), PURE) \
    GFX_OP(int, GetActiveRenderTargetCount, (), (), PURE) \
    GFX_OP(int, GetActiveRenderSurfaces, (RenderSurfaceBase** colors, RenderSurfaceBase** depth), (colors, depth), BASE) \
    GFX_OP(int, GetActiveRenderSurfaceWidth, (), (), BASE) \
    GFX_OP(int, GetActiveRenderSurfaceHeight, (), (), BASE) \
    GFX_OP(bool, IsRenderTargetBackBuffer, (), (), BASE) \
    GFX_OP(RenderSurfaceBase*, GetBackBufferColorSurface, (), (), BASE) \
    GFX_OP(RenderSurfaceBase*, GetBackBufferDepthSurface, (), (), BASE) \
    GFX_OP(void, SetBackBufferColorDepthSurface, (RenderSurfaceBase* color, RenderSurfaceBase* depth), (color, depth), BASE) \
    GFX_OP(void, SetFrameScaleInfo, (const FrameScaleInfo* info), (info), BASE) \
    GFX_OP(int, RenderSurfaceStructSize, (bool color), (color), PURE) \
    GFX_OP(RenderSurfaceBase*, AllocRenderSurface, (bool color), (color), BASE) \
    GFX_OP(void, DeallocRenderSurface, (RenderSurfaceBase* surface), (surface), BASE) \
    GFX_OP(bool, CreateColorRenderSurfacePlatform, (RenderSurfaceBase* surface, int format), (surface, format), PURE) \
    GFX_OP(bool, CreateDepthRenderSurfacePlatform, (RenderSurfaceBase* surface, int depthFormat), (surface, depthFormat), PURE) \
    GFX_OP(void, OnColorSurfaceReleasedToPool, (RenderSurfaceBase* surface, bool flag), (surface, flag), BASE) \
    GFX_OP(void, OnDepthSurfaceReleasedToPool, (RenderSurfaceBase* surface, bool flag), (surface, flag), BASE) \
    GFX_OP(void, OnColorSurfaceTakenFromPool, (RenderSurfaceBase* surface, int a, int b, bool flag, float scale), (surface, a, b, flag, scale), BASE) \
    GFX_OP(void, OnDepthSurfaceTakenFromPool, (RenderSurfaceBase* surface, bool stencil, int a, int b, bool flag, float scale), (surface, stencil, a, b, flag, scale), BASE) \
    GFX_OP(void, ScaleRenderSurface, (RenderSurfaceBase* surface, float widthScale, float heightScale), (surface, widthScale, heightScale), BASE) \
    GFX_OP(void, DestroyRenderSurfacePlatform, (RenderSurfaceBase* surface), (surface), PURE) \
    GFX_OP(void, AliasRenderSurfacePlatform, (RenderSurfaceBase* destination, const RenderSurfaceBase* source), (destination, source), BASE) \
    GFX_OP(void, SetSurfaceTextureID, (RenderSurfaceBase* surface, TextureID oldID), (surface, oldID), BASE) \
    GFX_OP(bool, IsRenderSurfaceSizeValid, (int width, int height, int depth), (width, height, depth), BASE) \
    GFX_OP(void, SetSurfaceFlags, (RenderSurfaceBase* surface, uint32_t flags), (surface, flags), BASE) \
    /* Texture IDs, uploads and copies */ \
    GFX_OP(TextureID, CreateTextureID, (), (), BASE) \
    GFX_OP(void, CreateMSAAResolveTarget, (RenderSurfaceBase* surface), (surface), BASE) \
    GFX_OP(void, FreeTextureID, (TextureID id), (id), BASE) \
    GFX_OP(void, RegisterNativeTexture, (TextureID id, void* nativeTexture), (id, nativeTexture), BASE) \
    GFX_OP(void, UnregisterNativeTexture, (TextureID id), (id), BASE) \
    GFX_OP(void, UploadTexture2DSubData, (TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t uploadFlags, int format), (id, data, size, mipLevel, x, y, width, height, uploadFlags, format), PURE) \
    GFX_OP(void, UploadTexture2D, (TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount, uint32_t uploadFlags), (id, dimension, data, size, width, height, format, mipCount, uploadFlags), PURE) \
    GFX_OP(void, UploadTextureCube, (TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t uploadFlags), (id, data, faceSize, size, format, mipCount, uploadFlags), PURE) \
    GFX_OP(void, UploadTexture3D, (TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags), (id, data, size, width, height, depth, format, mipCount, uploadFlags), PURE) \
    GFX_OP(void, DeleteTexture, (TextureID id), (id), PURE) \
    GFX_OP(void, UploadTexture2DArray, (TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags), (id, data, elementSize, width, height, depth, format, mipCount, uploadFlags), BASE) \
    GFX_OP(void, UploadTextureCubeArray, (TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount, uint32_t uploadFlags), (id, data, elementSize, width, count, format, mipCount, uploadFlags), BASE) \
    GFX_OP(void, GenerateMips, (RenderSurfaceBase* surface), (surface), BASE) \
    GFX_OP(void, CopyTexture, (TextureID source, TextureID destination), (source, destination), BASE) \
    GFX_OP(void, CopyTextureElement, (TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement, int destinationMip), (source, sourceElement, sourceMip, destination, destinationElement, destinationMip), BASE) \
    GFX_OP(void, CopyTextureRegion, (TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY), (source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip, destinationX, destinationY), BASE) \
    GFX_OP(bool, ConvertTexture, (TextureID source, int sourceElement, TextureID destination, int destinationElement), (source, sourceElement, destination, destinationElement), BASE) \
    GFX_OP(void, UpdateTextureRegion, (TextureID id, int mipLevel, int x, int y, int width, int height, const uint8_t* data, int size, int format), (id, mipLevel, x, y, width, height, data, size, format), BASE) \
    GFX_OP(bool, CanBeginFrame, (), (), PURE) \
    /* Frames, presentation, fences and thread ownership */ \
    GFX_OP(void, FlushPendingState, (), (), BASE) \
    GFX_OP(void, BeginFrame, (), (), PURE) \
    GFX_OP(void, EndFrame, (), (), PURE) \
    GFX_OP(void, RunOnDeviceThread, (GfxDeviceThreadCallback callback), (callback), BASE) \
    GFX_OP(void, PresentFrame, (), (), PURE) \
    GFX_OP(void, PresentFrameIndexed, (int index), (index), BASE) \
    GFX_OP(bool, IsValidState, (), (), BASE) \
    GFX_OP(bool, HandleInvalidState, (), (), BASE) \
    GFX_OP(void, FinishRendering, (), (), BASE) \
    GFX_OP(void, SubmitAndWait, (), (), PURE) \
    GFX_OP(int, InsertCPUFence, (), (), BASE) \
    GFX_OP(bool, IsCPUFencePassed, (int fence), (fence), BASE) \
    GFX_OP(void, WaitOnCPUFence, (int fence), (fence), BASE) \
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
    GFX_OP(bool, ReadPixels, (ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY), (image, left, bottom, width, height, destinationX, destinationY), PURE) \
    GFX_OP(void, GrabIntoRenderTexture, (RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height), (color, depth, x, y, width, height), PURE) \
    GFX_OP(void, BeforeDrawCall, (), (), PURE) \
    GFX_OP(void, AfterDrawCall, (), (), BASE) \
    GFX_OP(void, SetActiveContext, (void* context), (context), BASE) \
    /* Frame statistics, depth bias and profiling hooks */ \
    GFX_OP(void, ResetFrameStats, (), (), BASE) \
    GFX_OP(void, BeginFrameStats, (), (), BASE) \
    GFX_OP(void, EndFrameStats, (), (), BASE) \
    GFX_OP(void, SaveStats, (), (), BASE) \
    GFX_OP(void, RestoreStats, (), (), BASE) \
    GFX_OP(void, SynchronizeStats, (), (), BASE) \
    GFX_OP(void, SetGlobalDepthBias, (float bias, float slopeBias), (bias, slopeBias), BASE) \
    GFX_OP(void, GetGlobalDepthBias, (float& bias, float& slopeBias), (bias, slopeBias), BASE) \
    GFX_OP(void, BeginProfileEvent, (), (), BASE) \
    GFX_OP(void, EndProfileEvent, (), (), BASE) \
    GFX_OP(void, ProfileControl, (), (), BASE) \
    GFX_OP(void, BeginTimerQueries, (), (), BASE) \
    GFX_OP(bool, EndTimerQueries, (), (), BASE) \
    GFX_OP(void, CreateTimerQuery, (), (), BASE) \
    GFX_OP(void, DeleteTimerQuery, (), (), BASE) \
    GFX_OP(void, GetTimerQueryData, (), (), BASE) \
    GFX_OP(int, GetTimerQueryFrequency, (), (), BASE) \
    /* Debug names, defaults, native pointers, plug-in events and IDs */ \
    GFX_OP(void, SetTextureName, (TextureID id, const char* name), (id, name), BASE) \
    GFX_OP(void, SetRenderSurfaceName, (RenderSurfaceBase* surface, const char* name), (surface, name), BASE) \
    GFX_OP(void, SetBufferName, (GfxBuffer* buffer, const char* name), (buffer, name), BASE) \
    GFX_OP(void, SetGpuProgramName, (GpuProgram* program, const char* name), (program, name), BASE) \
    GFX_OP(int, GetDefaultRTFormat, (), (), BASE) \
    GFX_OP(int, GetDefaultHDRRTFormat, (), (), BASE) \
    GFX_OP(void*, GetNativeGfxDevice, (), (), BASE) \
    GFX_OP(void*, GetNativeTexturePointer, (TextureID id), (id), BASE) \
    GFX_OP(void*, GetNativeBufferPointer, (GfxBuffer* buffer), (buffer), BASE) \
    GFX_OP(void, InsertCustomMarkerCallback, (GfxPluginCallback callback, int eventId, void* data, int size), (callback, eventId, data, size), BASE) \
    GFX_OP(void, IssuePluginEvent, (GfxPluginCallback callback, void* data), (callback, data), BASE) \
    GFX_OP(void, IssuePluginCustomTextureUpdate, (GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params), (callback, params), BASE) \
    GFX_OP(void, RunPluginCallbacks, (int eventId), (eventId), BASE) \
    GFX_OP(void, InvokePluginCallback, (GfxPluginEventCallback callback, int eventId), (callback, eventId), BASE) \
    GFX_OP(ComputeBufferID, CreateComputeBufferID, (), (), BASE) \
    GFX_OP(void, FreeComputeBufferID, (ComputeBufferID id), (id), BASE) \
    /* Compute buffers, asynchronous read-back, random-write targets and compute programs */ \
    GFX_OP(void, UpdateComputeBuffer, (GfxBuffer* buffer, const void* data, size_t size, size_t offset), (buffer, data, size, offset), BASE) \
    GFX_OP(void, GetComputeBufferData, (GfxBuffer* buffer, void* destination, size_t size, size_t offset), (buffer, destination, size, offset), BASE) \
    GFX_OP(void, SetComputeBufferCounterValue, (GfxBuffer* buffer, int value), (buffer, value), BASE) \
    GFX_OP(void, CopyComputeBufferCount, (GfxBuffer* source, GfxBuffer* destination, int destinationOffset), (source, destination, destinationOffset), BASE) \
    GFX_OP(void, CopyBuffer, (GfxBuffer* source, GfxBuffer* destination), (source, destination), BASE) \
    GFX_OP(GfxAsyncReadbackData*, CreateAsyncReadbackData, (), (), BASE) \
    GFX_OP(void, DeleteAsyncReadbackData, (GfxAsyncReadbackData* data), (data), BASE) \
    GFX_OP(void, RequestAsyncReadback, (GfxAsyncReadbackData* data, const AsyncReadbackRequest& request), (data, request), BASE) \
    GFX_OP(void, UpdateAsyncReadbackData, (GfxAsyncReadbackData* data, bool wait), (data, wait), BASE) \
    GFX_OP(void, SetRandomWriteTargetTexture, (int index, TextureID id), (index, id), BASE) \
    GFX_OP(void, SetRandomWriteTargetBuffer, (int index, ComputeBufferID id), (index, id), BASE) \
    GFX_OP(void, ClearRandomWriteTargets, (), (), BASE) \
    GFX_OP(bool, HasRandomWriteTargets, (), (), BASE) \
    GFX_OP(ComputeProgramHandle, CreateComputeProgram, (const uint8_t* code, size_t size, const char* name), (code, size, name), BASE) \
    GFX_OP(void, DestroyComputeProgram, (ComputeProgramHandle& program), (program), BASE) \
    GFX_OP(void, ResolveComputeProgramResources, (ComputeProgramHandle program, const ComputeKernelRecord* kernel, ComputeResources* resources, ComputeBindings* bindings, bool preprocess), (program, kernel, resources, bindings, preprocess), BASE) \
    GFX_OP(void, CreateComputeConstantBuffers, (int count, const int* sizes, ConstantBufferHandle* out), (count, sizes, out), BASE) \
    GFX_OP(void, DestroyComputeConstantBuffers, (int count, ConstantBufferHandle* handles), (count, handles), BASE) \
    GFX_OP(void, SetComputeUniform, (ComputeProgramHandle program, const ComputeUniformInfo* uniform, int sizeBytes, const void* data), (program, uniform, sizeBytes, data), BASE) \
    GFX_OP(void, UpdateComputeConstantBuffers, (int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes, const int* offsets, const int* bindPoints), (count, handles, dirtyMask, data, sizes, offsets, bindPoints), BASE) \
    GFX_OP(void, UpdateComputeResources, (const ComputeResourceBindings& bindings), (bindings), BASE) \
    GFX_OP(void, SetComputeProgram, (ComputeProgramHandle program), (program), BASE) \
    GFX_OP(void, DispatchCompute, (ComputeProgramHandle program, int x, int y, int z), (program, x, y, z), BASE) \
    GFX_OP(void, DispatchComputeIndirect, (ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset), (program, argsBuffer, argsOffset), BASE) \
    GFX_OP(void, SetQueryEventTag, (int tag), (tag), BASE) \
    /* Procedural draws and loading screen */ \
    GFX_OP(void, DrawProcedural, (int topology, int vertexCount, int instanceCount), (topology, vertexCount, instanceCount), BASE) \
    GFX_OP(void, DrawProceduralIndirect, (int topology, ComputeBufferID argsBuffer, int argsOffset), (topology, argsBuffer, argsOffset), BASE) \
    GFX_OP(void, DrawProceduralIndexed, (int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int baseVertex), (topology, indexBuffer, indexCount, instanceCount, baseVertex), BASE) \
    GFX_OP(void, DrawProceduralIndexedIndirect, (int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset), (topology, indexBuffer, argsBuffer, argsOffset), BASE) \
    GFX_OP(void, ClearBackBufferForLoading, (bool clear), (clear), BASE) \
    GFX_OP(void, RestoreBackBufferAfterLoading, (int value), (value), BASE) \
    /* Single-pass stereo, state save and restore, asynchronous commands and queries */ \
    GFX_OP(void, SetSinglePassStereo, (int mode), (mode), BASE) \
    GFX_OP(void, SetStereoActiveEye, (int eye, int value), (eye, value), BASE) \
    GFX_OP(bool, CanUseRenderPasses, (), (), BASE) \
    GFX_OP(int, GetGraphicsJobsMode, (), (), BASE) \
    GFX_OP(void*, GetNativeCommandEncoder, (), (), BASE) \
    GFX_OP(bool, AcquireBackBuffer, (int value), (value), BASE) \
    GFX_OP(void, ProcessAsyncUploads, (int timeSliceMs, const AsyncUploadSettings* settings), (timeSliceMs, settings), BASE) \
    GFX_OP(void, WaitForAsyncUpload, (AsyncUploadRequest* request, void* data, const AsyncUploadSettings* settings), (request, data, settings), BASE) \
    GFX_OP(void, SaveDeviceState, (GfxDeviceState& out), (out), BASE) \
    GFX_OP(void, RestoreDeviceState, (const GfxDeviceState& state), (state), BASE) \
    GFX_OP(void, CopyStateFrom, (GfxDevice& other), (other), BASE) \
    GFX_OP(void, SetRealGfxDeviceThreadOwnership, (uint64_t thread), (thread), BASE) \
    GFX_OP(void, ExecuteAsync, (int count, GfxAsyncCommandFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches, const GfxDeviceAsyncCommand::Arg* argument, const JobFence& dependsOn), (count, function, scratches, argument, dependsOn), BASE) \
    GFX_OP(GraphicsJobsSyncPoint, GetDefaultGraphicsJobsSyncPoint, (), (), BASE) \
    GFX_OP(RenderSurfaceBase*, AllocAliasSurface, (), (), BASE) \
    GFX_OP(void, InitAliasSurface, (RenderSurfaceBase** out, RenderSurfaceBase* source, int value), (out, source, value), BASE) \
    GFX_OP(void, FreeAliasSurface, (RenderSurfaceBase** surface), (surface), BASE) \
    GFX_OP(void, BeginQuery, (void* query, int kind), (query, kind), BASE) \
    GFX_OP(void, EndQuery, (void* query, int kind), (query, kind), BASE) \
    GFX_OP(void, ExecuteFrameCallbacks, (), (), BASE) \
    GFX_OP(void, SetRenderTargetsImpl, (const GfxRenderTargetSetup& setup), (setup), PURE) \
    GFX_OP(bool, IsQueryResultReady, (void* query), (query), BASE) \
    GFX_OP(void, ReleaseQuery, (void* query), (query), BASE) \
    /* Render passes (platform part) */ \
    GFX_OP(void, BeginRenderPassImpl, (const RenderPassSetup& setup), (setup), BASE) \
    GFX_OP(void, NextSubPassImpl, (), (), BASE) \
    GFX_OP(void, EndRenderPassImpl, (), (), BASE) \
    /* GPU fences between queues: none of our back ends has them, inserts and waits do nothing */ \
    GFX_OP(void, InsertGPUFence, (GpuFence* fence, int stage), (fence, stage), BASE) \
    GFX_OP(void, WaitOnGPUFence, (GpuFence* fence, int stage), (fence, stage), BASE) \
    GFX_OP(bool, HasGPUFencePassed, (void* deviceFence), (deviceFence), BASE) \
    GFX_OP(void, ReleaseGPUFence, (void* deviceFence), (deviceFence), BASE) \
    /* Prepared draw lists: only Metal runs them */ \
    GFX_OP(void, ExecuteDrawList, (const GfxDrawList& list), (list), BASE) \
    /* Stereo operations added after the fixed slots */ \
    GFX_OP(void, SetStereoScissorRects, (const RectInt* rects), (rects), BASE) \
    GFX_OP(void, SetStereoFollowsMatrices, (bool follow), (follow), BASE) \
    GFX_OP(bool, GetStereoFollowsMatrices, (), (), BASE)
