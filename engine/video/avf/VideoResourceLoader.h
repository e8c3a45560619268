// Clip bytes for the platform player: a clip inside a larger file opens under the custom scheme
// and the player's resource loader asks its delegate for the content information and byte
// ranges, which are read from the clip's provider in chunks sized to the video's data rate and
// handed over in pooled buffers, without a copy.
#pragma once
#include <cstdint>

class SimpleLock;
class VideoDataProvider;
class VideoReadBufferPool;

inline constexpr const char* kVideoClipURLScheme = "vededuzure";

// Bytes handed to the platform; it gives them back with ReleaseVideoReadData once done with them.
struct VideoReadData
{
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    uint64_t acquired = 0;   // the size the buffer was taken for
    VideoReadBufferPool* pool = nullptr;
};
void ReleaseVideoReadData(const VideoReadData& data);

// What a platform loading request offers the delegate.
class VideoLoadingRequest
{
public:
    virtual ~VideoLoadingRequest() = default;
    virtual const char* GetScheme() const = 0;
    virtual bool HasContentInformationRequest() const = 0;
    virtual void SetContentInformation(const char* contentType, uint64_t contentLength, bool byteRangeAccessSupported) = 0;
    virtual bool HasDataRequest() const = 0;
    virtual int64_t GetRequestedOffset() const = 0;
    virtual int64_t GetRequestedLength() const = 0;
    // Takes the data; releases it when the platform no longer needs the bytes.
    virtual void RespondWithData(const VideoReadData& data) = 0;
    virtual bool IsCancelled() const = 0;
    virtual void FinishLoading() = 0;
};

// The delegate's answer: false for another scheme or a read that found no bytes (the request
// stays unfinished), true otherwise. readChunkSize 0 means the track is not known yet.
bool ServeVideoLoadingRequest(VideoLoadingRequest& request, VideoDataProvider& provider, SimpleLock& providerLock, uint64_t readChunkSize,
                              VideoReadBufferPool& pool);
