// RederEngine.Video.VideoPlayer: the script face of the video player component. Its setters and
// controls forward to internal calls; the engine reports the player's events through the static
// Invoke*Callback_Internal methods, which call the handler scripts subscribed, if any.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
class Camera;
class Renderer;
} // namespace RederEngine

namespace RederEngine::Video
{
class VideoClip;

enum class VideoSource : int32_t
{
    ClipAsset = 0,
    UrlSource = 1,
};

enum class VideoRenderMode : int32_t
{
    CameraBackground = 0,
    CameraForeground = 1,
    RenderTextureTarget = 2,
    MaterialTexture = 3,
    TextureOnly = 4,
    Unassigned = 5,
};

enum class VideoAspectRatio : int32_t
{
    NativeSize = 0,
    FitHeight = 1,
    FitWidth = 2,
    Contain = 3,
    Cover = 4,
    Fill = 5,
};

enum class VideoAudioOutputMode : int32_t
{
    NoAudio = 0,
    AudioSourceOutput = 1,
    DirectOutput = 2,
    SampleAccess = 3,
};

class VideoPlayer final : public Behaviour
{
    REDER_CLASS(VideoPlayer, Behaviour);

public:
    class VideoEventHandler final : public DelegateOf<VideoEventHandler, void(Ref<VideoPlayer>)>
    {
        REDER_CLASS(VideoEventHandler, System::MulticastDelegate);
    };
    class VideoErrorHandler final : public DelegateOf<VideoErrorHandler, void(Ref<VideoPlayer>, Ref<System::String>)>
    {
        REDER_CLASS(VideoErrorHandler, System::MulticastDelegate);
    };
    class VideoFrameHandler final : public DelegateOf<VideoFrameHandler, void(Ref<VideoPlayer>, int64_t)>
    {
        REDER_CLASS(VideoFrameHandler, System::MulticastDelegate);
    };
    class VideoTimeHandler final : public DelegateOf<VideoTimeHandler, void(Ref<VideoPlayer>, double)>
    {
        REDER_CLASS(VideoTimeHandler, System::MulticastDelegate);
    };

    void set_source(VideoSource value);
    void set_url(Ref<System::String> value);
    void set_clip(Ref<VideoClip> value);
    void set_renderMode(VideoRenderMode value);
    void set_targetCamera(Ref<Camera> value);
    Ref<Renderer> get_targetMaterialRenderer();
    void set_aspectRatio(VideoAspectRatio value);
    void Prepare();
    bool get_isPrepared();
    void set_playOnAwake(bool value);
    void Play();
    void Stop();
    bool get_isPlaying();
    void set_frame(int64_t value);
    void set_isLooping(bool value);
    void set_audioOutputMode(VideoAudioOutputMode value);
    // The hash of the picture presented last, while frame-ready events are on.
    uint32_t get_framePictureHash();

#define REDER_VIDEO_EVENT(Handler, name)             \
    void add_##name(Ref<Handler> handler);           \
    void remove_##name(Ref<Handler> handler);        \
    Ref<Handler> name
    REDER_VIDEO_EVENT(VideoEventHandler, prepareCompleted);
    REDER_VIDEO_EVENT(VideoEventHandler, loopPointReached);
    REDER_VIDEO_EVENT(VideoEventHandler, started);
    REDER_VIDEO_EVENT(VideoEventHandler, frameDropped);
    REDER_VIDEO_EVENT(VideoErrorHandler, errorReceived);
    REDER_VIDEO_EVENT(VideoEventHandler, seekCompleted);
    REDER_VIDEO_EVENT(VideoTimeHandler, clockResyncOccurred);
    REDER_VIDEO_EVENT(VideoFrameHandler, frameReady);
#undef REDER_VIDEO_EVENT

    static void InvokePrepareCompletedCallback_Internal(Ref<VideoPlayer> source);
    static void InvokeStartedCallback_Internal(Ref<VideoPlayer> source);
    static void InvokeLoopPointReachedCallback_Internal(Ref<VideoPlayer> source);
    static void InvokeFrameDroppedCallback_Internal(Ref<VideoPlayer> source);
    static void InvokeSeekCompletedCallback_Internal(Ref<VideoPlayer> source);
    static void InvokeErrorReceivedCallback_Internal(Ref<VideoPlayer> source, Ref<System::String> message);
    static void InvokeFrameReadyCallback_Internal(Ref<VideoPlayer> source, int64_t frameIdx);
    static void InvokeClockResyncOccurredCallback_Internal(Ref<VideoPlayer> source, double seconds);
};
} // namespace RederEngine::Video

REDER_ENUM(RederEngine::Video::VideoSource);
REDER_ENUM(RederEngine::Video::VideoRenderMode);
REDER_ENUM(RederEngine::Video::VideoAspectRatio);
REDER_ENUM(RederEngine::Video::VideoAudioOutputMode);
