// The stand-in's object classes, shared by its sources and its tests.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>
#include "engine/gfx/metal/MetalApi.h"
#include "platform/linux/metal/MetalStandIn.h"

namespace metalstandin
{
// Counts the live objects of the stand-in for leak checks.
struct LiveToken
{
    LiveToken();
    ~LiveToken();
};

// Bytes of a block and its size in pixels (1 x 1 for plain formats); 0 bytes for an unknown format.
struct PixelFormatInfo
{
    uint32_t blockBytes;
    uint32_t blockWidth;
    uint32_t blockHeight;
};
PixelFormatInfo GetPixelFormatInfo(MTLPixelFormat format);

// The memory of a texture and of every view of it.
struct TextureStorage
{
    MTLTextureDescriptor desc;
    uint64_t sliceCount = 1;
    std::vector<uint64_t> levelOffsets;   // within one slice
    uint64_t sliceBytes = 0;
    std::vector<uint8_t> bytes;           // empty for memoryless storage

    uint64_t LevelWidth(uint64_t level) const;
    uint64_t LevelHeight(uint64_t level) const;
    uint64_t LevelDepth(uint64_t level) const;
    // Bytes of one row of blocks and of one depth image of a level, samples included.
    uint64_t RowBytes(uint64_t level) const;
    uint64_t ImageBytes(uint64_t level) const;
    uint8_t* Level(uint64_t level, uint64_t slice);
};

class StandInTexture final : public MTLTexture
{
public:
    StandInTexture(std::shared_ptr<TextureStorage> storage, MTLPixelFormat format, MTLTextureType type, uint64_t baseLevel,
                   uint64_t levelCount, uint64_t baseSlice, uint64_t sliceCount);

    MTLTextureType textureType() const override { return m_Type; }
    MTLPixelFormat pixelFormat() const override { return m_Format; }
    uint64_t width() const override { return m_Storage->LevelWidth(m_BaseLevel); }
    uint64_t height() const override { return m_Storage->LevelHeight(m_BaseLevel); }
    uint64_t depth() const override { return m_Storage->LevelDepth(m_BaseLevel); }
    uint64_t mipmapLevelCount() const override { return m_LevelCount; }
    uint64_t arrayLength() const override;
    uint64_t sampleCount() const override { return m_Storage->desc.sampleCount; }
    MTLStorageMode storageMode() const override { return m_Storage->desc.storageMode; }
    uint64_t usage() const override { return m_Storage->desc.usage; }
    bool framebufferOnly() const override { return m_Storage->desc.framebufferOnly; }
    void replaceRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const void* bytes, uint64_t bytesPerRow,
                       uint64_t bytesPerImage) override;
    void getBytes(void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage, const MTLRegion& region, uint64_t level,
                  uint64_t slice) override;
    MTLTexture* newTextureView(MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices) override;
    MTLTexture* newTextureView(MTLPixelFormat format) override;
    MTLPurgeableState setPurgeableState(MTLPurgeableState state) override;

    // GPU-side access (no storage-mode checks): null for memoryless storage or a level or slice
    // outside the texture.
    uint8_t* LevelBytes(uint64_t level, uint64_t slice);
    uint64_t LevelWidth(uint64_t level) const { return m_Storage->LevelWidth(m_BaseLevel + level); }
    uint64_t LevelHeight(uint64_t level) const { return m_Storage->LevelHeight(m_BaseLevel + level); }
    uint64_t LevelDepth(uint64_t level) const { return m_Storage->LevelDepth(m_BaseLevel + level); }
    uint64_t RowBytes(uint64_t level) const { return m_Storage->RowBytes(m_BaseLevel + level); }
    uint64_t ImageBytes(uint64_t level) const { return m_Storage->ImageBytes(m_BaseLevel + level); }
    uint64_t SliceCount() const { return m_SliceCount; }

private:
    // Whether a region of a level and slice lies inside the texture; reports when it does not.
    bool CheckRegion(const char* what, const MTLRegion& region, uint64_t level, uint64_t slice) const;
    bool CheckCPUAccess(const char* what) const;

    LiveToken m_Live;
    std::shared_ptr<TextureStorage> m_Storage;
    MTLPurgeableState m_PurgeableState = MTLPurgeableStateNonVolatile;
    MTLPixelFormat m_Format;
    MTLTextureType m_Type;
    uint64_t m_BaseLevel, m_LevelCount, m_BaseSlice, m_SliceCount;
};

// Encoded work, executed when the command buffer runs.
// A draw of the built-in blit program ("vprog" and "fshader"): an axis-aligned quad given by its
// corners {x, y, u, v} in clip space, sampled bilinearly with clamping from the source into colour
// attachment 0 within the viewport (the whole attachment when none was set).
struct BlitDrawWork
{
    MetalRef<MTLTexture> source;
    float corners[4][4];
    MTLViewport viewport;
    bool hasViewport;
};
// A draw of the built-in clear program ("mtlClearVertexShader"): the first corner's depth and
// colour fill the viewport of colour attachment 0 (unless its write mask is 0), of the depth
// attachment (when the depth state writes) and of the stencil attachment (when the front face
// replaces, with the reference value); compares are taken as passing.
struct ClearDrawWork
{
    float color[4];
    float depth;
    MTLViewport viewport;
    bool hasViewport;
    bool writeColor, writeDepth, writeStencil;
    uint32_t stencil;
};
struct RenderPassWork
{
    MTLRenderPassDescriptor descriptor;
    std::vector<std::variant<BlitDrawWork, ClearDrawWork>> draws;   // rasterised, in order
};
struct CopyWork
{
    MetalRef<MTLTexture> source;
    uint64_t sourceSlice, sourceLevel;
    MTLOrigin sourceOrigin;
    MTLSize size;
    MetalRef<MTLTexture> destination;
    uint64_t destinationSlice, destinationLevel;
    MTLOrigin destinationOrigin;
};
struct MipmapWork
{
    MetalRef<MTLTexture> texture;
};
struct BufferCopyWork
{
    MetalRef<MTLBuffer> source;
    uint64_t sourceOffset;
    MetalRef<MTLBuffer> destination;
    uint64_t destinationOffset;
    uint64_t size;
};
struct TextureToBufferWork
{
    MetalRef<MTLTexture> source;
    uint64_t slice, level;
    MTLOrigin origin;
    MTLSize size;
    MetalRef<MTLBuffer> destination;
    uint64_t offset, bytesPerRow, bytesPerImage;
};
using EncodedWork = std::variant<RenderPassWork, CopyWork, MipmapWork, BufferCopyWork, TextureToBufferWork>;

class StandInCommandBuffer;

// Executes one piece of encoded work on the CPU.
void ExecuteWork(EncodedWork& work);
// Writes the samples of a multisampled level as their average into a single-sample level.
void ResolveSamples(StandInTexture& source, uint64_t sourceLevel, uint64_t sourceSlice, StandInTexture& destination,
                    uint64_t destinationLevel, uint64_t destinationSlice);

class StandInCommandBuffer final : public MTLCommandBuffer
{
public:
    StandInCommandBuffer();
    ~StandInCommandBuffer() override;

    MTLCommandBufferStatus status() const override;
    void enqueue() override;
    void commit() override;
    void waitUntilScheduled() override;
    void waitUntilCompleted() override;
    void addCompletedHandler(MTLCommandBufferHandler handler) override;
    double GPUStartTime() const override { return m_GPUStart; }
    double GPUEndTime() const override { return m_GPUEnd; }
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& descriptor) override;
    MTLBlitCommandEncoder* blitCommandEncoder() override;
    MTLComputeCommandEncoder* computeCommandEncoder() override;

    // Called by the encoders.
    void EncoderEnded(MTLCommandEncoder* encoder);
    void AddWork(EncodedWork work) { m_Work.push_back(std::move(work)); }
    EncodedWork& LastWork() { return m_Work.back(); }
    // Runs the work and the completion handlers; the GPU side of the stand-in calls it.
    void Execute();

private:
    bool BeginEncoder(MTLCommandEncoder* encoder);

    LiveToken m_Live;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
    std::vector<MTLCommandBufferHandler> m_Handlers;
    std::deque<EncodedWork> m_Work;   // stable addresses: an open render encoder edits its pass
    MTLCommandEncoder* m_OpenEncoder = nullptr;
    double m_GPUStart = 0.0;
    double m_GPUEnd = 0.0;
};

// A buffer's bytes as the GPU sees them, whatever its storage mode.
void* StandInBufferBytes(MTLBuffer* buffer);

// Libraries scan their source; null with *error set when it is refused.
MTLLibrary* NewStandInLibrary(const std::string& source, const MTLCompileOptions& options, NSError** error);
void RecordLibraryCompile(const std::string& source, const MTLCompileOptions& options);
MTLRenderPipelineState* NewStandInPipeline(const MTLRenderPipelineDescriptor& descriptor, NSError** error);
MTLComputePipelineState* NewStandInComputePipeline(MTLFunction* function, uint64_t maxThreads, NSError** error);
// Fails when the kernel's [[stage_in]] attributes have no format or their buffers no layout.
MTLComputePipelineState* NewStandInComputePipeline(const MTLComputePipelineDescriptor& descriptor, uint64_t maxThreads, NSError** error);
void RecordComputePipelineDescriptor(const MTLComputePipelineDescriptor& descriptor);

// Adds to the records that MetalStandInEncoderCalls reads.
void LogEncoderCall(const std::string& call);
} // namespace metalstandin
