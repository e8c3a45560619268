// The download an audio clip is fed from. The web side's DownloadHandlerAudioHelper implements
// it; the kit opens a download by its name through the registry of live streams and reads it as
// a file while it arrives.
#pragma once
#include <cstdint>
#include <string>
#include "engine/audio/fmod/FMODApi.h"

class IWWWStream
{
public:
    virtual void Retain() = 0;
    virtual void Release() = 0;
    // The request failed or was aborted.
    virtual bool IsInError() const = 0;
    virtual bool IsDone() const = 0;
    virtual void LockData() {}
    virtual void UnlockData() {}
    virtual bool AreHeadersDone() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint32_t GetBytesDownloaded() const = 0;
    // 0..1
    virtual float GetProgress() const = 0;
    // Seconds, estimated from the rate so far; not a number before the first byte.
    virtual double GetTimeRemaining() const = 0;
    // Done, or the content length is known.
    virtual bool IsSizeKnown() const = 0;
    // The downloaded bytes when done, else the announced content length.
    virtual uint32_t GetTotalSize() const = 0;

protected:
    ~IWWWStream() = default;
};

// Live streams by the name the kit opens them with ("0x%p" of the stream's address); a stream is
// live while a clip holds it. Registering twice is counted.
std::string AudioDownloadStreamName(const IWWWStream* stream);
const char* RegisterAudioDownloadStream(IWWWStream* stream);
void UnregisterAudioDownloadStream(IWWWStream* stream);
IWWWStream* FindAudioDownloadStream(const char* name);

// The kit's user-file callbacks over a download.
FMOD_RESULT DownloadFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
FMOD_RESULT DownloadFileClose(void* handle, void* userData);
FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
FMOD_RESULT DownloadFileSeek(void* handle, unsigned int position, void* userData);
