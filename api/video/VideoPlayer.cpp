#include "api/video/VideoPlayer.h"

#include "api/core/Camera.h"
#include "api/core/Renderer.h"
#include "api/video/VideoClip.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/video/bindings/VideoABI.h"

namespace RederEngine::Video
{
void VideoPlayer::set_source(VideoSource value) { InternalCall<icall::VideoPlayer_set_source>()(this, int32_t(value)); }
void VideoPlayer::set_url(Ref<System::String> value) { InternalCall<icall::VideoPlayer_set_url>()(this, {value.Get()}); }
void VideoPlayer::set_clip(Ref<VideoClip> value) { InternalCall<icall::VideoPlayer_set_clip>()(this, value.Get()); }
void VideoPlayer::set_renderMode(VideoRenderMode value) { InternalCall<icall::VideoPlayer_set_renderMode>()(this, int32_t(value)); }
void VideoPlayer::set_targetCamera(Ref<Camera> value) { InternalCall<icall::VideoPlayer_set_targetCamera>()(this, value.Get()); }
Ref<Renderer> VideoPlayer::get_targetMaterialRenderer()
{
    return static_cast<Renderer*>(InternalCall<icall::VideoPlayer_get_targetMaterialRenderer>()(this));
}
void VideoPlayer::set_aspectRatio(VideoAspectRatio value) { InternalCall<icall::VideoPlayer_set_aspectRatio>()(this, int32_t(value)); }
void VideoPlayer::Prepare() { InternalCall<icall::VideoPlayer_Prepare>()(this); }
bool VideoPlayer::get_isPrepared() { return InternalCall<icall::VideoPlayer_get_isPrepared>()(this); }
void VideoPlayer::set_playOnAwake(bool value) { InternalCall<icall::VideoPlayer_set_playOnAwake>()(this, value); }
void VideoPlayer::Play() { InternalCall<icall::VideoPlayer_Play>()(this); }
void VideoPlayer::Stop() { InternalCall<icall::VideoPlayer_Stop>()(this); }
bool VideoPlayer::get_isPlaying() { return InternalCall<icall::VideoPlayer_get_isPlaying>()(this); }
void VideoPlayer::set_frame(int64_t value) { InternalCall<icall::VideoPlayer_set_frame>()(this, value); }
void VideoPlayer::set_isLooping(bool value) { InternalCall<icall::VideoPlayer_set_isLooping>()(this, value); }
void VideoPlayer::set_audioOutputMode(VideoAudioOutputMode value) { InternalCall<icall::VideoPlayer_set_audioOutputMode>()(this, int32_t(value)); }
uint32_t VideoPlayer::get_framePictureHash() { return InternalCall<icall::VideoPlayer_get_framePictureHash>()(this); }

#define REDER_VIDEO_EVENT(Handler, name)                                                                                    \
    void VideoPlayer::add_##name(Ref<Handler> handler) { name = CombineDelegates(name, handler); }                          \
    void VideoPlayer::remove_##name(Ref<Handler> handler) { name = static_cast<Handler*>(System::Delegate::Remove(name, handler).Get()); }
REDER_VIDEO_EVENT(VideoEventHandler, prepareCompleted)
REDER_VIDEO_EVENT(VideoEventHandler, loopPointReached)
REDER_VIDEO_EVENT(VideoEventHandler, started)
REDER_VIDEO_EVENT(VideoEventHandler, frameDropped)
REDER_VIDEO_EVENT(VideoErrorHandler, errorReceived)
REDER_VIDEO_EVENT(VideoEventHandler, seekCompleted)
REDER_VIDEO_EVENT(VideoTimeHandler, clockResyncOccurred)
REDER_VIDEO_EVENT(VideoFrameHandler, frameReady)
#undef REDER_VIDEO_EVENT

namespace
{
// The handler of one event read from a player that must exist; nothing is called without one.
template<class Handler, class... A>
void InvokeHandler(Ref<VideoPlayer> source, Ref<Handler> VideoPlayer::*field, A... arguments)
{
    if (!source)
        ThrowNullReferenceAccess();
    if (Ref<Handler> handler = source.Get()->*field)
        handler->Invoke(source, arguments...);
}
} // namespace

void VideoPlayer::InvokePrepareCompletedCallback_Internal(Ref<VideoPlayer> source) { InvokeHandler(source, &VideoPlayer::prepareCompleted); }
void VideoPlayer::InvokeStartedCallback_Internal(Ref<VideoPlayer> source) { InvokeHandler(source, &VideoPlayer::started); }
void VideoPlayer::InvokeLoopPointReachedCallback_Internal(Ref<VideoPlayer> source) { InvokeHandler(source, &VideoPlayer::loopPointReached); }
void VideoPlayer::InvokeFrameDroppedCallback_Internal(Ref<VideoPlayer> source) { InvokeHandler(source, &VideoPlayer::frameDropped); }
void VideoPlayer::InvokeSeekCompletedCallback_Internal(Ref<VideoPlayer> source) { InvokeHandler(source, &VideoPlayer::seekCompleted); }
void VideoPlayer::InvokeErrorReceivedCallback_Internal(Ref<VideoPlayer> source, Ref<System::String> message)
{
    InvokeHandler(source, &VideoPlayer::errorReceived, message);
}
void VideoPlayer::InvokeFrameReadyCallback_Internal(Ref<VideoPlayer> source, int64_t frameIdx) { InvokeHandler(source, &VideoPlayer::frameReady, frameIdx); }
void VideoPlayer::InvokeClockResyncOccurredCallback_Internal(Ref<VideoPlayer> source, double seconds)
{
    InvokeHandler(source, &VideoPlayer::clockResyncOccurred, seconds);
}

REDER_CLASS_BEGIN(VideoPlayer::VideoEventHandler, "RederEngine.Video", "VideoEventHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(VideoPlayer::VideoErrorHandler, "RederEngine.Video", "VideoErrorHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(VideoPlayer::VideoFrameHandler, "RederEngine.Video", "VideoFrameHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(VideoPlayer::VideoTimeHandler, "RederEngine.Video", "VideoTimeHandler")
REDER_CLASS_END()

#define REDER_VIDEO_EVENT_MEMBERS(name)          \
    REDER_FIELD_ACCESS(name, kFieldPrivate);     \
    REDER_METHOD(add_##name);                    \
    REDER_METHOD(remove_##name)

REDER_CLASS_BEGIN(VideoPlayer, "RederEngine.Video", "VideoPlayer")
    REDER_NESTED(VideoEventHandler);
    REDER_NESTED(VideoErrorHandler);
    REDER_NESTED(VideoFrameHandler);
    REDER_NESTED(VideoTimeHandler);
    REDER_METHOD(set_source);
    REDER_METHOD(set_url);
    REDER_METHOD(set_clip);
    REDER_METHOD(set_renderMode);
    REDER_METHOD(set_targetCamera);
    REDER_METHOD(get_targetMaterialRenderer);
    REDER_METHOD(set_aspectRatio);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_isPrepared);
    REDER_METHOD(set_playOnAwake);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD(set_frame);
    REDER_METHOD(set_isLooping);
    REDER_METHOD(set_audioOutputMode);
    REDER_METHOD(get_framePictureHash);
    REDER_VIDEO_EVENT_MEMBERS(prepareCompleted);
    REDER_VIDEO_EVENT_MEMBERS(loopPointReached);
    REDER_VIDEO_EVENT_MEMBERS(started);
    REDER_VIDEO_EVENT_MEMBERS(frameDropped);
    REDER_VIDEO_EVENT_MEMBERS(errorReceived);
    REDER_VIDEO_EVENT_MEMBERS(seekCompleted);
    REDER_VIDEO_EVENT_MEMBERS(clockResyncOccurred);
    REDER_VIDEO_EVENT_MEMBERS(frameReady);
    REDER_METHOD(InvokePrepareCompletedCallback_Internal);
    REDER_METHOD(InvokeStartedCallback_Internal);
    REDER_METHOD(InvokeLoopPointReachedCallback_Internal);
    REDER_METHOD(InvokeFrameDroppedCallback_Internal);
    REDER_METHOD(InvokeSeekCompletedCallback_Internal);
    REDER_METHOD(InvokeErrorReceivedCallback_Internal);
    REDER_METHOD(InvokeFrameReadyCallback_Internal);
    REDER_METHOD(InvokeClockResyncOccurredCallback_Internal);
REDER_CLASS_END()
#undef REDER_VIDEO_EVENT_MEMBERS
} // namespace RederEngine::Video

REDER_VALUE_TYPE_BEGIN(RederEngine::Video::VideoSource, "RederEngine.Video", "VideoSource")
    REDER_ENUM_VALUE(ClipAsset);
    REDER_ENUM_VALUE(UrlSource);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Video::VideoRenderMode, "RederEngine.Video", "VideoRenderMode")
    REDER_ENUM_VALUE(CameraBackground);
    REDER_ENUM_VALUE(CameraForeground);
    REDER_ENUM_VALUE(RenderTextureTarget);
    REDER_ENUM_VALUE(MaterialTexture);
    REDER_ENUM_VALUE(TextureOnly);
    REDER_ENUM_VALUE(Unassigned);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Video::VideoAspectRatio, "RederEngine.Video", "VideoAspectRatio")
    REDER_ENUM_VALUE(NativeSize);
    REDER_ENUM_VALUE(FitHeight);
    REDER_ENUM_VALUE(FitWidth);
    REDER_ENUM_VALUE(Contain);
    REDER_ENUM_VALUE(Cover);
    REDER_ENUM_VALUE(Fill);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Video::VideoAudioOutputMode, "RederEngine.Video", "VideoAudioOutputMode")
    REDER_ENUM_VALUE(NoAudio);
    REDER_ENUM_VALUE(AudioSourceOutput);
    REDER_ENUM_VALUE(DirectOutput);
    REDER_ENUM_VALUE(SampleAccess);
REDER_VALUE_TYPE_END()
