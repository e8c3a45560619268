// The component that plays one video (a clip asset or a URL): it asks the playback manager for a
// playback, drives it, copies the frame due into its output texture every frame, presents that
// texture by render mode, and tells scripts of its events, queued and delivered once per update.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/video/VideoPresentationClock.h"

class AudioSource;
class Camera;
class RenderTexture;
class VideoClip;
class VideoPlayback;

enum VideoSource : int32_t
{
    kVideoSourceClipAsset = 0,
    kVideoSourceUrl = 1
};

enum VideoAudioOutputMode : int32_t
{
    kVideoAudioNoAudio = 0,
    kVideoAudioSourceOutput = 1,
    kVideoAudioDirectOutput = 2,
    kVideoAudioSampleAccess = 3
};

enum VideoTimeReferenceMode : int32_t
{
    Unsynchronised = 0,
    ManagerClock = 1,
    ExternalClock = 2
};

enum VideoPlayerEventKind : int32_t
{
    kVideoEventPrepareCompleted,
    kVideoEventStarted,
    kVideoEventLoopPointReached,
    kVideoEventFrameReady,
    kVideoEventFrameDropped,
    kVideoEventErrorReceived,
    kVideoEventSeekCompleted,
    kVideoEventClockResyncOccurred
};

struct VideoPlayerEvent
{
    VideoPlayerEventKind kind;
    int64_t frame = 0;
    double seconds = 0.0;
    core::string message;
};

class VideoPlayer;
// Where delivered events go (the script bindings install it); without one they are dropped.
using VideoPlayerEventSink = void (*)(VideoPlayer& player, const VideoPlayerEvent& event);
void SetVideoPlayerEventSink(VideoPlayerEventSink sink);

// Gates of playback: all must be set for a playback to run.
enum VideoPlayReason : int32_t
{
    kVideoPlayAlways = 0,
    kVideoPlayApplication = 1,
    kVideoPlayScript = 2
};

class VideoPlayer : public Behaviour
{
    REDER_DECLARE_CLASS(VideoPlayer, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit VideoPlayer(MemLabelId label);
    ~VideoPlayer() override;

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Script operations.
    void SetSource(int32_t source);
    void SetUrl(const core::string& url);
    void SetClip(VideoClip* clip);
    void SetRenderMode(int32_t mode);
    void SetTargetCamera(Camera* camera);
    void SetAspectRatio(int32_t ratio) { m_AspectRatio = ratio; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetLooping(bool looping);
    void SetAudioOutputMode(int32_t mode) { m_AudioOutputMode = mode; }
    void SetFrame(int64_t frame) { SeekToFrame(frame, true); }
    void Prepare();
    void Play(int32_t reason = kVideoPlayScript);
    void Stop();
    bool IsPrepared() const { return m_Prepared && !m_Preparing; }
    bool IsPlaying() const;
    // The hash of the picture presented last, with frame-ready events on; 0 otherwise.
    uint32_t GetFramePictureHash() const;

    // The video manager's operations.
    void Update() override;
    void PauseForApplication();
    void SetApplicationPlayGate(bool open) { m_PlayRequests[kVideoPlayApplication] = open; }
    void RenderToTargetTexture();
    // Draws the frame into the active target of that size (camera callbacks, the texture pass).
    // eyeOffset: horizontal centre of the camera's projection in clip units (0 for texture targets).
    void DrawFrame(float width, float height, float eyeOffset = 0.0f);

    double GetCurrentTime() const;
    double GetFrameRate() const;
    uint64_t GetFrameCount() const;

    VideoPlayback* GetPlayback() const { return m_Playback; }
    RenderTexture* GetOutputTexture() const;
    int32_t GetRenderMode() const { return m_RenderMode; }
    int32_t GetAudioOutputMode() const { return m_AudioOutputMode; }
    int32_t GetSource() const { return m_DataSource; }
    const core::string& GetUrl() const { return m_Url; }
    VideoClip* GetClip() const;
    Camera* GetTargetCamera() const;
    bool GetPlayRequest(int32_t reason) const { return m_PlayRequests[reason]; }
    bool IsFirstFrameShown() const { return m_FirstFrameShown; }
    uint16_t GetControlledAudioTrackCount() const { return m_ControlledAudioTrackCount; }
    int32_t GetCameraCallbackStage() const { return m_CameraCallbackStage; }
    Renderer* GetOverrideRenderer() const { return m_OverrideRenderer.Resolve(); }

    PPtr<VideoClip> m_VideoClip;
    float m_TargetCameraAlpha = 1.0f;
    int32_t m_TargetCamera3DLayout = 0;
    PPtr<Camera> m_TargetCamera;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t m_TimeReference = Unsynchronised;
    PPtr<Renderer> m_TargetMaterialRenderer;
    int32_t m_TargetMaterialProperty = -1;
    int32_t m_RenderMode = 5;
    int32_t m_AspectRatio = 2;
    int32_t m_DataSource = kVideoSourceClipAsset;
    float m_PlaybackSpeed = 1.0f;
    int32_t m_AudioOutputMode = kVideoAudioNoAudio;
    dynamic_array<PPtr<AudioSource>> m_TargetAudioSources;
    dynamic_array<float> m_DirectAudioVolumes;
    core::string m_Url;
    dynamic_array<bool> m_EnabledAudioTracks;
    dynamic_array<bool> m_DirectAudioMutes;
    uint16_t m_ControlledAudioTrackCount = 0;
    bool m_PlayOnAwake = true;
    bool m_SkipOnDrop = true;
    bool m_Looping = false;
    bool m_WaitForFirstFrame = true;
    bool m_FrameReadyEventEnabled = false;

private:
    bool IsActiveForVideo() const { return IsAddedToManager(); }
    bool HasValidSource() const;
    void Restart(bool withStop);
    void SeekToTime(double seconds, bool withCallback);
    void SeekToFrame(int64_t frame, bool withCallback);
    void ApplyPendingSeek();
    void ApplyPlaybackSettings();
    void OnPrepareCompleted();
    void ConfigureAudioOutputs();
    void SetupOutputTexture();
    // Moves the draw callback to the target camera and the stage the mode asks for.
    void UpdateCameraCallback(int32_t mode);
    // Undoes the texture set on a renderer's own property sheet and, in the material mode with an
    // output texture, sets it on the target renderer (or the first of the GameObject).
    void ApplyMaterialOverride(int32_t mode);
    static void OnCameraRender(Camera& camera, void* user);
    void ReleaseOutputTexture();
    void ReportError(int32_t code);
    void ResizeTrackArrays(uint16_t count);
    void QueueEvent(VideoPlayerEventKind kind, int64_t frame = 0, double seconds = 0.0, const char* message = nullptr);
    void DeliverEvents();

    const char* TargetMaterialPropertyName() const;
    static int32_t TargetMaterialPropertyID(const char* name);

    static void OnPlaybackError(void* user, const char* message);
    static void OnPlaybackEnd(void* user);
    static void OnSeekCompleted(void* user);
    static void OnFrameDropped(void* user, uint64_t frames);
    static void OnClockResync(void* user, double seconds);

    VideoPlayback* m_Playback = nullptr;
    PPtr<RenderTexture> m_OutputTexture;
    bool m_OutputIsTargetTexture = false;
    double m_PendingSeek = -1.0;
    bool m_PendingSeekIsTime = false;
    bool m_Prepared = false;
    bool m_FirstFrameShown = false;
    bool m_PlayPending = false;
    bool m_Preparing = false;
    bool m_PlayRequests[3] = {true, true, false};
    PPtr<Camera> m_CameraCallbackCamera;
    PPtr<Renderer> m_OverrideRenderer;
    int32_t m_OverrideProperty = -1;
    int32_t m_CameraCallbackStage = 0;
    VideoTimeReference m_ExternalTimeReference;
    dynamic_array<VideoPlayerEvent> m_PendingEvents;
};

template<class TransferFunction>
void VideoPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_VideoClip, "m_VideoClip");
    transfer.Transfer(m_TargetCameraAlpha, "m_TargetCameraAlpha");
    transfer.Transfer(m_TargetCamera3DLayout, "m_TargetCamera3DLayout");
    transfer.Transfer(m_TargetCamera, "m_TargetCamera");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TimeReference, "m_TimeReference");
    transfer.Transfer(m_TargetMaterialRenderer, "m_TargetMaterialRenderer");
    core::string property = TransferFunction::kIsReading ? core::string(kMemTempAlloc) : core::string(TargetMaterialPropertyName(), kMemTempAlloc);
    if (TransferString(transfer, property, "m_TargetMaterialProperty") && TransferFunction::kIsReading)
        m_TargetMaterialProperty = property.empty() ? -1 : TargetMaterialPropertyID(property.c_str());
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_DataSource, "m_DataSource");
    transfer.Transfer(m_PlaybackSpeed, "m_PlaybackSpeed");
    transfer.Transfer(m_AudioOutputMode, "m_AudioOutputMode");
    TransferArray(transfer, m_TargetAudioSources, "m_TargetAudioSources", 4);
    TransferArray(transfer, m_DirectAudioVolumes, "m_DirectAudioVolumes", sizeof(float));
    TransferString(transfer, m_Url, "m_Url");
    TransferArray(transfer, m_EnabledAudioTracks, "m_EnabledAudioTracks", 1);
    TransferArray(transfer, m_DirectAudioMutes, "m_DirectAudioMutes", 1);
    transfer.Transfer(m_ControlledAudioTrackCount, "m_ControlledAudioTrackCount");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_SkipOnDrop, "m_SkipOnDrop");
    transfer.Transfer(m_Looping, "m_Looping");
    transfer.Transfer(m_WaitForFirstFrame, "m_WaitForFirstFrame");
    transfer.Transfer(m_FrameReadyEventEnabled, "m_FrameReadyEventEnabled");
    // Loaded per-track arrays of different lengths are made to agree before any use.
    if constexpr (TransferFunction::kIsReading)
        ResizeTrackArrays(m_ControlledAudioTrackCount);
}
