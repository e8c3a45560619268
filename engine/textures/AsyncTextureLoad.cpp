// The texture side of the asynchronous upload: the request a texture describes itself with, the
// read-completion callback and the upload callback.
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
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
// Texture requests come from a pool of their own, 32 made up front; a request handed back is
// cleared for its next use. Requests are taken on the loading threads and given back on the read
// and device threads.
class TextureLoadRequestPool
{
public:
    static constexpr size_t kPrepared = 32;
    TextureLoadRequestPool()
    {
        for (size_t i = 0; i < kPrepared; ++i)
            m_Free.push_back(REDER_NEW(AsyncTextureLoadRequest, kMemTexture)());
    }
    ~TextureLoadRequestPool()
    {
        for (AsyncTextureLoadRequest* request : m_Free)
            REDER_DELETE(request, kMemTexture);
    }
    AsyncTextureLoadRequest* Take()
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_Free.empty())
            return REDER_NEW(AsyncTextureLoadRequest, kMemTexture)();
        AsyncTextureLoadRequest* request = m_Free.back();
        m_Free.pop_back();
        return request;
    }
    void Give(AsyncTextureLoadRequest* request)
    {
        *request = AsyncTextureLoadRequest();
        Mutex::AutoLock lock(m_Lock);
        m_Free.push_back(request);
    }
    size_t FreeCount()
    {
        Mutex::AutoLock lock(m_Lock);
        return m_Free.size();
    }

private:
    Mutex m_Lock;
    std::vector<AsyncTextureLoadRequest*> m_Free;
};

TextureLoadRequestPool& TextureLoadRequests()
{
    static TextureLoadRequestPool s_Pool;
    return s_Pool;
}
} // namespace

size_t GetFreeTextureLoadRequestCount()
{
    return TextureLoadRequests().FreeCount();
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

// Off the device thread: the data is not block-aligned or power-of-two where the device needs it,
// so it becomes a scaled copy for sampling and, unscaled, a padded one.
void ConvertStreamedTextureJob(void* data)
{
    AsyncTextureLoadRequest& request = *static_cast<AsyncTextureLoadRequest*>(data);
    const int mipCount = int(request.settingsWord & 0xFF) - request.mipsToSkip;
    const uint64_t imageSize = MipChainByteSize(request.width, request.height, request.format, mipCount);
    TexturePixelData source(kMemTexture, request.width, request.height, request.format, imageSize, 1, mipCount);
    source.Allocate(0);
    std::memcpy(source.GetData(), request.data, size_t(std::min<uint64_t>(imageSize, request.dataSize)));
    const int32_t mainFormat = IsCompressedTextureFormat(request.format) ? kTexFormatRGBA32 : request.format;
    if (request.lightmapFormat != 6)
        request.converted[0] = MakeDeviceSizedPixelData(source, request.deviceWidth, request.deviceHeight, mainFormat, true);
    request.converted[1] = MakeDeviceSizedPixelData(source, request.deviceWidth, request.deviceHeight, request.format, false);
}

// The decrunch or repack job has finished (its fence came before the upload): its bytes are the
// chain the upload sends, without the top levels it dropped.
void TakeDecrunchedData(AsyncTextureLoadRequest& request)
{
    const TextureLoadJobRecord& job = request.decrunch;
    if (job.pendingJob != kTextureLoadJobDecrunch && job.pendingJob != kTextureLoadJobRepackCubemap)
        return;
    request.data = job.data;
    request.dataSize = job.dataSize;
    request.format = job.format;
    request.mipsToSkip = std::max(request.mipCount - job.mipCount, 0);
    request.mipCount = job.mipCount;
    if (job.faceSize != 0)
        request.elementSize = job.faceSize;
}

// Crunched data and cube faces are read whole; their job drops the skipped top levels.
JobFence ScheduleDropJob(AsyncTextureLoadRequest& request, TextureLoadJobKind kind)
{
    TextureLoadJobRecord& job = request.decrunch;
    job.data = request.data;
    job.dataSize = request.dataSize;
    job.format = request.format;
    job.width = request.width;
    job.height = request.height;
    job.mipCount = std::max(request.mipCount, 1);
    job.imageCount = request.imageCount;
    job.flags = request.settingsWord;
    job.requestedMipsToSkip = request.mipsToSkip;
    job.pendingJob = kind;
    ScheduleTextureLoadJob(job.fence, kind == kTextureLoadJobDecrunch ? &DecrunchTextureJob : &RepackCubemapMipsJob, &job);
    return job.fence;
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
        TextureLoadRequests().Give(request);
        return JobFence();
    }
    if (IsCrunchedTextureFormat(request->format))
        return ScheduleDropJob(*request, kTextureLoadJobDecrunch);
    const int dimension = int((request->settingsWord >> 14) & 0xF);
    if (dimension == kTexDimCube && request->mipsToSkip > 0)
        return ScheduleDropJob(*request, kTextureLoadJobRepackCubemap);
    if ((request->flags & kTextureLoadConvert) == 0)
        return JobFence();
    if (GetJobQueue() == nullptr)
    {
        ConvertStreamedTextureJob(request);
        return JobFence();
    }
    return ScheduleJob(&ConvertStreamedTextureJob, request);
}

void UploadConvertedTexture(GfxDevice& device, AsyncTextureLoadRequest& request, Upload2DCommand command)
{
    const int mipCount = int(request.settingsWord & 0xFF) - request.mipsToSkip;
    const TextureID ids[2] = {request.textureID, request.secondTextureID};
    const GLTextureSettings settings = UnpackTextureSettings(request);
    for (int i = 0; i < 2; ++i)
    {
        TexturePixelData* image = request.converted[i];
        request.converted[i] = nullptr;
        // Lightmaps send the padded image to the main ID; others send it to the second ID when asked.
        const bool toSecond = i == 1 && request.lightmapFormat != 6;
        if (image == nullptr || (toSecond && (request.flags & kTextureLoadPaddedCopy) == 0))
        {
            SharedGfxData::Release(image);
            continue;
        }
        command.textureID = toSecond ? ids[1] : ids[0];
        command.pixels = image->GetData();
        command.dataSize = image->GetImageSize();
        command.width = image->GetWidth();
        command.height = image->GetHeight();
        command.format = image->GetFormat();
        command.mipCount = mipCount;
        command.uploadFlags = toSecond ? 1 : command.uploadFlags;
        device.DeleteTexture(command.textureID);
        Upload2DImageData(command);
        settings.Apply(device, command.textureID, kTexDim2D, mipCount > 1, request.flags & kTextureLoadColorSpaceMask, 2, false);
        device.ReleaseSharedTextureData(image);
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
    TakeDecrunchedData(*request);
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
    for (TexturePixelData* image : request->converted)
        SharedGfxData::Release(image);
    TextureLoadRequests().Give(request);
    return kUploadDone;
}

struct TextureDeletion
{
    AsyncUploadFence fence;
    TextureID ids[2];
};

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
    REDER_DELETE(deletion, kMemTexture);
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

void Texture2D::FillUploadCommand(AsyncTextureLoadRequest& request) const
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
            request.flags |= kTextureLoadPaddedCopy;
    }
    // Crunched data and several images are read whole: their job after the read drops the levels.
    if (m_ImageCount != 1 || IsCrunchedTextureFormat(m_TextureFormat))
    {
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
    AsyncTextureLoadRequest* request = TextureLoadRequests().Take();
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
    texture.FillUploadCommand(*request);
    if (!IsStreamingPathAllowed(request->path.c_str()))
    {
        ErrorStringObject(FormatString("async texture load: refused to read %s for %s: the path lies outside the data folder and the mounted archives",
                                       request->path.c_str(), request->name.c_str())
                              .c_str(),
                          texture.GetInstanceID());
        TextureLoadRequests().Give(request);
        return AsyncUploadFence();
    }
    if (waitable)
        TextureLoadLink::Link(*request, texture);
    AsyncUploadCallbacks callbacks;
    callbacks.readCallback = &OnTextureDataRead;
    callbacks.uploadCallback = &UploadTextureData;
    callbacks.userData = request;
    const AsyncUploadFence fence = GetAsyncUploadManager().QueueUploadRequest(request->path.c_str(), request->offset, request->size, 0, callbacks);
    if (fence.request == nullptr)
    {
        TextureLoadLink::MarkAndUnlink(*request);
        TextureLoadRequests().Give(request);
    }
    return fence;
}

void QueueTextureDeletion(const AsyncUploadFence& fence, TextureID textureID, TextureID secondTextureID)
{
    TextureDeletion* deletion = REDER_NEW(TextureDeletion, kMemTexture)();
    deletion->fence = fence;
    deletion->ids[0] = textureID;
    deletion->ids[1] = secondTextureID;
    AsyncUploadCallbacks callbacks;
    callbacks.uploadCallback = &DeleteTexturesAfterFence;
    callbacks.userData = deletion;
    GetAsyncUploadManager().QueueUploadRequest(nullptr, 0, 0, 0, callbacks);
}
