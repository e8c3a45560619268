#include "engine/video/VideoPlaybackMgr.h"
#include "engine/video/VideoMediaAttributes.h"

namespace
{
VideoPlaybackFactory* s_NativeFactory = nullptr;
VideoPlaybackFactory* s_ClipFactory = nullptr;
}

bool IsSupportedContainer(const char* path)
{
    const int32_t kind = GetContainerKind(path);
    return kind == kVideoContainerPlatform || kind == kVideoContainerWebM;
}

void SetVideoNativePlaybackFactory(VideoPlaybackFactory* factory)
{
    s_NativeFactory = factory;
}

void SetVideoClipPlaybackFactory(VideoPlaybackFactory* factory)
{
    s_ClipFactory = factory;
}

VideoPlayback* CreateVideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks)
{
    VideoPlaybackRequest decided = request;
    if (decided.containerKind == kVideoContainerUndecided)
        decided.containerKind = GetContainerKind(decided.path.c_str());
    VideoPlaybackFactory* factory = nullptr;
    if (s_NativeFactory != nullptr && s_NativeFactory->CanCreate(decided.containerKind, decided.allowGpuConversion))
        factory = s_NativeFactory;
    else if (s_ClipFactory != nullptr && s_ClipFactory->CanCreate(decided.containerKind, decided.allowGpuConversion))
        factory = s_ClipFactory;
    if (factory == nullptr)
        return nullptr;
    VideoPlayback* playback = factory->Create(decided, callbacks);
    if (playback != nullptr && playback->GetError() != 0)
    {
        delete playback;
        return nullptr;
    }
    return playback;
}

VideoPlayback* CreateVideoPlayback(const core::string& url, bool allowGpuConversion, const VideoPlaybackCallbacks& callbacks)
{
    VideoPlaybackRequest request;
    request.path = url;
    request.alternativePath = url;
    request.containerKind = GetContainerKind(url.c_str());
    request.allowGpuConversion = allowGpuConversion;
    return CreateVideoClipPlayback(request, callbacks);
}

void DestroyVideoPlayback(VideoPlayback* playback)
{
    delete playback;
}
