#include "engine/video/bindings/VideoBindings.h"

#include <iterator>
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/bindings/VideoABI.h"

namespace video_bindings
{
VideoPlayer& Player(System::Object* self) { return GetNativeSelf<VideoPlayer>(self); }

void SetSource(System::Object* self, int32_t source) { Player(self).SetSource(source); }
void SetUrl(System::Object* self, ManagedStringRef url)
{
    VideoPlayer& player = Player(self);
    ManagedStringArgument text(url);
    player.SetUrl(text.Text());
}
void SetClip(System::Object* self, System::Object* clip) { Player(self).SetClip(OptionalNative<VideoClip>(clip)); }
void SetRenderMode(System::Object* self, int32_t mode) { Player(self).SetRenderMode(mode); }
void SetTargetCamera(System::Object* self, System::Object* camera) { Player(self).SetTargetCamera(OptionalNative<Camera>(camera)); }
System::Object* GetTargetMaterialRenderer(System::Object* self)
{
    return ToManaged(Player(self).m_TargetMaterialRenderer.Resolve());
}
void SetAspectRatio(System::Object* self, int32_t ratio) { Player(self).SetAspectRatio(ratio); }
void Prepare(System::Object* self) { Player(self).Prepare(); }
bool GetIsPrepared(System::Object* self) { return Player(self).IsPrepared(); }
void SetPlayOnAwake(System::Object* self, bool play) { Player(self).SetPlayOnAwake(play); }
void Play(System::Object* self) { Player(self).Play(kVideoPlayScript); }
void Stop(System::Object* self) { Player(self).Stop(); }
bool GetIsPlaying(System::Object* self) { return Player(self).IsPlaying(); }
void SetFrame(System::Object* self, int64_t frame) { Player(self).SetFrame(frame); }
void SetIsLooping(System::Object* self, bool looping) { Player(self).SetLooping(looping); }
void SetAudioOutputMode(System::Object* self, int32_t mode) { Player(self).SetAudioOutputMode(mode); }
uint32_t GetFramePictureHash(System::Object* self) { return Player(self).GetFramePictureHash(); }

// The managed callback of each event kind, in the order of VideoPlayerEventKind.
const char* const kCallbackNames[] = {
    "InvokePrepareCompletedCallback_Internal", "InvokeStartedCallback_Internal",      "InvokeLoopPointReachedCallback_Internal",
    "InvokeFrameReadyCallback_Internal",       "InvokeFrameDroppedCallback_Internal", "InvokeErrorReceivedCallback_Internal",
    "InvokeSeekCompletedCallback_Internal",    "InvokeClockResyncOccurredCallback_Internal",
};

ManagedMethod* CallbackOf(VideoPlayerEventKind kind)
{
    // Found once per domain; a missing method is logged by the lookup and tried again next time.
    static ManagedMethod* s_Methods[std::size(kCallbackNames)] = {};
    ManagedMethod*& method = s_Methods[kind];
    if (method == nullptr)
        method = FindManagedMethodOrLogError("RederEngine.VideoModule.dll", "RederEngine.Video", "VideoPlayer", kCallbackNames[kind]);
    return method;
}

} // namespace video_bindings

void DeliverVideoPlayerEventToScripts(VideoPlayer& player, const VideoPlayerEvent& event)
{
    using namespace video_bindings;
    if (FindMonoManager() == nullptr)
        return;
    // A player no script has seen has no handlers.
    System::Object* managed = GetManagedObjectOfHandle(player.GetManagedObjectHandle());
    ManagedMethod* method = managed != nullptr ? CallbackOf(event.kind) : nullptr;
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    call.AddObject(managed);
    if (event.kind == kVideoEventErrorReceived)
        call.AddString(event.message.c_str());
    else if (event.kind == kVideoEventFrameReady)
        call.AddInt64(event.frame);
    else if (event.kind == kVideoEventClockResyncOccurred)
        call.AddDouble(event.seconds);
    call.SetLogInstanceID(player.GetInstanceID());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void RegisterVideoPlayerInternalCalls()
{
    using namespace video_bindings;
    RegisterInternalCall<icall::VideoPlayer_set_source>(&SetSource);
    RegisterInternalCall<icall::VideoPlayer_set_url>(&SetUrl);
    RegisterInternalCall<icall::VideoPlayer_set_clip>(&SetClip);
    RegisterInternalCall<icall::VideoPlayer_set_renderMode>(&SetRenderMode);
    RegisterInternalCall<icall::VideoPlayer_set_targetCamera>(&SetTargetCamera);
    RegisterInternalCall<icall::VideoPlayer_get_targetMaterialRenderer>(&GetTargetMaterialRenderer);
    RegisterInternalCall<icall::VideoPlayer_set_aspectRatio>(&SetAspectRatio);
    RegisterInternalCall<icall::VideoPlayer_Prepare>(&Prepare);
    RegisterInternalCall<icall::VideoPlayer_get_isPrepared>(&GetIsPrepared);
    RegisterInternalCall<icall::VideoPlayer_set_playOnAwake>(&SetPlayOnAwake);
    RegisterInternalCall<icall::VideoPlayer_Play>(&Play);
    RegisterInternalCall<icall::VideoPlayer_Stop>(&Stop);
    RegisterInternalCall<icall::VideoPlayer_get_isPlaying>(&GetIsPlaying);
    RegisterInternalCall<icall::VideoPlayer_set_frame>(&SetFrame);
    RegisterInternalCall<icall::VideoPlayer_set_isLooping>(&SetIsLooping);
    RegisterInternalCall<icall::VideoPlayer_set_audioOutputMode>(&SetAudioOutputMode);
    RegisterInternalCall<icall::VideoPlayer_get_framePictureHash>(&GetFramePictureHash);
    SetVideoPlayerEventSink(&DeliverVideoPlayerEventToScripts);
}

const InternalCallClassEntry kVideoBindingClasses[] = {
    {"RederEngine.Video.VideoPlayer", &RegisterVideoPlayerInternalCalls},
};
const size_t kVideoBindingClassCount = std::size(kVideoBindingClasses);
