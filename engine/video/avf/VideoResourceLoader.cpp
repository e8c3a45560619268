#include "engine/video/avf/VideoResourceLoader.h"

#include <algorithm>
#include <cstring>
#include "engine/core/threads/SimpleLock.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/avf/VideoReadBufferPool.h"

namespace
{
constexpr uint64_t kDefaultChunk = 4194304;
constexpr uint64_t kDefaultLimit = 8388608;
}

void ReleaseVideoReadData(const VideoReadData& data)
{
    if (data.pool != nullptr)
        data.pool->ReleaseReadBuffer(data.bytes, data.acquired);
}

bool ServeVideoLoadingRequest(VideoLoadingRequest& request, VideoDataProvider& provider, SimpleLock& providerLock, uint64_t readChunkSize,
                              VideoReadBufferPool& pool)
{
    if (request.GetScheme() == nullptr || std::strcmp(request.GetScheme(), kVideoClipURLScheme) != 0)
        return false;
    const uint64_t size = provider.GetSize();
    if (request.HasContentInformationRequest())
        request.SetContentInformation("public.mpeg-4", size, true);
    if (!request.HasDataRequest())
        return true;
    // A range is taken as far as the clip reaches: nothing is read or copied outside it.
    const uint64_t offset = uint64_t(std::max<int64_t>(request.GetRequestedOffset(), 0));
    const uint64_t asked = uint64_t(std::max<int64_t>(request.GetRequestedLength(), 0));
    const uint64_t available = offset < size ? size - offset : 0;
    const uint64_t chunk = std::min(readChunkSize != 0 ? readChunkSize : kDefaultChunk, VideoReadBufferPool::kLargestBuffer);
    const uint64_t limit = readChunkSize != 0 ? 8 * readChunkSize : kDefaultLimit;
    uint64_t remaining = asked;
    uint64_t position = offset;
    while (true)
    {
        const uint64_t n = std::min(chunk, remaining);
        if (n == 0)
        {
            request.RespondWithData(VideoReadData());
            break;
        }
        VideoReadData data;
        data.pool = &pool;
        data.acquired = n;
        data.bytes = pool.AcquireReadBuffer(n);
        const uint64_t inClip = position - offset < available ? std::min(n, available - (position - offset)) : 0;
        uint64_t read = 0;
        if (data.bytes != nullptr && inClip != 0)
        {
            SimpleLock::AutoLock lock(providerLock);
            read = std::min(provider.ReadAt(position, inClip, data.bytes), inClip);
        }
        data.length = read;
        if (read == 0)
        {
            ReleaseVideoReadData(data);
            return false;
        }
        request.RespondWithData(data);
        if (read == remaining || request.IsCancelled())
            break;
        remaining -= read;
        position += read;
        if (asked - remaining >= limit)
            break;
    }
    request.FinishLoading();
    return true;
}
