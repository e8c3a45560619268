#include "engine/audio/AudioDownloadStream.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
struct LiveStream
{
    IWWWStream* stream;
    int count;
};

std::mutex& RegistryLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

std::map<std::string, LiveStream>& Registry()
{
    static std::map<std::string, LiveStream> s_Streams;
    return s_Streams;
}

struct DownloadFile
{
    IWWWStream* stream;
    uint32_t position;
    uint32_t size;
};

// How long an open waits for the download to know its size.
constexpr double kSizeWaitSeconds = 5.0;
} // namespace

std::string AudioDownloadStreamName(const IWWWStream* stream)
{
    return FormatString("0x%p", static_cast<const void*>(stream)).c_str();
}

const char* RegisterAudioDownloadStream(IWWWStream* stream)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto [entry, added] = Registry().try_emplace(AudioDownloadStreamName(stream), LiveStream{stream, 0});
    ++entry->second.count;
    return entry->first.c_str();
}

void UnregisterAudioDownloadStream(IWWWStream* stream)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto found = Registry().find(AudioDownloadStreamName(stream));
    if (found != Registry().end() && --found->second.count == 0)
        Registry().erase(found);
}

IWWWStream* FindAudioDownloadStream(const char* name)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto found = name != nullptr ? Registry().find(name) : Registry().end();
    return found != Registry().end() ? found->second.stream : nullptr;
}

FMOD_RESULT DownloadFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    IWWWStream* stream = FindAudioDownloadStream(name);
    if (stream == nullptr)
    {
        ErrorString(FormatString("Error obtaining IWWWStream from formatted string: %s", name != nullptr ? name : "").c_str());
        return FMOD_ERR_INVALID_PARAM;
    }
    if (stream->IsInError())
        return FMOD_ERR_FILE_EOF;
    double start = GetAudioRealTime();
    while (!stream->IsSizeKnown())
    {
        if (stream->IsInError())
            return FMOD_ERR_FILE_EOF;
        if (GetAudioRealTime() - start > kSizeWaitSeconds)
        {
            WarningString(FormatString("Playback of audio clip not yet possible; headers are %sdone, %d/? (%.2f%%) bytes downloaded but size is still not known",
                                       stream->AreHeadersDone() ? "" : "not ", int(stream->GetBytesDownloaded()), double(stream->GetProgress()) * 100.0)
                              .c_str());
            return FMOD_ERR_HTTP_TIMEOUT;
        }
        AudioRealSleepFor(0.001);
    }
    stream->LockData();
    uint32_t size = stream->GetTotalSize();
    stream->UnlockData();
    *fileSize = size;
    // The kit's file keeps the download alive: a channel may still stream it after its clip is gone.
    stream->Retain();
    *handle = new DownloadFile{stream, 0, size};
    *userData = stream;
    return FMOD_OK;
}

FMOD_RESULT DownloadFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DownloadFile* file = static_cast<DownloadFile*>(handle);
    file->stream->Release();
    delete file;
    return FMOD_OK;
}

FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DownloadFile& file = *static_cast<DownloadFile*>(handle);
    *bytesRead = 0;
    if (file.position >= file.size)
        return FMOD_ERR_FILE_EOF;
    file.stream->LockData();
    uint32_t downloaded = file.stream->GetBytesDownloaded();
    FMOD_RESULT result = FMOD_OK;
    if (downloaded < file.position)
        result = file.stream->IsInError() ? FMOD_ERR_FILE_EOF : FMOD_ERR_NOTREADY;
    else
    {
        uint32_t count = std::min(downloaded - file.position, size);
        memcpy(buffer, file.stream->GetData() + file.position, count);
        file.position += count;
        *bytesRead = count;
    }
    file.stream->UnlockData();
    return result;
}

FMOD_RESULT DownloadFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DownloadFile& file = *static_cast<DownloadFile*>(handle);
    file.stream->LockData();
    uint32_t downloaded = file.stream->GetBytesDownloaded();
    FMOD_RESULT result = FMOD_OK;
    if (downloaded != file.size)
        result = FMOD_ERR_FILE_COULDNOTSEEK;
    else if (position > downloaded)
        result = FMOD_ERR_FILE_EOF;
    else
        file.position = position;
    file.stream->UnlockData();
    return result;
}
