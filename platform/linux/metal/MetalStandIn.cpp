#include "platform/linux/metal/MetalStandIn.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/metal/HostMetal.h"
#include "platform/linux/metal/MetalStandInGPU.h"
#include "platform/linux/metal/MetalStandInObjects.h"

namespace
{
std::atomic<int> s_LiveObjects{0};
std::mutex s_RecordMutex;
std::vector<std::string> s_EncoderCalls;
std::vector<MTLRenderPassDescriptor> s_PassDescriptors;
std::atomic<bool> s_Validation{true};
std::atomic<bool> s_Recording{false};
std::atomic<int> s_ValidationFailures{0};
std::string s_LastValidationFailure;
int s_LibraryCompiles = 0;
std::string s_LastLibrarySource;
bool s_LastLibraryFastMath = true;

uint64_t MaxU64StandIn(uint64_t a, uint64_t b) { return a > b ? a : b; }

// Private storage keeps bytes too (the GPU side writes them) but shows the CPU no contents.
class StandInBuffer final : public MTLBuffer
{
public:
    StandInBuffer(uint64_t length, uint64_t options, MTLHeap* heap = nullptr) : m_Bytes(length, 0), m_Options(options), m_Heap(heap) {}
    void* contents() override { return storageMode() == MTLStorageModePrivate ? nullptr : m_Bytes.data(); }
    uint64_t length() const override { return m_Bytes.size(); }
    MTLStorageMode storageMode() const override
    {
        return (m_Options & MTLResourceStorageModePrivate) != 0 ? MTLStorageModePrivate : MTLStorageModeShared;
    }
    MTLHeap* heap() const override { return m_Heap.Get(); }
    void makeAliasable() override
    {
        if (m_Heap)
            m_Aliasable = true;
        else
            MetalStandInReportValidationFailure("makeAliasable on a buffer that is not from a heap");
    }
    bool isAliasable() const override { return m_Aliasable; }
    void* Bytes() { return m_Bytes.data(); }

private:
    metalstandin::LiveToken m_Live;
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Options;
    MetalRef<MTLHeap> m_Heap;
    bool m_Aliasable = false;
};

class StandInSampler final : public MTLSamplerState
{
public:
    explicit StandInSampler(const MTLSamplerDescriptor& descriptor) : m_Descriptor(descriptor) {}
    const MTLSamplerDescriptor& descriptor() const override { return m_Descriptor; }

private:
    metalstandin::LiveToken m_Live;
    MTLSamplerDescriptor m_Descriptor;
};

class StandInDepthStencil final : public MTLDepthStencilState
{
public:
    explicit StandInDepthStencil(const MTLDepthStencilDescriptor& descriptor) : m_Descriptor(descriptor) {}
    const MTLDepthStencilDescriptor& descriptor() const override { return m_Descriptor; }

private:
    metalstandin::LiveToken m_Live;
    MTLDepthStencilDescriptor m_Descriptor;
};

// Buffers carved from one allocation; freed memory is not reused (scratch memory lives as long as
// its heap).
class StandInHeap final : public MTLHeap
{
public:
    explicit StandInHeap(uint64_t size) : m_Size(size) {}
    uint64_t size() const override { return m_Size; }
    uint64_t usedSize() const override { return m_Used; }
    MTLPurgeableState setPurgeableState(MTLPurgeableState state) override
    {
        const MTLPurgeableState old = m_Purgeable;
        if (state != MTLPurgeableStateKeepCurrent)
            m_Purgeable = state;
        return old;
    }
    MTLBuffer* newBufferWithLength(uint64_t length, uint64_t options) override
    {
        const uint64_t aligned = (length + 255) / 256 * 256;
        if (length == 0 || aligned > m_Size - m_Used)
            return nullptr;
        m_Used += aligned;
        return new StandInBuffer(length, options, this);
    }

private:
    metalstandin::LiveToken m_Live;
    uint64_t m_Size;
    uint64_t m_Used = 0;
    MTLPurgeableState m_Purgeable = MTLPurgeableStateNonVolatile;
};

class StandInQueue final : public MTLCommandQueue
{
public:
    MTLCommandBuffer* commandBuffer() override
    {
        metalstandin::StandInCommandBuffer* buffer = new metalstandin::StandInCommandBuffer();
        MetalAutorelease(buffer);
        return buffer;
    }

private:
    metalstandin::LiveToken m_Live;
};

class StandInDevice final : public MTLDevice
{
public:
    explicit StandInDevice(const MetalDeviceProfile& profile) : m_Profile(profile) {}
    const std::string& name() const override { return m_Profile.name; }
    bool supportsFeatureSet(MTLFeatureSet featureSet) const override
    {
        return featureSet < 32 && (m_Profile.featureSets & (1u << featureSet)) != 0;
    }
    bool supportsTextureSampleCount(uint64_t count) const override
    {
        return count < 32 && (m_Profile.sampleCounts & (1u << count)) != 0;
    }
    MTLTexture* newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) override;
    MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor) override
    {
        return new StandInSampler(descriptor);
    }
    MTLBuffer* newBufferWithLength(uint64_t length, uint64_t options) override { return new StandInBuffer(length, options); }
    MTLBuffer* newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options) override
    {
        StandInBuffer* buffer = new StandInBuffer(length, options & ~uint64_t(MTLResourceStorageModePrivate));
        if (length != 0)
            std::memcpy(buffer->contents(), bytes, length);
        return buffer;
    }
    MTLCommandQueue* newCommandQueue() override { return new StandInQueue(); }
    MTLHeap* newHeapWithDescriptor(const MTLHeapDescriptor& descriptor) override
    {
        return descriptor.size != 0 ? new StandInHeap(descriptor.size) : nullptr;
    }
    MTLSizeAndAlign heapBufferSizeAndAlignWithLength(uint64_t length, uint64_t) const override
    {
        return {(length + 255) / 256 * 256, 256};
    }
    MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor) override
    {
        return new StandInDepthStencil(descriptor);
    }
    MTLLibrary* newLibraryWithSource(const std::string& source, const MTLCompileOptions& options, NSError** error) override
    {
        return metalstandin::NewStandInLibrary(source, options, error);
    }
    MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor, NSError** error) override
    {
        return metalstandin::NewStandInPipeline(descriptor, error);
    }
    MTLComputePipelineState* newComputePipelineStateWithFunction(MTLFunction* function, NSError** error) override
    {
        return metalstandin::NewStandInComputePipeline(function, m_Profile.maxThreadsPerThreadgroup, error);
    }
    MTLComputePipelineState* newComputePipelineStateWithDescriptor(const MTLComputePipelineDescriptor& descriptor, NSError** error) override
    {
        return metalstandin::NewStandInComputePipeline(descriptor, m_Profile.maxThreadsPerThreadgroup, error);
    }
    uint64_t maxThreadsPerThreadgroup() const override { return m_Profile.maxThreadsPerThreadgroup; }
    const MetalDeviceProfile& Profile() const { return m_Profile; }

private:
    metalstandin::LiveToken m_Live;
    MetalDeviceProfile m_Profile;
};

MTLTexture* StandInDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    const metalstandin::PixelFormatInfo info = metalstandin::GetPixelFormatInfo(descriptor.pixelFormat);
    const bool multisampled = descriptor.textureType == MTLTextureType2DMultisample;
    if (info.blockBytes == 0 || descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0 || descriptor.mipmapLevelCount == 0 ||
        descriptor.arrayLength == 0 || !supportsTextureSampleCount(descriptor.sampleCount) || (descriptor.sampleCount > 1) != multisampled ||
        descriptor.width > 16384 || descriptor.height > 16384 || descriptor.depth > 2048 || descriptor.arrayLength > 2048)
    {
        MetalStandInReportValidationFailure("newTextureWithDescriptor: invalid descriptor");
        return nullptr;
    }
    const uint64_t largest = MaxU64StandIn(MaxU64StandIn(descriptor.width, descriptor.height), descriptor.textureType == MTLTextureType3D ? descriptor.depth : 1);
    uint64_t fullChain = 1;
    while ((largest >> fullChain) != 0)
        ++fullChain;
    if (descriptor.mipmapLevelCount > fullChain || (multisampled && descriptor.mipmapLevelCount != 1))
    {
        MetalStandInReportValidationFailure("newTextureWithDescriptor: too many mipmap levels");
        return nullptr;
    }
    auto storage = std::make_shared<metalstandin::TextureStorage>();
    storage->desc = descriptor;
    if (descriptor.textureType != MTLTextureType3D)
        storage->desc.depth = 1;
    if (descriptor.textureType != MTLTextureType2DArray && descriptor.textureType != MTLTextureType1DArray &&
        descriptor.textureType != MTLTextureTypeCubeArray)
        storage->desc.arrayLength = 1;
    const uint64_t faces = descriptor.textureType == MTLTextureTypeCube || descriptor.textureType == MTLTextureTypeCubeArray ? 6 : 1;
    storage->sliceCount = storage->desc.arrayLength * faces;
    uint64_t offset = 0;
    for (uint64_t level = 0; level < descriptor.mipmapLevelCount; ++level)
    {
        storage->levelOffsets.push_back(offset);
        offset += storage->ImageBytes(level) * storage->LevelDepth(level);
    }
    storage->sliceBytes = offset;
    if (descriptor.storageMode != MTLStorageModeMemoryless)
        storage->bytes.assign(offset * storage->sliceCount, 0);
    return new metalstandin::StandInTexture(storage, descriptor.pixelFormat, descriptor.textureType, 0, descriptor.mipmapLevelCount, 0, storage->sliceCount);
}

struct StandInSystem
{
    StandInDevice* device = nullptr;
    StandInQueue* queue = nullptr;
    StandInQueue* altQueue = nullptr;   // the main display's second queue, for presenting
    MetalRef<MTLTexture> drawables[3];
    int nextDrawable = 0;
    bool drawablesAvailable = true;
    bool configured = false;   // a profile was set (else the first use sets the default one)
};

StandInSystem& System()
{
    static StandInSystem s_System;
    return s_System;
}

// The thread's autorelease pools, innermost last; the first list stands for the thread's
// outermost pool and drains when the thread ends.
struct AutoreleasePools
{
    std::vector<std::vector<MTLObject*>> pools = std::vector<std::vector<MTLObject*>>(1);
    ~AutoreleasePools()
    {
        while (!pools.empty())
        {
            for (MTLObject* object : pools.back())
                object->release();
            pools.pop_back();
        }
    }
};

AutoreleasePools& ThreadPools()
{
    thread_local AutoreleasePools t_Pools;
    return t_Pools;
}
} // namespace

namespace metalstandin
{
LiveToken::LiveToken() { s_LiveObjects.fetch_add(1, std::memory_order_relaxed); }
LiveToken::~LiveToken() { s_LiveObjects.fetch_sub(1, std::memory_order_relaxed); }

PixelFormatInfo GetPixelFormatInfo(MTLPixelFormat format)
{
    switch (format)
    {
    case 1: case 10: case 11: case 253: return {1, 1, 1};
    case 20: case 25: case 30: case 31: case 40: case 41: case 42: return {2, 1, 1};
    case 53: case 55: case 60: case 65: case 70: case 71: case 80: case 81: case 90: case 92: case 93: case 252: case 554: case 555:
        return {4, 1, 1};
    case 103: case 105: case 110: case 113: case 115: case 260: case 552: case 553: return {8, 1, 1};
    case 123: case 125: return {16, 1, 1};
    case 240: return {4, 2, 1};
    case 130: case 131: case 140: case 141: return {8, 4, 4};
    case 132: case 133: case 134: case 135: case 142: case 143: return {16, 4, 4};
    case 160: case 161: case 164: case 165: return {8, 8, 4};
    case 162: case 163: case 166: case 167: return {8, 4, 4};
    case 170: case 172: case 180: case 181: case 182: case 183: return {8, 4, 4};
    case 174: case 176: case 178: case 179: return {16, 4, 4};
    case 186: case 204: return {16, 4, 4};
    case 188: case 206: return {16, 5, 5};
    case 190: case 208: return {16, 6, 6};
    case 194: case 212: return {16, 8, 8};
    case 198: case 216: return {16, 10, 10};
    case 200: case 218: return {16, 12, 12};
    default: return {0, 1, 1};
    }
}

uint64_t TextureStorage::LevelWidth(uint64_t level) const { return MaxU64StandIn(1, desc.width >> level); }
uint64_t TextureStorage::LevelHeight(uint64_t level) const { return MaxU64StandIn(1, desc.height >> level); }
uint64_t TextureStorage::LevelDepth(uint64_t level) const { return MaxU64StandIn(1, desc.depth >> level); }

uint64_t TextureStorage::RowBytes(uint64_t level) const
{
    const PixelFormatInfo info = GetPixelFormatInfo(desc.pixelFormat);
    return (LevelWidth(level) + info.blockWidth - 1) / info.blockWidth * info.blockBytes * desc.sampleCount;
}

uint64_t TextureStorage::ImageBytes(uint64_t level) const
{
    const PixelFormatInfo info = GetPixelFormatInfo(desc.pixelFormat);
    return RowBytes(level) * ((LevelHeight(level) + info.blockHeight - 1) / info.blockHeight);
}

uint8_t* TextureStorage::Level(uint64_t level, uint64_t slice)
{
    if (bytes.empty() || level >= levelOffsets.size() || slice >= sliceCount)
        return nullptr;
    return bytes.data() + slice * sliceBytes + levelOffsets[level];
}

StandInTexture::StandInTexture(std::shared_ptr<TextureStorage> storage, MTLPixelFormat format, MTLTextureType type, uint64_t baseLevel,
                               uint64_t levelCount, uint64_t baseSlice, uint64_t sliceCount)
    : m_Storage(std::move(storage)), m_Format(format), m_Type(type), m_BaseLevel(baseLevel), m_LevelCount(levelCount),
      m_BaseSlice(baseSlice), m_SliceCount(sliceCount)
{
}

MTLPurgeableState StandInTexture::setPurgeableState(MTLPurgeableState state)
{
    // Contents are kept whatever the state: nothing reclaims memory here, and a discarded texture's
    // bytes are undefined anyway.
    const MTLPurgeableState previous = m_PurgeableState;
    if (state != MTLPurgeableStateKeepCurrent)
        m_PurgeableState = state;
    return previous;
}

uint64_t StandInTexture::arrayLength() const
{
    if (m_Type == MTLTextureTypeCube || m_Type == MTLTextureTypeCubeArray)
        return m_SliceCount / 6;
    return m_Type == MTLTextureType2DArray || m_Type == MTLTextureType1DArray ? m_SliceCount : 1;
}

uint8_t* StandInTexture::LevelBytes(uint64_t level, uint64_t slice)
{
    if (level >= m_LevelCount || slice >= m_SliceCount)
        return nullptr;
    return m_Storage->Level(m_BaseLevel + level, m_BaseSlice + slice);
}

bool StandInTexture::CheckRegion(const char* what, const MTLRegion& region, uint64_t level, uint64_t slice) const
{
    const bool inside = level < m_LevelCount && slice < m_SliceCount && region.size.width != 0 && region.size.height != 0 &&
                        region.size.depth != 0 && region.origin.x <= LevelWidth(level) &&
                        region.size.width <= LevelWidth(level) - region.origin.x && region.origin.y <= LevelHeight(level) &&
                        region.size.height <= LevelHeight(level) - region.origin.y && region.origin.z <= LevelDepth(level) &&
                        region.size.depth <= LevelDepth(level) - region.origin.z;
    if (!inside)
        MetalStandInReportValidationFailure(std::string(what) + ": region outside the texture");
    return inside;
}

bool StandInTexture::CheckCPUAccess(const char* what) const
{
    if (storageMode() == MTLStorageModePrivate || storageMode() == MTLStorageModeMemoryless)
    {
        MetalStandInReportValidationFailure(std::string(what) + ": no CPU access to private or memoryless storage");
        return false;
    }
    if (sampleCount() > 1)
    {
        MetalStandInReportValidationFailure(std::string(what) + ": no CPU access to a multisampled texture");
        return false;
    }
    return true;
}

void StandInTexture::replaceRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const void* bytes, uint64_t bytesPerRow,
                                   uint64_t bytesPerImage)
{
    if (!CheckCPUAccess("replaceRegion") || !CheckRegion("replaceRegion", region, level, slice) || bytes == nullptr)
        return;
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    const uint64_t blockX = region.origin.x / info.blockWidth, blockY = region.origin.y / info.blockHeight;
    const uint64_t rowCopy = (region.size.width + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    const uint64_t rows = (region.size.height + info.blockHeight - 1) / info.blockHeight;
    // PVRTC rows are passed as 0; every other format needs at least one row of blocks.
    const bool pvrtc = m_Format >= 160 && m_Format <= 167;
    if (pvrtc ? bytesPerRow != 0 : bytesPerRow < rowCopy)
    {
        MetalStandInReportValidationFailure("replaceRegion: bytesPerRow does not fit the pixel format");
        return;
    }
    if (bytesPerRow == 0)
        bytesPerRow = rowCopy;
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * rows;
    uint8_t* level0 = LevelBytes(level, slice);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    for (uint64_t z = 0; z < region.size.depth; ++z)
    {
        uint8_t* image = level0 + (region.origin.z + z) * ImageBytes(level);
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(image + (blockY + row) * RowBytes(level) + blockX * info.blockBytes, source + z * bytesPerImage + row * bytesPerRow, rowCopy);
    }
}

void StandInTexture::getBytes(void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage, const MTLRegion& region, uint64_t level,
                              uint64_t slice)
{
    if (framebufferOnly())
    {
        MetalStandInReportValidationFailure("getBytes: the texture is framebuffer-only");
        return;
    }
    if (!CheckCPUAccess("getBytes") || !CheckRegion("getBytes", region, level, slice) || bytes == nullptr)
        return;
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    const uint64_t blockX = region.origin.x / info.blockWidth, blockY = region.origin.y / info.blockHeight;
    const uint64_t rowCopy = (region.size.width + info.blockWidth - 1) / info.blockWidth * info.blockBytes;
    const uint64_t rows = (region.size.height + info.blockHeight - 1) / info.blockHeight;
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * rows;
    const uint8_t* level0 = LevelBytes(level, slice);
    uint8_t* destination = static_cast<uint8_t*>(bytes);
    for (uint64_t z = 0; z < region.size.depth; ++z)
    {
        const uint8_t* image = level0 + (region.origin.z + z) * ImageBytes(level);
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(destination + z * bytesPerImage + row * bytesPerRow, image + (blockY + row) * RowBytes(level) + blockX * info.blockBytes, rowCopy);
    }
}

MTLTexture* StandInTexture::newTextureView(MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices)
{
    // Systems without the method are told apart by their profile.
    if (!MetalProtocolHasMethod("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:"))
    {
        MetalStandInReportValidationFailure("newTextureViewWithPixelFormat:textureType:levels:slices: is not on this system");
        return nullptr;
    }
    if (levels.length == 0 || levels.location >= m_LevelCount || levels.length > m_LevelCount - levels.location || slices.length == 0 ||
        slices.location >= m_SliceCount || slices.length > m_SliceCount - slices.location ||
        GetPixelFormatInfo(format).blockBytes != GetPixelFormatInfo(m_Format).blockBytes)
    {
        MetalStandInReportValidationFailure("newTextureViewWithPixelFormat: levels, slices or format outside the texture");
        return nullptr;
    }
    return new StandInTexture(m_Storage, format, type, m_BaseLevel + levels.location, levels.length, m_BaseSlice + slices.location, slices.length);
}

MTLTexture* StandInTexture::newTextureView(MTLPixelFormat format)
{
    if (GetPixelFormatInfo(format).blockBytes != GetPixelFormatInfo(m_Format).blockBytes)
    {
        MetalStandInReportValidationFailure("newTextureViewWithPixelFormat: format outside the texture");
        return nullptr;
    }
    return new StandInTexture(m_Storage, format, m_Type, m_BaseLevel, m_LevelCount, m_BaseSlice, m_SliceCount);
}

void* StandInBufferBytes(MTLBuffer* buffer)
{
    return static_cast<StandInBuffer*>(buffer)->Bytes();
}

void LogEncoderCall(const std::string& call)
{
    if (!s_Recording.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_EncoderCalls.push_back(call);
}

void RecordLibraryCompile(const std::string& source, const MTLCompileOptions& options)
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    ++s_LibraryCompiles;
    s_LastLibrarySource = source;
    s_LastLibraryFastMath = options.fastMathEnabled;
}

void RecordPassDescriptor(const MTLRenderPassDescriptor& descriptor)
{
    if (!s_Recording.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_PassDescriptors.push_back(descriptor);
}
} // namespace metalstandin

MetalDeviceProfile MetalStandInProfile(const std::string& chip)
{
    MetalDeviceProfile profile;
    if (chip == "A7")
    {
        profile.name = "Apple A7 GPU";
        profile.featureSets = 0;
        profile.osVersion = 80000;
        profile.sampleCounts = (1u << 1) | (1u << 4);
        profile.protocolMethods.clear();
    }
    else if (chip == "A9")
    {
        profile.name = "Apple A9 GPU";
        profile.featureSets = (1u << 1) | (1u << 4) | (1u << 5);
        profile.osVersion = 90300;
    }
    return profile;
}

MetalDeviceProfile MetalStandInProfileForHost()
{
    const std::string model = HostDeviceModel();
    MetalDeviceProfile profile = MetalStandInProfile(model.rfind("iPhone8,", 0) == 0 ? "A9" : "A11");
    int major = 0, minor = 0, patch = 0;
    if (std::sscanf(HostSystemVersion(), "%d.%d.%d", &major, &minor, &patch) >= 1)
        profile.osVersion = major * 10000 + minor * 100 + patch;
    const char* device = std::getenv("REDER_METAL_DEVICE");
    profile.hasDevice = device == nullptr || std::strcmp(device, "none") != 0;
    return profile;
}

void MetalStandInSetProfile(const MetalDeviceProfile& profile)
{
    StandInSystem& system = System();
    MetalStandInSetGPUMode(MetalGPUMode::Immediate);
    for (MetalRef<MTLTexture>& drawable : system.drawables)
        drawable.Reset();
    system.nextDrawable = 0;
    system.drawablesAvailable = true;
    if (system.queue != nullptr)
        system.queue->release();
    if (system.altQueue != nullptr)
        system.altQueue->release();
    if (system.device != nullptr)
        system.device->release();
    system.configured = true;
    system.device = profile.hasDevice ? new StandInDevice(profile) : nullptr;
    system.queue = profile.hasDevice ? new StandInQueue() : nullptr;
    system.altQueue = profile.hasDevice ? new StandInQueue() : nullptr;
    s_ValidationFailures = 0;
    s_Validation = true;
    MetalStandInClearRecords();
}

const MetalDeviceProfile& MetalStandInCurrentProfile()
{
    static const MetalDeviceProfile s_NoDevice = [] {
        MetalDeviceProfile profile;
        profile.hasDevice = false;
        return profile;
    }();
    return System().device != nullptr ? System().device->Profile() : s_NoDevice;
}

void MetalStandInSetValidation(bool enabled) { s_Validation = enabled; }
void MetalStandInSetRecording(bool enabled) { s_Recording = enabled; }
int MetalStandInValidationFailureCount() { return s_ValidationFailures.load(); }
const std::string& MetalStandInLastValidationFailure() { return s_LastValidationFailure; }

void MetalStandInReportValidationFailure(const std::string& message)
{
    if (!s_Validation)
        return;
    {
        std::lock_guard<std::mutex> lock(s_RecordMutex);
        s_LastValidationFailure = message;
    }
    s_ValidationFailures.fetch_add(1);
    ErrorString(("Metal validation: " + message).c_str());
}

int MetalStandInLiveObjectCount() { return s_LiveObjects.load(); }

std::vector<std::string> MetalStandInEncoderCalls()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_EncoderCalls;
}

std::vector<MTLRenderPassDescriptor> MetalStandInPassDescriptors()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_PassDescriptors;
}

void MetalStandInClearRecords()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_EncoderCalls.clear();
    s_PassDescriptors.clear();
    s_LibraryCompiles = 0;
    s_LastLibrarySource.clear();
    s_LastLibraryFastMath = true;
}

int MetalStandInLibraryCompileCount()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_LibraryCompiles;
}

namespace
{
MTLComputePipelineDescriptor s_LastComputeDescriptor;
} // namespace

void metalstandin::RecordComputePipelineDescriptor(const MTLComputePipelineDescriptor& descriptor)
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_LastComputeDescriptor = descriptor;
}

MTLComputePipelineDescriptor MetalStandInLastComputePipelineDescriptor()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_LastComputeDescriptor;
}

std::string MetalStandInLastLibrarySource()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_LastLibrarySource;
}

bool MetalStandInLastLibraryFastMath()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_LastLibraryFastMath;
}

// Metal's own functions and descriptor classes.

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormat format, uint64_t width, uint64_t height,
                                                                              bool mipmapped)
{
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    if (mipmapped)
    {
        const uint64_t largest = MaxU64StandIn(width, height);
        descriptor.mipmapLevelCount = 1;
        while ((largest >> descriptor.mipmapLevelCount) != 0)
            ++descriptor.mipmapLevelCount;
    }
    return descriptor;
}

MTLRenderPassDescriptor::MTLRenderPassDescriptor(const MTLRenderPassDescriptor& other)
    : colorAttachments{}, depthAttachment(other.depthAttachment), stencilAttachment(other.stencilAttachment)
{
    std::copy(std::begin(other.colorAttachments), std::end(other.colorAttachments), std::begin(colorAttachments));
    RetainAll();
}

MTLRenderPassDescriptor& MTLRenderPassDescriptor::operator=(const MTLRenderPassDescriptor& other)
{
    if (this != &other)
    {
        ReleaseAll();
        std::copy(std::begin(other.colorAttachments), std::end(other.colorAttachments), std::begin(colorAttachments));
        depthAttachment = other.depthAttachment;
        stencilAttachment = other.stencilAttachment;
        RetainAll();
    }
    return *this;
}

MTLRenderPassDescriptor::~MTLRenderPassDescriptor() { ReleaseAll(); }

namespace
{
template<class Attachment>
void SetPassAttachment(Attachment& slot, const Attachment& attachment)
{
    if (attachment.texture) attachment.texture->retain();
    if (attachment.resolveTexture) attachment.resolveTexture->retain();
    if (slot.texture) slot.texture->release();
    if (slot.resolveTexture) slot.resolveTexture->release();
    slot = attachment;
}

void RetainPassAttachment(MTLRenderPassAttachmentDescriptor& attachment, bool retain)
{
    for (MTLTexture* texture : {attachment.texture, attachment.resolveTexture})
    {
        if (texture == nullptr)
            continue;
        if (retain)
            texture->retain();
        else
            texture->release();
    }
}
} // namespace

void MTLRenderPassDescriptor::setColorAttachment(int index, const MTLRenderPassColorAttachmentDescriptor& attachment)
{
    if (index >= 0 && index < 8)
        SetPassAttachment(colorAttachments[index], attachment);
}

void MTLRenderPassDescriptor::setDepthAttachment(const MTLRenderPassDepthAttachmentDescriptor& attachment)
{
    SetPassAttachment(depthAttachment, attachment);
}

void MTLRenderPassDescriptor::setStencilAttachment(const MTLRenderPassStencilAttachmentDescriptor& attachment)
{
    SetPassAttachment(stencilAttachment, attachment);
}

void MTLRenderPassDescriptor::RetainAll()
{
    for (MTLRenderPassColorAttachmentDescriptor& attachment : colorAttachments)
        RetainPassAttachment(attachment, true);
    RetainPassAttachment(depthAttachment, true);
    RetainPassAttachment(stencilAttachment, true);
}

void MTLRenderPassDescriptor::ReleaseAll()
{
    for (MTLRenderPassColorAttachmentDescriptor& attachment : colorAttachments)
        RetainPassAttachment(attachment, false);
    RetainPassAttachment(depthAttachment, false);
    RetainPassAttachment(stencilAttachment, false);
}

bool MetalProtocolHasMethod(const char* protocol, const char* selector)
{
    const std::string wanted = std::string(protocol) + " " + selector;
    const std::vector<std::string>& methods = MetalStandInCurrentProfile().protocolMethods;
    return std::find(methods.begin(), methods.end(), wanted) != methods.end();
}

void* objc_autoreleasePoolPush()
{
    AutoreleasePools& pools = ThreadPools();
    pools.pools.emplace_back();
    return reinterpret_cast<void*>(pools.pools.size());
}

void objc_autoreleasePoolPop(void* pool)
{
    AutoreleasePools& pools = ThreadPools();
    const size_t depth = reinterpret_cast<size_t>(pool);
    while (pools.pools.size() >= depth && pools.pools.size() > 1)
    {
        std::vector<MTLObject*> objects = std::move(pools.pools.back());
        pools.pools.pop_back();
        for (MTLObject* object : objects)
            object->release();
    }
}

void MetalAutorelease(MTLObject* object)
{
    if (object != nullptr)
        ThreadPools().pools.back().push_back(object);
}

// The host functions of the Metal back end.

namespace
{
// The host's first use of Metal (loading the framework, asking for the device, preparing a display
// before the device exists) configures the stand-in for the host's profile.
StandInSystem& ConfiguredSystem()
{
    if (!System().configured)
        MetalStandInSetProfile(MetalStandInProfileForHost());
    return System();
}
} // namespace

MTLDevice* HostMetalDevice() { return ConfiguredSystem().device; }

struct objc_class
{
    const char* name;
    int32_t firstOSVersion;   // the system version that brought the class
};

namespace
{
// The framework's descriptor classes; a system older than a class's first version lacks it.
const objc_class kMetalFrameworkClasses[] = {
    {"MTLDepthStencilDescriptor", 80000},
    {"MTLStencilDescriptor", 80000},
    {"MTLRenderPipelineDescriptor", 80000},
    {"MTLComputePipelineDescriptor", 90000},
    {"MTLRenderPipelineColorAttachmentDescriptor", 80000},
    {"MTLRenderPassDescriptor", 80000},
    {"MTLRenderPassAttachmentDescriptor", 80000},
    {"MTLRenderPassColorAttachmentDescriptor", 80000},
    {"MTLRenderPassDepthAttachmentDescriptor", 80000},
    {"MTLRenderPassStencilAttachmentDescriptor", 80000},
    {"MTLSamplerDescriptor", 80000},
    {"MTLVertexDescriptor", 80000},
    {"MTLVertexAttributeDescriptor", 80000},
    {"MTLVertexBufferLayoutDescriptor", 80000},
    {"MTLTextureDescriptor", 80000},
    {"MTLCompileOptions", 80000},
    {"MTLStageInputOutputDescriptor", 100000},
    {"MTLHeapDescriptor", 100000},
    {"MTLBufferLayoutDescriptor", 100000},
    {"MTLAttributeDescriptor", 100000},
};
char s_MetalFrameworkBundle;
} // namespace

Class MetalBundleClassNamed(void* bundle, const char* name)
{
    if (bundle != &s_MetalFrameworkBundle || name == nullptr)
        return nullptr;
    for (const objc_class& known : kMetalFrameworkClasses)
    {
        if (std::strcmp(name, known.name) == 0)
            return MetalStandInCurrentProfile().osVersion >= known.firstOSVersion ? &known : nullptr;
    }
    return nullptr;
}

void* HostMetalBundle()
{
    return ConfiguredSystem().device != nullptr ? &s_MetalFrameworkBundle : nullptr;
}
MTLCommandQueue* HostMainDisplayCommandQueue() { return ConfiguredSystem().queue; }
MTLCommandQueue* HostMainDisplayAltCommandQueue() { return ConfiguredSystem().altQueue; }
int32_t HostMetalSystemVersion() { return MetalStandInCurrentProfile().osVersion; }
bool HostDisplayIsP3() { return MetalStandInCurrentProfile().displayP3; }

bool HostDisplayRefreshRate(int32_t display, int32_t& rate)
{
    rate = MetalStandInCurrentProfile().displayRefreshRate;
    return display == 0 && rate >= 0;
}

void HostMainDisplayPixelSize(int32_t& width, int32_t& height)
{
    width = MetalStandInCurrentProfile().screenWidth;
    height = MetalStandInCurrentProfile().screenHeight;
}

namespace
{
HostDisplaySurface* s_HostMainDisplay = nullptr;
} // namespace

HostDisplaySurface* HostMainDisplaySurface()
{
    static HostDisplaySurface s_StandInMainDisplay;
    return s_HostMainDisplay != nullptr ? s_HostMainDisplay : &s_StandInMainDisplay;
}

void MetalStandInSetMainDisplaySurface(HostDisplaySurface* display)
{
    s_HostMainDisplay = display;
}

void MetalStandInSetDrawablesAvailable(bool available)
{
    System().drawablesAvailable = available;
}

bool MetalStandInDrawablesAvailable()
{
    return System().drawablesAvailable;
}

MTLTexture* HostMetalDrawableTexture(HostDisplaySurface* display)
{
    StandInSystem& system = System();
    if (display == nullptr)
        return nullptr;
    if (display->drawableTexture != nullptr)
        return display->drawableTexture(display->context);
    if (system.device == nullptr || !system.drawablesAvailable)
        return nullptr;
    // The ring is made whole at first use, so its size stays put afterwards.
    for (MetalRef<MTLTexture>& drawable : system.drawables)
    {
        if (drawable)
            continue;
        MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
            MTLPixelFormatBGRA8Unorm, uint64_t(system.device->Profile().screenWidth), uint64_t(system.device->Profile().screenHeight), false);
        descriptor.usage = MTLTextureUsageRenderTarget;
        descriptor.storageMode = MTLStorageModePrivate;
        drawable = MetalRef<MTLTexture>::Adopt(system.device->newTextureWithDescriptor(descriptor));
    }
    MTLTexture* texture = system.drawables[system.nextDrawable].Get();
    system.nextDrawable = (system.nextDrawable + 1) % 3;
    return texture;
}

void HostPresentDrawable(MTLCommandBuffer* commandBuffer)
{
    if (commandBuffer != nullptr)
        metalstandin::LogEncoderCall("presentDrawable:");
    // The system's run loop drains its pool once per frame: a thread without a pool of its own
    // lets go here of what it autoreleased during the frame (the device keeps what it needs).
    AutoreleasePools& pools = ThreadPools();
    if (pools.pools.size() == 1)
    {
        std::vector<MTLObject*> objects = std::move(pools.pools.front());
        pools.pools.front().clear();
        for (MTLObject* object : objects)
            object->release();
    }
}
