// The texture side of the asynchronous upload: the request a texture describes itself with, the
// read-completion callback and the upload callback.
#include <algorithm>
#include <atomic>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/AtomicStack.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemHandler.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/TextureFormat.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"

// The two-way link between a texture and its pending load: the read thread marks the texture, the
// main thread may destroy it meanwhile.
struct TextureLoadLink
{
    static Mutex& Lock()
    {
        static Mutex s_Mutex;
        return s_Mutex;
    }
    static void Link(AsyncTextureLoadRequest& request, Texture& texture)
    {
        Mutex::AutoLock lock(Lock());
        request.texture = &texture;
        texture.m_PendingLoad = &request;
    }
    // Marks the texture (when it still waits) and ends the link.
    static void MarkAndUnlink(AsyncTextureLoadRequest& request)
    {
        Mutex::AutoLock lock(Lock());
        if (request.texture != nullptr)
        {
            request.texture->MarkStreamedDataRead();
            request.texture->m_PendingLoad = nullptr;
        }
        request.texture = nullptr;
    }
    static void Detach(Texture& texture)
    {
        Mutex::AutoLock lock(Lock());
        if (texture.m_PendingLoad != nullptr)
            texture.m_PendingLoad->texture = nullptr;
        texture.m_PendingLoad = nullptr;
    }
};

void DetachTextureFromLoad(Texture& texture)
{
    TextureLoadLink::Detach(texture);
}

namespace
{
// Records on a lock-free stack: each block is the stack's node followed by the record, built when
// taken and destroyed when given back.
template<class Record>
class RecordPool
{
public:
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            Push(&NewBlock()->node);
    }
    Record* Acquire()
    {
        AtomicNode* node = m_Free.Pop();
        if (node != nullptr)
            m_FreeCount.fetch_sub(1, std::memory_order_relaxed);
        Block* block = node != nullptr ? reinterpret_cast<Block*>(node) : NewBlock();
        return new (block->storage) Record();
    }
    void Release(Record* record)
    {
        record->~Record();
        Push(&reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(record) - offsetof(Block, storage))->node);
    }
    void Empty()
    {
        while (AtomicNode* node = m_Free.Pop())
        {
            m_FreeCount.fetch_sub(1, std::memory_order_relaxed);
            REDER_FREE(kMemGfxDevice, node);
        }
    }
    size_t FreeCount() const { return size_t(std::max(m_FreeCount.load(std::memory_order_relaxed), 0)); }

private:
    struct Block
    {
        AtomicNode node;
        alignas(16) uint8_t storage[sizeof(Record)];
    };
    static_assert(alignof(Record) <= 16);
    static Block* NewBlock() { return static_cast<Block*>(REDER_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Block), 16)); }
    void Push(AtomicNode* node)
    {
        m_Free.Push(node);
        m_FreeCount.fetch_add(1, std::memory_order_relaxed);
    }

    AtomicStack m_Free;
    std::atomic<int> m_FreeCount{0};
};

// A texture deletion waiting for its load: the small records of the texture side.
struct TextureDeletion
{
    AsyncUploadFence fence;
    TextureID ids[2];
};

constexpr int kPreparedLoadRecords = 32;
RecordPool<AsyncTextureLoadRequest> s_LoadRecords;
RecordPool<TextureDeletion> s_DeletionRecords;
RuntimeInitializeAndCleanup s_LoadRecordPools(
    [](void*) {
        s_LoadRecords.Fill(kPreparedLoadRecords);
        s_DeletionRecords.Fill(kPreparedLoadRecords);
    },
    [](void*) {
        s_LoadRecords.Empty();
        s_DeletionRecords.Empty();
    });
} // namespace

AsyncTextureLoadRequest* AcquireAsyncTextureLoadRequest()
{
    return s_LoadRecords.Acquire();
}

void ReleaseAsyncTextureLoadRequest(AsyncTextureLoadRequest* request)
{
    s_LoadRecords.Release(request);
}

size_t GetFreeTextureLoadRequestCount()
{
    return s_LoadRecords.FreeCount();
}

namespace
{
// Capability bits of the device's shader word: 2D texture arrays, cube-map arrays.
constexpr uint32_t kShaderCaps2DArray = 0x400;
constexpr uint32_t kShaderCapsCubeArray = 0x2000;

uint32_t PackTextureSettings(const Texture& texture)
{
    const GLTextureSettings& s = texture.GetSettings();
    return uint32_t(texture.GetMipLevelCount() & 0xFF) | (uint32_t(s.m_Aniso & 0x3F) << 8) | (uint32_t(texture.GetDimension() & 0xF) << 14) |
           (uint32_t(texture.GetLightmapFormat() & 0xF) << 18) | (uint32_t(s.m_FilterMode & 0x7) << 22) | (uint32_t(s.m_WrapU & 3) << 25) |
           (uint32_t(s.m_WrapV & 3) << 27) | (uint32_t(s.m_WrapW & 3) << 29);
}

GLTextureSettings UnpackTextureSettings(const AsyncTextureLoadRequest& request)
{
    GLTextureSettings s;
    s.m_Aniso = int32_t((request.settingsWord >> 8) & 0x3F);
    s.m_FilterMode = int32_t((request.settingsWord >> 22) & 0x7);
    s.m_WrapU = int32_t((request.settingsWord >> 25) & 3);
    s.m_WrapV = int32_t((request.settingsWord >> 27) & 3);
    s.m_WrapW = int32_t((request.settingsWord >> 29) & 3);
    s.m_MipBias = request.mipBias;
    ValidateFilterModeForTextureFormat(s, request.format);
    return s;
}

bool IsPowerOfTwoLoadSize(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}

// Where the converted images lie in the scratch space behind the read data: the conversion-format
// image just behind the data's padding, the own-format image behind it and its own padding.
struct ConversionLayout
{
    int mipCount = 1;
    int32_t mainFormat = 0;
    uint64_t mainOffset = 0, mainSize = 0;
    uint64_t ownOffset = 0, ownSize = 0;
    uint64_t end = 0;
};

ConversionLayout GetConversionLayout(const AsyncTextureLoadRequest& request)
{
    ConversionLayout layout;
    layout.mipCount = std::max(int(request.settingsWord & 0xFF) - request.mipsToSkip, 1);
    const bool compressed = IsCompressedTextureFormat(request.format);
    layout.mainFormat = compressed ? kTexFormatRGBA32 : request.format;
    uint64_t at = uint64_t(GetBytesPerPixel(request.format));
    if (request.lightmapFormat != 6)
    {
        layout.mainOffset = at;
        layout.mainSize = MipChainByteSize(request.deviceWidth, request.deviceHeight, layout.mainFormat, layout.mipCount);
        at += layout.mainSize + uint64_t(GetBytesPerPixel(layout.mainFormat));
    }
    if (!compressed)
    {
        layout.ownOffset = at;
        layout.ownSize = MipChainByteSize(request.deviceWidth, request.deviceHeight, request.format, layout.mipCount);
        at += layout.ownSize + uint64_t(GetBytesPerPixel(request.format));
    }
    layout.end = at;
    return layout;
}

// Scratch bytes behind the read data: the format's padding and, for data that is converted, the
// two converted images with theirs; the whole rounded up to a multiple of 4.
// Scratch bytes for a cube map's six faces without the top levels its job drops, 0 for any other.
uint64_t GetCubemapRepackScratchSize(const AsyncTextureLoadRequest& request)
{
    if (((request.settingsWord >> 14) & 0xF) != kTexDimCube || request.requestedMipsToSkip <= 0 || IsCrunchedTextureFormat(request.format))
        return 0;
    const int width = std::max(request.width >> request.mipsToSkip, 1), height = std::max(request.height >> request.mipsToSkip, 1);
    const int mipCount = std::max(request.mipCount, 1);
    const int skip = GetMipsToSkip(std::max(request.requestedMipsToSkip - request.mipsToSkip, 0), mipCount, width, height, false,
                                   GetGraphicsCaps().maxTextureSize);
    if (skip <= 0)
        return 0;
    return 6 * MipChainByteSize(std::max(width >> skip, 1), std::max(height >> skip, 1), request.format, mipCount - skip);
}

uint32_t GetTextureLoadExtraSize(const AsyncTextureLoadRequest& request)
{
    const uint64_t padding = uint64_t(GetBytesPerPixel(request.format));
    const uint64_t extra =
        (request.flags & kTextureLoadConvert) != 0 ? GetConversionLayout(request).end : padding + GetCubemapRepackScratchSize(request);
    const uint64_t total = (uint64_t(request.size) + extra + 3) & ~uint64_t(3);
    return uint32_t(std::min<uint64_t>(total - request.size, UINT32_MAX));
}

// One image of the device size in the scratch space, with one view per level in the job's set.
void PlaceExtractionImage(AsyncTextureLoadRequest::ConvertedImage& image, TextureLoadJobRecord& job, dynamic_array<ImageReference*>& set, uint8_t* data,
                          uint64_t size, int width, int height, int32_t format, int mipCount)
{
    image = {data, size, width, height, format};
    set.resize_initialized(size_t(mipCount), nullptr);
    for (int level = 0; level < mipCount; ++level)
    {
        ImageReference& view = job.imageViews.emplace_back();
        GetImageLevelView(data, width, height, format, size, 0, level, view);
        set[size_t(level)] = &view;
    }
}

// The data is not block-aligned or power-of-two where the device needs it: the extraction job
// fills a scaled image for sampling (not for lightmaps) and, unscaled, a padded one. A compressed
// format's padded copy is made of whole blocks at upload instead.
bool PrepareTextureExtraction(AsyncTextureLoadRequest& request, const UploadBuffers& buffers)
{
    const ConversionLayout layout = GetConversionLayout(request);
    if (buffers.extraBuffer == nullptr || buffers.extraSize < layout.end)
    {
        ErrorString(FormatString("async texture load: no room behind the data of %s for its converted images", request.name.c_str()).c_str());
        return false;
    }
    TextureLoadJobRecord& job = request.job;
    job.data = request.data;
    job.dataSize = request.dataSize;
    job.format = request.format;
    job.width = request.width;
    job.height = request.height;
    job.mipCount = layout.mipCount;
    job.imageCount = 1;
    job.flags = request.settingsWord;
    // Both sets' views live here: reserved whole so that none moves while the sets point at them.
    job.imageViews.reserve(size_t(layout.mipCount) * 2);
    if (layout.mainSize != 0)
        PlaceExtractionImage(request.converted[0], job, job.readableImages, buffers.extraBuffer + layout.mainOffset, layout.mainSize, request.deviceWidth,
                             request.deviceHeight, layout.mainFormat, layout.mipCount);
    if (layout.ownSize != 0)
        PlaceExtractionImage(request.converted[1], job, job.uploadImages, buffers.extraBuffer + layout.ownOffset, layout.ownSize, request.deviceWidth,
                             request.deviceHeight, request.format, layout.mipCount);
    job.pendingJob = kTextureLoadJobExtract;
    return true;
}

// A compressed format's padded copy, block by block from the read data.
TexturePixelData* MakePaddedBlockCopy(const AsyncTextureLoadRequest& request, int mipCount)
{
    const uint64_t imageSize = MipChainByteSize(request.width, request.height, request.format, mipCount);
    TexturePixelData source(kMemTexture, request.width, request.height, request.format, imageSize, 1, mipCount);
    source.Allocate(0);
    std::memcpy(source.GetData(), request.data, size_t(std::min<uint64_t>(imageSize, request.dataSize)));
    return MakeDeviceSizedPixelData(source, request.deviceWidth, request.deviceHeight, request.format, false);
}

// The job after the read has finished (its fence came before the upload): its bytes are the
// chain the upload sends. A 2D texture keeps its full size with the dropped levels counted as
// skipped, as a read that skipped them would.
void TakeJobData(AsyncTextureLoadRequest& request)
{
    const TextureLoadJobRecord& job = request.job;
    // The extraction wrote into the converted images; the read data stays as it is.
    if (job.pendingJob == kTextureLoadJobNone || job.pendingJob == kTextureLoadJobExtract)
        return;
    const int dropped = request.mipCount - job.mipCount;
    request.data = job.data;
    request.dataSize = job.dataSize;
    request.format = job.format;
    request.mipCount = job.mipCount;
    if (((request.settingsWord >> 14) & 0xF) == kTexDim2D)
        request.mipsToSkip += dropped;
    else
    {
        request.width = job.width;
        request.height = job.height;
    }
    if (job.faceSize != 0)
        request.elementSize = job.faceSize;
}

// Crunched data is decrunched (dropping the skipped top levels of every face); a cubemap that
// skips top levels has its six faces repacked without them.
TextureLoadJobKind ChooseTextureLoadJob(const AsyncTextureLoadRequest& request)
{
    if (IsCrunchedTextureFormat(request.format))
        return kTextureLoadJobDecrunch;
    if (((request.settingsWord >> 14) & 0xF) == kTexDimCube && request.requestedMipsToSkip > 0)
        return kTextureLoadJobRepackCubemap;
    return kTextureLoadJobNone;
}

JobFence OnTextureDataRead(bool success, const UploadBuffers& buffers)
{
    AsyncTextureLoadRequest* request = static_cast<AsyncTextureLoadRequest*>(buffers.userData);
    request->data = buffers.buffer;
    request->dataSize = buffers.size;
    TextureLoadLink::MarkAndUnlink(*request);
    if (!success)
    {
        ErrorString(FormatString("async texture load: failed to load %s from %s\n", request->name.c_str(), request->path.c_str()).c_str());
        ReleaseAsyncTextureLoadRequest(request);
        return JobFence();
    }
    const TextureLoadJobKind kind = ChooseTextureLoadJob(*request);
    if (kind != kTextureLoadJobNone)
    {
        TextureLoadJobRecord& job = request->job;
        job.data = request->data;
        job.dataSize = request->dataSize;
        job.format = request->format;
        job.width = std::max(request->width >> request->mipsToSkip, 1);
        job.height = std::max(request->height >> request->mipsToSkip, 1);
        job.subRectWidth = job.width;
        job.subRectHeight = job.height;
        job.mipCount = std::max(request->mipCount, 1);
        job.imageCount = request->imageCount;
        job.flags = request->settingsWord;
        // Levels the read already skipped are not skipped again.
        job.requestedMipsToSkip = std::max(request->requestedMipsToSkip - request->mipsToSkip, 0);
        job.pendingJob = kind;
        const uint32_t padding = uint32_t(GetBytesPerPixel(request->format));
        if (buffers.extraBuffer != nullptr && buffers.extraSize > padding)
        {
            job.scratch = buffers.extraBuffer + padding;
            job.scratchSize = buffers.extraSize - padding;
        }
        ScheduleTextureLoadJob(job.fence, kind == kTextureLoadJobDecrunch ? &DecrunchTextureJob : &RepackCubemapMipsJob, &job);
        return job.fence;
    }
    if ((request->flags & kTextureLoadConvert) == 0)
        return JobFence();
    if (!PrepareTextureExtraction(*request, buffers))
        return JobFence();
    ScheduleTextureLoadJob(request->job.fence, &ExtractTextureImagesJob, &request->job);
    return request->job.fence;
}

void UploadConvertedTexture(GfxDevice& device, AsyncTextureLoadRequest& request, Upload2DCommand command)
{
    const int mipCount = int(request.settingsWord & 0xFF) - request.mipsToSkip;
    if (request.converted[1].data == nullptr && IsCompressedTextureFormat(request.format) && request.data != nullptr)
    {
        request.paddedBlockCopy = MakePaddedBlockCopy(request, std::max(mipCount, 1));
        const TexturePixelData& copy = *request.paddedBlockCopy;
        request.converted[1] = {copy.GetData(), copy.GetImageSize(), copy.GetWidth(), copy.GetHeight(), copy.GetFormat()};
    }
    const TextureID ids[2] = {request.textureID, request.secondTextureID};
    const GLTextureSettings settings = UnpackTextureSettings(request);
    for (int i = 0; i < 2; ++i)
    {
        const AsyncTextureLoadRequest::ConvertedImage& image = request.converted[i];
        // Lightmaps send the padded image to the main ID; others send it to the second ID when asked.
        const bool toSecond = i == 1 && request.lightmapFormat != 6;
        if (image.data == nullptr || (toSecond && (request.flags & kTextureLoadPaddedCopy) == 0))
            continue;
        command.textureID = toSecond ? ids[1] : ids[0];
        command.pixels = image.data;
        command.dataSize = image.size;
        command.width = image.width;
        command.height = image.height;
        command.format = image.format;
        command.mipCount = mipCount;
        command.uploadFlags = toSecond ? 1 : command.uploadFlags;
        // The padded copy is larger than the texture: under a global mip skip it keeps one level more.
        command.skipOneLess = toSecond && (request.width < image.width || request.height < image.height);
        device.DeleteTexture(command.textureID);
        Upload2DImageData(command);
        settings.Apply(device, command.textureID, kTexDim2D, mipCount > 1, request.flags & kTextureLoadColorSpaceMask, 2, false);
    }
}

// The kinds that are not 2D: whole images with their chains, no mips skipped. A kind the device
// lacks completes without a texture; an unknown dimension fails.
bool UploadVolumeOrCubeTextureData(GfxDevice& device, const AsyncTextureLoadRequest& request, int dimension)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int format = int(GetGraphicsFormat(request.format, (request.flags & kTextureLoadColorSpaceMask) == 1));
    const int images = std::max(request.imageCount, 1);
    const uint64_t element = request.elementSize != 0 ? request.elementSize : request.dataSize / uint32_t(images);
    const int elementSize = int(std::min<uint64_t>(element, INT32_MAX));
    const int mipCount = std::max(request.mipCount, 1);
    switch (dimension)
    {
    case kTexDim3D:
        if (!caps.has3DTexture)
            return true;
        device.UploadTexture3D(request.textureID, request.data, int(std::min<uint64_t>(request.dataSize, INT32_MAX)), request.width, request.height, images, format, mipCount, 1);
        break;
    case kTexDimCube:
        device.DeleteTexture(request.textureID);
        device.UploadTextureCube(request.textureID, request.data, int(std::min<uint64_t>(request.elementSize != 0 ? request.elementSize : request.dataSize / 6, INT32_MAX)),
                                 std::max(request.width >> request.mipsToSkip, 1), format, mipCount, 1);
        break;
    case kTexDim2DArray:
        if ((caps.shaderCaps & kShaderCaps2DArray) == 0)
            return true;
        device.UploadTexture2DArray(request.textureID, request.data, elementSize, request.width, request.height, images, format, mipCount, 1);
        break;
    case kTexDimCubeArray:
        if ((caps.shaderCaps & kShaderCapsCubeArray) == 0)
            return true;
        device.UploadTextureCubeArray(request.textureID, request.data, elementSize, request.width, images / 6, format, mipCount, 1);
        break;
    default:
        return false;
    }
    const bool npot = !IsPowerOfTwoLoadSize(request.width) || !IsPowerOfTwoLoadSize(request.height);
    UnpackTextureSettings(request).Apply(device, request.textureID, dimension, (request.flags & kTextureLoadHasMipLevels) != 0,
                                         request.flags & kTextureLoadColorSpaceMask, 2, npot);
    return true;
}

UploadResult UploadTextureData(GfxDevice& device, const UploadBuffers& buffers)
{
    AsyncTextureLoadRequest* request = static_cast<AsyncTextureLoadRequest*>(buffers.userData);
    TakeJobData(*request);
    const int dimension = int((request->settingsWord >> 14) & 0xF);
    if (dimension != kTexDim2D)
    {
        if (!UploadVolumeOrCubeTextureData(device, *request, dimension))
            ErrorString("AsyncResourceUpload failed.");
    }
    else
    {
        Upload2DCommand command;
        command.textureID = request->textureID;
        command.pixels = request->data;
        command.dataSize = request->dataSize;
        command.width = std::max(request->width >> request->mipsToSkip, 1);
        command.height = std::max(request->height >> request->mipsToSkip, 1);
        command.mipCount = request->mipCount;
        command.missingTopLevels = request->mipsToSkip;
        command.format = request->format;
        command.forcedFallbackFormat = request->forcedFallbackFormat;
        command.uploadFlags = 1;
        command.lightmapFormat = request->lightmapFormat;
        command.colorSpace = request->flags & kTextureLoadColorSpaceMask;
        command.globalMipSkip = GetGlobalMipSkip();
        command.device = &device;
        command.downscaleFallback = request->downscaleFallback;
        if ((request->flags & kTextureLoadConvert) != 0)
            UploadConvertedTexture(device, *request, command);
        else
        {
            const GLTextureSettings settings = UnpackTextureSettings(*request);
            const bool npot = !IsPowerOfTwoLoadSize(command.width) || !IsPowerOfTwoLoadSize(command.height);
            device.DeleteTexture(request->textureID);
            Upload2DImageData(command);
            settings.Apply(device, request->textureID, kTexDim2D, command.mipCount > 1, command.colorSpace, 2, npot);
            if ((request->flags & kTextureLoadPaddedCopy) != 0)
            {
                command.textureID = request->secondTextureID;
                device.DeleteTexture(command.textureID);
                Upload2DImageData(command);
                settings.Apply(device, command.textureID, kTexDim2D, command.mipCount > 1, command.colorSpace, 2, npot);
            }
        }
    }
    if (!request->name.empty())
        device.SetTextureName(request->textureID, request->name.c_str());
    SharedGfxData::Release(request->paddedBlockCopy);
    request->paddedBlockCopy = nullptr;
    ReleaseAsyncTextureLoadRequest(request);
    return kUploadDone;
}

UploadResult DeleteTexturesAfterFence(GfxDevice& device, const UploadBuffers& buffers)
{
    TextureDeletion* deletion = static_cast<TextureDeletion*>(buffers.userData);
    if (!GetAsyncUploadManager().IsUploadComplete(deletion->fence))
        return kUploadLater;
    for (TextureID id : deletion->ids)
    {
        if (id != 0)
        {
            device.DeleteTexture(id);
            device.FreeTextureID(id);
        }
    }
    s_DeletionRecords.Release(deletion);
    return kUploadDone;
}
} // namespace

bool IsStreamingPathAllowed(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return false;
    // No ".." component anywhere: a path never climbs out of its root.
    for (const char* p = path; *p != 0;)
    {
        const char* end = p;
        while (*end != 0 && *end != '/' && *end != '\\')
            ++end;
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return false;
        p = *end != 0 ? end + 1 : end;
    }
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    LocalFileSystemHandler* local = fileSystem->GetLocalFileSystem();
    if (fileSystem->FindHandler(path) != static_cast<FileSystemHandler*>(local))
        return true;   // a mounted archive or memory file serves it
    const core::string dataFolder = local->DataFolder();
    const core::string absolute = fileSystem->ToAbsolute(path);
    return !dataFolder.empty() && absolute.size() > dataFolder.size() && std::strncmp(absolute.c_str(), dataFolder.c_str(), dataFolder.size()) == 0 &&
           (absolute[dataFolder.size()] == '/' || dataFolder[dataFolder.size() - 1] == '/');
}

void Texture2D::FillUploadCommand(AsyncTextureLoadRequest& request)
{
    request.path = m_StreamData.path;
    request.offset = m_StreamData.offset;
    request.size = m_StreamData.size;
    request.width = m_Width;
    request.height = m_Height;
    request.deviceWidth = m_DeviceWidth;
    request.deviceHeight = m_DeviceHeight;
    request.format = m_TextureFormat;
    request.imageCount = m_ImageCount;
    const int block = GetBlockWidth(m_TextureFormat);
    const bool convert = !IsCrunchedTextureFormat(m_TextureFormat) &&
                         (m_Width % block != 0 || m_Height % block != 0 || ((m_SizeFlags & 1) == 0 && !IsNonPowerOfTwoUsable()));
    if (convert)
    {
        // Converted data is rebuilt from the whole chain.
        request.mipsToSkip = 0;
        request.flags |= kTextureLoadConvert;
        if (m_LightmapFormat != 6)
        {
            // The second ID gets a device texture: release and clean-up must delete it.
            request.flags |= kTextureLoadPaddedCopy;
            m_SizeFlags |= 2;
        }
    }
    // Crunched data and several images are read whole: their job after the read drops the levels
    // the caller skips.
    if (m_ImageCount != 1 || IsCrunchedTextureFormat(m_TextureFormat))
    {
        request.mipsToSkip = 0;
        request.mipCount = m_MipCount;
        return;
    }
    const uint32_t skippedBytes = uint32_t(MipChainByteSize(m_Width, m_Height, m_TextureFormat, request.mipsToSkip));
    request.offset += skippedBytes;
    request.size -= std::min(request.size, skippedBytes);
    request.mipCount = m_MipCount - request.mipsToSkip;
}

AsyncUploadFence QueueAsyncTextureLoad(Texture& texture, int mipsToSkip, bool waitable)
{
    AsyncTextureLoadRequest* request = AcquireAsyncTextureLoadRequest();
    request->textureID = texture.GetTextureID();
    request->secondTextureID = texture.GetPaddedTextureID();
    if (Texture2D* texture2D = dynamic_cast<Texture2D*>(&texture))
        request->secondTextureID = texture2D->GetSecondTextureID();
    request->name = texture.GetName();
    request->forcedFallbackFormat = texture.GetForcedFallbackFormat();
    request->downscaleFallback = texture.GetDownscaleFallback();
    request->mipBias = texture.GetSettings().m_MipBias;
    request->lightmapFormat = texture.GetLightmapFormat();
    request->settingsWord = PackTextureSettings(texture);
    request->flags = uint8_t(texture.GetActiveTextureColorSpace() & kTextureLoadColorSpaceMask);
    request->mipsToSkip = std::max(mipsToSkip, 0);
    request->requestedMipsToSkip = request->mipsToSkip;
    texture.FillUploadCommand(*request);
    if (!IsStreamingPathAllowed(request->path.c_str()))
    {
        ErrorStringObject(FormatString("async texture load: refused to read %s for %s: the path lies outside the data folder and the mounted archives",
                                       request->path.c_str(), request->name.c_str())
                              .c_str(),
                          texture.GetInstanceID());
        ReleaseAsyncTextureLoadRequest(request);
        return AsyncUploadFence();
    }
    if (waitable)
        TextureLoadLink::Link(*request, texture);
    AsyncUploadCallbacks callbacks;
    callbacks.readCallback = &OnTextureDataRead;
    callbacks.uploadCallback = &UploadTextureData;
    callbacks.userData = request;
    const AsyncUploadFence fence =
        GetAsyncUploadManager().QueueUploadRequest(request->path.c_str(), request->offset, request->size, GetTextureLoadExtraSize(*request), callbacks);
    if (fence.request == nullptr)
    {
        TextureLoadLink::MarkAndUnlink(*request);
        ReleaseAsyncTextureLoadRequest(request);
    }
    return fence;
}

void QueueTextureDeletion(const AsyncUploadFence& fence, TextureID textureID, TextureID secondTextureID)
{
    TextureDeletion* deletion = s_DeletionRecords.Acquire();
    deletion->fence = fence;
    deletion->ids[0] = textureID;
    deletion->ids[1] = secondTextureID;
    AsyncUploadCallbacks callbacks;
    callbacks.uploadCallback = &DeleteTexturesAfterFence;
    callbacks.userData = deletion;
    GetAsyncUploadManager().QueueUploadRequest(nullptr, 0, 0, 0, callbacks);
}
