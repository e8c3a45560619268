// Chooses and creates a playback for a clip or URL by its container kind, from the back ends that
// registered: the platform player first, then the engine's own clip playback.
#pragma once
#include "engine/video/VideoPlayback.h"

// The kinds a URL may name: the platform's (0) and WebM (4).
bool IsSupportedContainer(const char* path);

// Back ends register at start-up and unregister at clean-up (null removes).
void SetVideoNativePlaybackFactory(VideoPlaybackFactory* factory);
void SetVideoClipPlaybackFactory(VideoPlaybackFactory* factory);

// Kind 6 is decided from the path. Null when no back end can play it or the playback failed.
VideoPlayback* CreateVideoClipPlayback(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks);
VideoPlayback* CreateVideoPlayback(const core::string& url, bool allowGpuConversion, const VideoPlaybackCallbacks& callbacks);
void DestroyVideoPlayback(VideoPlayback* playback);
