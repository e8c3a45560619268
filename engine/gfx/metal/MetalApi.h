// The part of Metal that the Metal back end calls, under Metal's own class and method names (a
// selector's first part names the method). The host implements it: on Linux the stand-in of
// platform/linux/metal. Objects are reference counted (retain/release); descriptors are plain
// records copied by value.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef uint32_t MTLPixelFormat;
enum : MTLPixelFormat
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
    MTLPixelFormatBGR10_XR = 554,
    MTLPixelFormatBGR10_XR_sRGB = 555,
};

enum MTLTextureType : uint32_t
{
    MTLTextureType1D = 0,
    MTLTextureType1DArray = 1,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    MTLTextureType3D = 7,
};

enum MTLStorageMode : uint32_t
{
    MTLStorageModeShared = 0,
    MTLStorageModeManaged = 1,
    MTLStorageModePrivate = 2,
    MTLStorageModeMemoryless = 3,
};

enum : uint64_t
{
    MTLTextureUsageShaderRead = 1,
    MTLTextureUsageShaderWrite = 2,
    MTLTextureUsageRenderTarget = 4,
    MTLTextureUsagePixelFormatView = 0x10,
};

enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
    MTLStoreActionStoreAndMultisampleResolve = 3,
    MTLStoreActionUnknown = 4,
};

enum MTLCommandBufferStatus : uint32_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

// The feature sets the back end asks about.
enum MTLFeatureSet : uint32_t
{
    MTLFeatureSet_iOS_GPUFamily2_v1 = 1,
    MTLFeatureSet_iOS_GPUFamily3_v1 = 4,
    MTLFeatureSet_iOS_GPUFamily1_v3 = 5,
    MTLFeatureSet_iOS_GPUFamily3_v2 = 7,
};

enum MTLSamplerMinMagFilter : uint32_t { MTLSamplerMinMagFilterNearest = 0, MTLSamplerMinMagFilterLinear = 1 };
enum MTLSamplerMipFilter : uint32_t { MTLSamplerMipFilterNotMipmapped = 0, MTLSamplerMipFilterNearest = 1, MTLSamplerMipFilterLinear = 2 };
enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
};

struct MTLOrigin { uint64_t x = 0, y = 0, z = 0; };
struct MTLSize { uint64_t width = 0, height = 0, depth = 0; };
struct MTLRegion { MTLOrigin origin; MTLSize size; };
struct NSRange { uint64_t location = 0, length = 0; };
struct MTLViewport { double originX, originY, width, height, znear, zfar; };
struct MTLScissorRect { uint64_t x, y, width, height; };
struct MTLClearColor { double red = 0, green = 0, blue = 0, alpha = 1; };

class MTLObject
{
public:
    MTLObject() = default;
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;
    void retain() { m_RetainCount.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int retainCount() const { return m_RetainCount.load(std::memory_order_relaxed); }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

protected:
    virtual ~MTLObject() = default;

private:
    std::atomic<int> m_RetainCount{1};
    std::string m_Label;
};

// NSError's description texts.
class NSError : public MTLObject
{
public:
    std::string localizedDescription;
    std::string localizedFailureReason;
};

enum MTLPurgeableState : uint32_t
{
    MTLPurgeableStateKeepCurrent = 1,
    MTLPurgeableStateNonVolatile = 2,
    MTLPurgeableStateVolatile = 3,
    MTLPurgeableStateEmpty = 4,
};

class MTLTexture;
class MTLTextureDescriptor
{
public:
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    uint64_t width = 1, height = 1, depth = 1;
    uint64_t mipmapLevelCount = 1;
    uint64_t sampleCount = 1;
    uint64_t arrayLength = 1;
    uint64_t resourceOptions = 0;
    MTLStorageMode storageMode = MTLStorageModeShared;
    uint64_t usage = MTLTextureUsageShaderRead;
    bool framebufferOnly = false;

    static MTLTextureDescriptor texture2DDescriptorWithPixelFormat(MTLPixelFormat format, uint64_t width, uint64_t height, bool mipmapped);
};

class MTLTexture : public MTLObject
{
public:
    virtual MTLTextureType textureType() const = 0;
    virtual MTLPixelFormat pixelFormat() const = 0;
    virtual uint64_t width() const = 0;
    virtual uint64_t height() const = 0;
    virtual uint64_t depth() const = 0;
    virtual uint64_t mipmapLevelCount() const = 0;
    virtual uint64_t arrayLength() const = 0;
    virtual uint64_t sampleCount() const = 0;
    virtual MTLStorageMode storageMode() const = 0;
    virtual uint64_t usage() const = 0;
    virtual bool framebufferOnly() const = 0;
    virtual void replaceRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const void* bytes, uint64_t bytesPerRow,
                               uint64_t bytesPerImage) = 0;
    virtual void getBytes(void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage, const MTLRegion& region, uint64_t level,
                          uint64_t slice) = 0;
    // A view sharing this texture's storage; retained (+1).
    virtual MTLTexture* newTextureView(MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices) = 0;
    // newTextureViewWithPixelFormat: the whole texture in another format; retained (+1).
    virtual MTLTexture* newTextureView(MTLPixelFormat format) = 0;
    // Answers the state before the call; KeepCurrent only asks.
    virtual MTLPurgeableState setPurgeableState(MTLPurgeableState state) = 0;
};

class MTLHeap;
class MTLBuffer : public MTLObject
{
public:
    // Null for private storage.
    virtual void* contents() = 0;
    virtual uint64_t length() const = 0;
    virtual MTLStorageMode storageMode() const = 0;
    // The heap the buffer was taken from; null for a buffer of the device.
    virtual MTLHeap* heap() const = 0;
    // Heap buffers only: its memory may be given to later heap buffers.
    virtual void makeAliasable() = 0;
    virtual bool isAliasable() const = 0;
};

enum : uint64_t
{
    MTLResourceCPUCacheModeWriteCombined = 1,
    MTLResourceStorageModePrivate = 32,
};

struct MTLSizeAndAlign { uint64_t size = 0, align = 0; };

class MTLSamplerDescriptor
{
public:
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    uint64_t maxAnisotropy = 1;
    std::string label;
};

class MTLSamplerState : public MTLObject
{
public:
    virtual const MTLSamplerDescriptor& descriptor() const = 0;
};

enum MTLFunctionType : uint32_t
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

enum MTLPatchType : uint32_t
{
    MTLPatchTypeNone = 0,
    MTLPatchTypeTriangle = 1,
    MTLPatchTypeQuad = 2,
};

// A stage input or vertex attribute of a function; attributeType is an MTLDataType number
// (3 float .. 6 float4, 16 half .. 19 half4, 29 int .. 52 uchar4).
struct MTLAttribute
{
    uint32_t attributeIndex = 0;
    uint32_t attributeType = 0;
    bool isPatchData = false;
    bool isPatchControlPointData = false;
};

class MTLFunction : public MTLObject
{
public:
    virtual const std::string& name() const = 0;
    virtual MTLFunctionType functionType() const = 0;
    virtual MTLPatchType patchType() const = 0;
    // 0 when the function is no post-tessellation vertex function or names no count.
    virtual int64_t patchControlPointCount() const = 0;
    // The [[attribute(n)]] members of the function's [[stage_in]] structure; on a post-tessellation
    // vertex function the members of its patch_control_point<...> are control-point data and the
    // other ones patch data.
    virtual const std::vector<MTLAttribute>& stageInputAttributes() const = 0;
    // A vertex function's inputs (the same members).
    virtual const std::vector<MTLAttribute>& vertexAttributes() const = 0;
};

struct MTLCompileOptions
{
    bool fastMathEnabled = true;
};

class MTLLibrary : public MTLObject
{
public:
    virtual std::vector<std::string> functionNames() const = 0;
    // Retained (+1); null when the library has no function of that name.
    virtual MTLFunction* newFunctionWithName(const std::string& name) = 0;
};

enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t rgbBlendOperation = MTLBlendOperationAdd, alphaBlendOperation = MTLBlendOperationAdd;
    uint32_t sourceRGBBlendFactor = 1, sourceAlphaBlendFactor = 1;             // one
    uint32_t destinationRGBBlendFactor = 0, destinationAlphaBlendFactor = 0;   // zero
    uint32_t writeMask = 15;
};

enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
    MTLVertexStepFunctionPerInstance = 2,
    MTLVertexStepFunctionPerPatch = 3,
    MTLVertexStepFunctionPerPatchControlPoint = 4,
};

enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatChar2 = 4,
    MTLVertexFormatChar3 = 5,
    MTLVertexFormatChar4 = 6,
    MTLVertexFormatUChar2Normalized = 7,
    MTLVertexFormatUChar3Normalized = 8,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatChar2Normalized = 10,
    MTLVertexFormatChar3Normalized = 11,
    MTLVertexFormatChar4Normalized = 12,
    MTLVertexFormatUShort2 = 13,
    MTLVertexFormatUShort3 = 14,
    MTLVertexFormatUShort4 = 15,
    MTLVertexFormatShort2 = 16,
    MTLVertexFormatShort3 = 17,
    MTLVertexFormatShort4 = 18,
    MTLVertexFormatUShort2Normalized = 19,
    MTLVertexFormatUShort3Normalized = 20,
    MTLVertexFormatUShort4Normalized = 21,
    MTLVertexFormatShort2Normalized = 22,
    MTLVertexFormatShort3Normalized = 23,
    MTLVertexFormatShort4Normalized = 24,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
    MTLVertexFormatInt = 32,
    MTLVertexFormatInt2 = 33,
    MTLVertexFormatInt3 = 34,
    MTLVertexFormatInt4 = 35,
    MTLVertexFormatUInt = 36,
    MTLVertexFormatUInt2 = 37,
    MTLVertexFormatUInt3 = 38,
    MTLVertexFormatUInt4 = 39,
    MTLVertexFormatHalf = 53,
};

// format invalid: the attribute is not set; stride 0: the layout is not set.
struct MTLVertexAttributeDescriptor
{
    MTLVertexFormat format = MTLVertexFormatInvalid;
    uint64_t offset = 0;
    uint64_t bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor
{
    uint64_t stride = 0;
    uint32_t stepFunction = MTLVertexStepFunctionPerVertex;
    uint64_t stepRate = 1;
};
struct MTLVertexDescriptor
{
    MTLVertexAttributeDescriptor attributes[31];
    MTLVertexBufferLayoutDescriptor layouts[31];
};

// How a compute kernel's [[stage_in]] reads buffers: per thread position, or one constant value.
enum MTLStepFunction : uint32_t
{
    MTLStepFunctionConstant = 0,
    MTLStepFunctionThreadPositionInGridX = 5,
    MTLStepFunctionThreadPositionInGridXIndexed = 7,
};
enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};
enum MTLCullMode : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
enum MTLIndexType : uint32_t
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};
enum MTLWinding : uint32_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};
enum MTLDepthClipMode : uint32_t
{
    MTLDepthClipModeClip = 0,
    MTLDepthClipModeClamp = 1,
};
enum MTLTriangleFillMode : uint32_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};
// format 0 (invalid): the attribute is not set; stride 0: the layout is not set.
struct MTLAttributeDescriptor
{
    uint32_t format = 0;
    uint64_t offset = 0;
    uint64_t bufferIndex = 0;
};
struct MTLBufferLayoutDescriptor
{
    uint64_t stride = 0;
    uint32_t stepFunction = MTLStepFunctionThreadPositionInGridX;
    uint64_t stepRate = 1;
};
struct MTLStageInputOutputDescriptor
{
    MTLAttributeDescriptor attributes[31];
    MTLBufferLayoutDescriptor layouts[31];
    MTLIndexType indexType = MTLIndexTypeUInt32;
    uint64_t indexBufferIndex = 0;
};
// Names the kernel without holding it.
struct MTLComputePipelineDescriptor
{
    MTLFunction* computeFunction = nullptr;
    std::string label;
    bool hasStageInputDescriptor = false;
    MTLStageInputOutputDescriptor stageInputDescriptor;
};

// Names the functions without holding them.
struct MTLRenderPipelineDescriptor
{
    MTLFunction* vertexFunction = nullptr;
    MTLFunction* fragmentFunction = nullptr;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[8];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    uint64_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    MTLVertexDescriptor vertexDescriptor;
    uint32_t tessellationPartitionMode = 0;
    uint64_t maxTessellationFactor = 16;
    bool tessellationFactorScaleEnabled = false;
    uint32_t tessellationFactorFormat = 0;
    uint32_t tessellationControlPointIndexType = 0;
    uint32_t tessellationFactorStepFunction = 0;
    uint32_t tessellationOutputWindingOrder = 0;
    std::string label;
};

class MTLRenderPipelineState : public MTLObject
{
public:
    // What it was made from (the stand-in's record; the functions are held by the state).
    MTLRenderPipelineDescriptor descriptor;
    // Formats and sample count the pipeline was built for; draws check them against the pass.
    MTLPixelFormat colorPixelFormats[8] = {};
    MTLPixelFormat depthPixelFormat = MTLPixelFormatInvalid;
    uint64_t sampleCount = 1;
};

enum MTLCompareFunction : uint32_t
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};
enum MTLStencilOperation : uint32_t
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};

struct MTLStencilDescriptor
{
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    uint32_t readMask = 0xFF, writeMask = 0xFF;
};

struct MTLDepthStencilDescriptor
{
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // Metal's nil faces: no stencil test on that face.
    bool hasFrontFaceStencil = false, hasBackFaceStencil = false;
    MTLStencilDescriptor frontFaceStencil, backFaceStencil;
    std::string label;
};

class MTLDepthStencilState : public MTLObject
{
public:
    virtual const MTLDepthStencilDescriptor& descriptor() const = 0;
};

struct MTLHeapDescriptor
{
    uint64_t size = 0;
    MTLStorageMode storageMode = MTLStorageModePrivate;
};

class MTLHeap : public MTLObject
{
public:
    virtual uint64_t size() const = 0;
    virtual uint64_t usedSize() const = 0;
    // Answers the state before the call.
    virtual MTLPurgeableState setPurgeableState(MTLPurgeableState state) = 0;
    // Retained (+1); null when the heap has no room left.
    virtual MTLBuffer* newBufferWithLength(uint64_t length, uint64_t options) = 0;
};

struct MTLRenderPassAttachmentDescriptor
{
    MTLTexture* texture = nullptr;         // strong
    uint64_t level = 0, slice = 0, depthPlane = 0;
    MTLTexture* resolveTexture = nullptr;  // strong
    uint64_t resolveLevel = 0, resolveSlice = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
};

struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};

struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};

struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};

// Holds a reference to every texture it names.
class MTLRenderPassDescriptor
{
public:
    MTLRenderPassDescriptor() = default;
    MTLRenderPassDescriptor(const MTLRenderPassDescriptor& other);
    MTLRenderPassDescriptor& operator=(const MTLRenderPassDescriptor& other);
    ~MTLRenderPassDescriptor();
    void setColorAttachment(int index, const MTLRenderPassColorAttachmentDescriptor& attachment);
    void setDepthAttachment(const MTLRenderPassDepthAttachmentDescriptor& attachment);
    void setStencilAttachment(const MTLRenderPassStencilAttachmentDescriptor& attachment);

    MTLRenderPassColorAttachmentDescriptor colorAttachments[8];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;

private:
    void RetainAll();
    void ReleaseAll();
};

class MTLCommandEncoder : public MTLObject
{
public:
    virtual void endEncoding() = 0;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    virtual void setViewport(const MTLViewport& viewport) = 0;
    virtual void setScissorRect(const MTLScissorRect& rect) = 0;
    virtual void setRenderPipelineState(MTLRenderPipelineState* state) = 0;
    virtual void setVertexTexture(MTLTexture* texture, uint64_t index) = 0;
    virtual void setVertexTextures(MTLTexture* const* textures, NSRange range) = 0;
    virtual void setFragmentTexture(MTLTexture* texture, uint64_t index) = 0;
    virtual void setFragmentTextures(MTLTexture* const* textures, NSRange range) = 0;
    virtual void setVertexSamplerState(MTLSamplerState* sampler, uint64_t index) = 0;
    virtual void setVertexSamplerStates(MTLSamplerState* const* samplers, NSRange range) = 0;
    virtual void setFragmentSamplerState(MTLSamplerState* sampler, uint64_t index) = 0;
    virtual void setFragmentSamplerStates(MTLSamplerState* const* samplers, NSRange range) = 0;
    virtual void drawPrimitives(MTLPrimitiveType primitiveType, uint64_t vertexStart, uint64_t vertexCount) = 0;
    virtual void drawIndexedPrimitives(MTLPrimitiveType primitiveType, uint64_t indexCount, MTLIndexType indexType, MTLBuffer* indexBuffer,
                                       uint64_t indexBufferOffset) = 0;
    virtual void drawPrimitives(MTLPrimitiveType primitiveType, uint64_t vertexStart, uint64_t vertexCount, uint64_t instanceCount) = 0;
    // Arguments read by the GPU: {vertex count, instance count, first vertex, base instance} and
    // {index count, instance count, first index, base vertex, base instance}.
    virtual void drawPrimitives(MTLPrimitiveType primitiveType, MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset) = 0;
    virtual void drawIndexedPrimitives(MTLPrimitiveType primitiveType, MTLIndexType indexType, MTLBuffer* indexBuffer, uint64_t indexBufferOffset,
                                       MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset) = 0;
    virtual void setTessellationFactorBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t instanceStride) = 0;
    virtual void setTessellationFactorScale(float scale) = 0;
    virtual void drawPatches(uint64_t controlPoints, uint64_t patchStart, uint64_t patchCount, MTLBuffer* patchIndexBuffer,
                             uint64_t patchIndexBufferOffset, uint64_t instanceCount, uint64_t baseInstance) = 0;
    virtual void drawIndexedPrimitives(MTLPrimitiveType primitiveType, uint64_t indexCount, MTLIndexType indexType, MTLBuffer* indexBuffer,
                                       uint64_t indexBufferOffset, uint64_t instanceCount) = 0;
    virtual void setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index) = 0;
    virtual void setVertexBuffers(MTLBuffer* const* buffers, const uint64_t* offsets, NSRange range) = 0;
    virtual void setVertexBufferOffset(uint64_t offset, uint64_t index) = 0;
    virtual void setFragmentBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index) = 0;
    virtual void setFragmentBuffers(MTLBuffer* const* buffers, const uint64_t* offsets, NSRange range) = 0;
    virtual void setFragmentBufferOffset(uint64_t offset, uint64_t index) = 0;
    virtual void setDepthStencilState(MTLDepthStencilState* state) = 0;
    virtual void setStencilReferenceValue(uint32_t value) = 0;
    virtual void setCullMode(MTLCullMode mode) = 0;
    virtual void setFrontFacingWinding(MTLWinding winding) = 0;
    virtual void setDepthBias(float depthBias, float slopeScale, float clamp) = 0;
    virtual void setDepthClipMode(MTLDepthClipMode mode) = 0;
    virtual void setTriangleFillMode(MTLTriangleFillMode mode) = 0;
    virtual void setColorStoreAction(MTLStoreAction action, uint64_t index) = 0;
    virtual void setDepthStoreAction(MTLStoreAction action) = 0;
    virtual void setStencilStoreAction(MTLStoreAction action) = 0;
};

class MTLComputePipelineState : public MTLObject
{
public:
    virtual uint64_t maxTotalThreadsPerThreadgroup() const = 0;
};

class MTLComputeCommandEncoder : public MTLCommandEncoder
{
public:
    virtual void setComputePipelineState(MTLComputePipelineState* state) = 0;
    virtual void setStageInRegion(const MTLRegion& region) = 0;
    virtual void dispatchThreadgroups(MTLSize threadgroups, MTLSize threadsPerThreadgroup) = 0;
    // The three group counts are read from the buffer when the GPU runs the dispatch.
    virtual void dispatchThreadgroups(MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset, MTLSize threadsPerThreadgroup) = 0;
    virtual void setBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index) = 0;
    virtual void setBuffers(MTLBuffer* const* buffers, const uint64_t* offsets, NSRange range) = 0;
    virtual void setBufferOffset(uint64_t offset, uint64_t index) = 0;
    virtual void setTexture(MTLTexture* texture, uint64_t index) = 0;
    virtual void setTextures(MTLTexture* const* textures, NSRange range) = 0;
    virtual void setSamplerState(MTLSamplerState* sampler, uint64_t index) = 0;
    virtual void setSamplerStates(MTLSamplerState* const* samplers, NSRange range) = 0;
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    virtual void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                                 MTLTexture* destination, uint64_t destinationSlice, uint64_t destinationLevel,
                                 MTLOrigin destinationOrigin) = 0;
    virtual void generateMipmapsForTexture(MTLTexture* texture) = 0;
    virtual void copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination, uint64_t destinationOffset, uint64_t size) = 0;
    // A region of one slice and level into a buffer, rows bytesPerRow and images bytesPerImage apart.
    virtual void copyFromTexture(MTLTexture* source, uint64_t sourceSlice, uint64_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                                 MTLBuffer* destination, uint64_t destinationOffset, uint64_t bytesPerRow, uint64_t bytesPerImage) = 0;
};

class MTLCommandBuffer;
using MTLCommandBufferHandler = std::function<void(MTLCommandBuffer*)>;

class MTLCommandBuffer : public MTLObject
{
public:
    virtual MTLCommandBufferStatus status() const = 0;
    virtual void enqueue() = 0;
    virtual void commit() = 0;
    virtual void waitUntilScheduled() = 0;
    virtual void waitUntilCompleted() = 0;
    virtual void addCompletedHandler(MTLCommandBufferHandler handler) = 0;
    // Seconds of the host clock.
    virtual double GPUStartTime() const = 0;
    virtual double GPUEndTime() const = 0;
    // Encoders are autoreleased: the caller retains what it keeps.
    virtual MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& descriptor) = 0;
    virtual MTLBlitCommandEncoder* blitCommandEncoder() = 0;
    virtual MTLComputeCommandEncoder* computeCommandEncoder() = 0;
};

class MTLCommandQueue : public MTLObject
{
public:
    // Autoreleased.
    virtual MTLCommandBuffer* commandBuffer() = 0;
};

class MTLDevice : public MTLObject
{
public:
    virtual const std::string& name() const = 0;
    virtual bool supportsFeatureSet(MTLFeatureSet featureSet) const = 0;
    virtual bool supportsTextureSampleCount(uint64_t count) const = 0;
    // The new objects are retained (+1); null when Metal refuses the description.
    virtual MTLTexture* newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) = 0;
    virtual MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor) = 0;
    virtual MTLBuffer* newBufferWithLength(uint64_t length, uint64_t options) = 0;
    virtual MTLBuffer* newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options) = 0;
    virtual MTLCommandQueue* newCommandQueue() = 0;
    virtual MTLHeap* newHeapWithDescriptor(const MTLHeapDescriptor& descriptor) = 0;
    // Room a heap needs to hold a buffer of that length.
    virtual MTLSizeAndAlign heapBufferSizeAndAlignWithLength(uint64_t length, uint64_t options) const = 0;
    virtual MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor) = 0;
    // Null with *error set (retained, +1) when the source or the description is refused; a library
    // compiled with warnings comes with *error set too.
    virtual MTLLibrary* newLibraryWithSource(const std::string& source, const MTLCompileOptions& options, NSError** error) = 0;
    virtual MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor, NSError** error) = 0;
    virtual MTLComputePipelineState* newComputePipelineStateWithFunction(MTLFunction* function, NSError** error) = 0;
    virtual MTLComputePipelineState* newComputePipelineStateWithDescriptor(const MTLComputePipelineDescriptor& descriptor, NSError** error) = 0;
    virtual uint64_t maxThreadsPerThreadgroup() const = 0;
};

// protocol_getMethodDescription for a required instance method of a Metal protocol.
bool MetalProtocolHasMethod(const char* protocol, const char* selector);

// A class of the Objective-C runtime; nil (null) stands for a class the system lacks.
typedef const struct objc_class* Class;
// classNamed: sent to the Metal framework bundle the host loaded (HostMetalBundle): the class of
// that name, nil when the running system lacks it or there is no bundle.
Class MetalBundleClassNamed(void* bundle, const char* name);

// Autorelease pools of the calling thread: objects handed to autorelease are released when the
// innermost pool pops (or leak, with a message, when no pool is open).
void* objc_autoreleasePoolPush();
void objc_autoreleasePoolPop(void* pool);
void MetalAutorelease(MTLObject* object);

// A strong reference: retains what it is given (Adopt takes over a +1 reference).
template<class T>
class MetalRef
{
public:
    MetalRef() = default;
    MetalRef(T* object) : m_Object(object) { if (m_Object) m_Object->retain(); }
    MetalRef(const MetalRef& other) : MetalRef(other.m_Object) {}
    MetalRef(MetalRef&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    ~MetalRef() { if (m_Object) m_Object->release(); }
    MetalRef& operator=(const MetalRef& other) { Reset(other.m_Object); return *this; }
    MetalRef& operator=(MetalRef&& other) noexcept
    {
        if (this != &other)
        {
            if (m_Object) m_Object->release();
            m_Object = other.m_Object;
            other.m_Object = nullptr;
        }
        return *this;
    }
    static MetalRef Adopt(T* object)
    {
        MetalRef ref;
        ref.m_Object = object;
        return ref;
    }
    void Reset(T* object = nullptr)
    {
        if (object) object->retain();
        if (m_Object) m_Object->release();
        m_Object = object;
    }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};

// Replaces a retained pointer: retains the new object, releases the old.
template<class T>
void AssignRetained(T*& slot, T* object)
{
    if (object != nullptr)
        object->retain();
    if (slot != nullptr)
        slot->release();
    slot = object;
}
