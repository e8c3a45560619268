#include "engine/video/VideoPlayer.h"
#include <algorithm>
#include <cmath>
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/VideoManager.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/VideoOutputGeometry.h"
#include "engine/video/VideoPlaybackMgr.h"

namespace
{
void InitializeVideoPlayerClass()
{
    CreateVideoManager();
}

// After every object and before the job queues go: the playbacks still queued end their jobs.
void CleanupVideoPlayerClass()
{
    ShutdownVideoModule();
}
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(VideoPlayer, "VideoPlayer", "", 328, kTypeConcrete, InitializeVideoPlayerClass, nullptr, CleanupVideoPlayerClass)
REDER_IMPLEMENT_TRANSFER(VideoPlayer)

namespace
{
VideoPlayerEventSink s_EventSink = nullptr;

const char* ErrorReason(int32_t code)
{
    switch (code)
    {
        case 1: return "Out of memory.";
        case 2: return "Cannot read file.";
        case 4: return "Bad parameters.";
        case 5: return "No data.";
        case 6: return "Bad permissions.";
        case 7: return "Device not available.";
        case 8: return "Resource not availble.";
        case 9: return "Network error.";
        default: return nullptr;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
}

void SetVideoPlayerEventSink(VideoPlayerEventSink sink)
{
    s_EventSink = sink;
}

VideoPlayer::VideoPlayer(MemLabelId label)
    : Behaviour(label), m_TargetAudioSources(kMemVideo), m_DirectAudioVolumes(kMemVideo), m_Url(kMemVideo), m_EnabledAudioTracks(kMemVideo),
      m_DirectAudioMutes(kMemVideo), m_PendingEvents(kMemVideo)
{
    m_ExternalTimeReference.Init();
}

VideoPlayer::~VideoPlayer() = default;

const char* VideoPlayer::TargetMaterialPropertyName() const
{
    return m_TargetMaterialProperty == -1 ? "" : ShaderPropertyName{m_TargetMaterialProperty}.GetName();
}

int32_t VideoPlayer::TargetMaterialPropertyID(const char* name)
{
    return GetShaderPropertyID(name);
}

VideoClip* VideoPlayer::GetClip() const
{
    return m_VideoClip.Resolve();
}

Camera* VideoPlayer::GetTargetCamera() const
{
    return m_TargetCamera.Resolve();
}

RenderTexture* VideoPlayer::GetOutputTexture() const
{
    return m_OutputTexture.Resolve();
}

bool VideoPlayer::HasValidSource() const
{
    if (m_DataSource == kVideoSourceClipAsset)
        return GetClip() != nullptr;
    return m_DataSource == kVideoSourceUrl && !m_Url.empty();
}

uint32_t VideoPlayer::GetFramePictureHash() const
{
    return m_Playback != nullptr ? m_Playback->GetPresentedPictureHash() : 0;
}

bool VideoPlayer::IsPlaying() const
{
    return m_Playback != nullptr && m_Playback->IsPlaying();
}

void VideoPlayer::QueueEvent(VideoPlayerEventKind kind, int64_t frame, double seconds, const char* message)
{
    VideoPlayerEvent& event = m_PendingEvents.emplace_back();
    event.kind = kind;
    event.frame = frame;
    event.seconds = seconds;
    if (message != nullptr)
        event.message = core::string(message, kMemVideo);
}

void VideoPlayer::DeliverEvents()
{
    // Events a handler causes are delivered in the same pass: the length is read each time.
    for (size_t i = 0; i < m_PendingEvents.size(); ++i)
    {
        const VideoPlayerEvent event = m_PendingEvents[i];
        if (s_EventSink != nullptr)
            s_EventSink(*this, event);
    }
    m_PendingEvents.clear();
}

void VideoPlayer::ReportError(int32_t code)
{
    core::string text = core::string("VideoPlayer cannot play ", kMemVideo);
    if (m_DataSource == kVideoSourceClipAsset && GetClip() != nullptr)
        text += core::string("clip : ", kMemVideo) + GetClip()->m_OriginalPath;
    else if (m_DataSource == kVideoSourceUrl)
        text += core::string("url : ", kMemVideo) + m_Url;
    if (code != 0)
    {
        const char* reason = ErrorReason(code);
        text += core::string("\n\n", kMemVideo);
        text += reason != nullptr ? core::string(reason, kMemVideo) : FormatString("Unexpected error code (%d).", code);
    }
    QueueEvent(kVideoEventErrorReceived, 0, 0.0, text.c_str());
}

void VideoPlayer::ResizeTrackArrays(uint16_t count)
{
    const size_t oldSize = m_EnabledAudioTracks.size();
    m_EnabledAudioTracks.resize_initialized(count);
    for (size_t i = oldSize; i < count; ++i)
        m_EnabledAudioTracks[i] = true;
    m_TargetAudioSources.resize_initialized(count);
    const size_t oldVolumes = m_DirectAudioVolumes.size();
    m_DirectAudioVolumes.resize_initialized(count);
    for (size_t i = oldVolumes; i < count; ++i)
        m_DirectAudioVolumes[i] = 1.0f;
    const size_t oldMutes = m_DirectAudioMutes.size();
    m_DirectAudioMutes.resize_initialized(count);
    for (size_t i = oldMutes; i < count; ++i)
        m_DirectAudioMutes[i] = false;
    m_ControlledAudioTrackCount = count;
}

void VideoPlayer::CheckConsistency()
{
    Super::CheckConsistency();
    uint16_t count = m_ControlledAudioTrackCount;
    if (m_DataSource == kVideoSourceUrl)
        count = std::min<uint16_t>(count, 64);
    else if (GetClip() != nullptr)
        count = GetClip()->GetAudioTrackCount();
    ResizeTrackArrays(count);
    size_t begin = 0, end = m_Url.size();
    while (begin < end && IsBlank(m_Url[begin]))
        ++begin;
    while (end > begin && IsBlank(m_Url[end - 1]))
        --end;
    if (begin != 0 || end != m_Url.size())
        m_Url = core::string(m_Url.c_str() + begin, end - begin, kMemVideo);
}

void VideoPlayer::ResetToDefaults()
{
    Super::ResetToDefaults();
    Stop();
    m_PlaybackSpeed = 1.0f;
    if (m_Playback != nullptr)
        m_Playback->SetPlaybackSpeed(m_PlaybackSpeed);
    m_TargetCameraAlpha = 1.0f;
    m_TargetCamera3DLayout = 0;
    m_AspectRatio = kVideoAspectFitWidth;
    m_VideoClip = nullptr;
    m_Url = core::string(kMemVideo);
    m_DataSource = kVideoSourceClipAsset;
    m_TargetCamera = nullptr;
    m_TargetTexture = nullptr;
    m_TargetMaterialRenderer = nullptr;
    m_TargetMaterialProperty = GetShaderPropertyID("_MainTex");
    m_Looping = false;
    m_FrameReadyEventEnabled = false;
    m_PlayOnAwake = true;
    m_WaitForFirstFrame = true;
    m_SkipOnDrop = true;
    m_EnabledAudioTracks.clear();
    m_TargetAudioSources.clear();
    m_DirectAudioVolumes.clear();
    m_DirectAudioMutes.clear();
    ResizeTrackArrays(1);

    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        m_RenderMode = kVideoRenderTextureOnly;
        m_AudioOutputMode = kVideoAudioSourceOutput;
        return;
    }
    if (gameObject->QueryComponent<Renderer>() != nullptr)
    {
        m_RenderMode = kVideoRenderMaterialTexture;
    }
    else if (Camera* camera = gameObject->QueryComponent<Camera>())
    {
        m_RenderMode = kVideoRenderCameraBackground;
        m_TargetCamera = camera;
    }
    else
    {
        m_RenderMode = kVideoRenderRenderTextureTarget;
    }
    const TypeRecord* audioSourceType = FindTypeByName("AudioSource");
    Reder::Component* audioSource = audioSourceType != nullptr ? gameObject->QueryComponentByType(audioSourceType) : nullptr;
    if (audioSource != nullptr)
    {
        m_AudioOutputMode = kVideoAudioSourceOutput;
        m_TargetAudioSources[0] = PPtr<AudioSource>::FromInstanceID(audioSource->GetInstanceID());
    }
    else
    {
        m_AudioOutputMode = kVideoAudioDirectOutput;
    }
}

void VideoPlayer::AwakeAfterLoad(AwakeMode mode)
{
    if (GetEnabled() && IsActiveForVideo())
        ApplyPlaybackSettings();
    Super::AwakeAfterLoad(mode);
}

void VideoPlayer::CleanupBeforeDestroy()
{
    Stop();
    Super::CleanupBeforeDestroy();
}

void VideoPlayer::AddToManager()
{
    CreateVideoManager();
    GetVideoManager()->AddVideoPlayer(*this);
    if (GetEnabled())
    {
        PrepareVideoDecodePasses();
        Restart(false);
        ApplyPlaybackSettings();
    }
}

void VideoPlayer::RemoveFromManager()
{
    Stop();
    if (GetVideoManager() != nullptr)
        GetVideoManager()->RemoveVideoPlayer(*this);
}

void VideoPlayer::Restart(bool withStop)
{
    SetupOutputTexture();
    ApplyMaterialOverride(m_RenderMode);
    if (withStop)
        Stop();
    if (m_PlayOnAwake && HasValidSource() && IsActiveForVideo())
        Play(kVideoPlayScript);
}

void VideoPlayer::SetSource(int32_t source)
{
    if (source == m_DataSource)
        return;
    m_DataSource = source;
    Restart(true);
}

void VideoPlayer::SetClip(VideoClip* clip)
{
    if (clip == GetClip())
        return;
    m_VideoClip = clip;
    if (clip != nullptr)
        m_DataSource = kVideoSourceClipAsset;
    Restart(true);
    CheckConsistency();
}

void VideoPlayer::SetUrl(const core::string& url)
{
    if (!IsSupportedContainer(url.c_str()))
    {
        QueueEvent(kVideoEventErrorReceived, 0, 0.0, FormatString("Can't play movie [%s]", url.c_str()).c_str());
        return;
    }
    m_DataSource = kVideoSourceUrl;
    m_Url = url;
    Restart(true);
    CheckConsistency();
}

void VideoPlayer::SetRenderMode(int32_t mode)
{
    if (mode == m_RenderMode)
        return;
    m_RenderMode = mode;
    SetupOutputTexture();
    UpdateCameraCallback(mode);
    ApplyMaterialOverride(mode);
}

void VideoPlayer::ApplyMaterialOverride(int32_t mode)
{
    if (m_OverrideProperty != -1)
        if (Renderer* previous = m_OverrideRenderer.Resolve())
        {
            ShaderPropertySheet& sheet = previous->GetOrCreatePropertyBlockSheet();
            sheet.SetTexture(m_OverrideProperty, 0, kTexDim2D, 0);
            sheet.ComputeHash();
        }
    m_OverrideRenderer = nullptr;
    m_OverrideProperty = -1;
    RenderTexture* texture = GetOutputTexture();
    if (mode != kVideoRenderMaterialTexture || texture == nullptr || m_TargetMaterialProperty == -1)
        return;
    Renderer* renderer = m_TargetMaterialRenderer.Resolve();
    if (renderer == nullptr && GetGameObjectPtr() != nullptr)
        renderer = GetGameObjectPtr()->QueryComponent<Renderer>();
    if (renderer == nullptr)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    ShaderPropertySheet& sheet = renderer->GetOrCreatePropertyBlockSheet();
    sheet.SetTextureByIDWithSize({m_TargetMaterialProperty}, int32_t(texture->GetTextureID()), width, height, width > 0 ? 1.0f / float(width) : 0.0f,
                                 height > 0 ? 1.0f / float(height) : 0.0f);
    sheet.ComputeHash();
    m_OverrideRenderer = renderer;
    m_OverrideProperty = m_TargetMaterialProperty;
}

void VideoPlayer::SetTargetCamera(Camera* camera)
{
    if (camera == GetTargetCamera())
        return;
    m_TargetCamera = camera;
    UpdateCameraCallback(m_RenderMode);
}

void VideoPlayer::UpdateCameraCallback(int32_t mode)
{
    if (Camera* previous = ObjectCast<Camera>(FindRegisteredObject(m_CameraCallbackCamera.GetInstanceID())))
        previous->RemoveRenderCallback(&VideoPlayer::OnCameraRender, this, m_CameraCallbackStage);
    m_CameraCallbackCamera = nullptr;
    m_CameraCallbackStage = kVideoNoCameraStage;
    // The camera is looked up only for a mode that draws on it: a stop (a destroy, under the
    // object lock) must not load it.
    if (mode != kVideoRenderCameraBackground && mode != kVideoRenderCameraForeground)
        return;
    Camera* camera = GetTargetCamera();
    if (camera == nullptr)
        return;
    const int32_t alphaLayout = m_Playback != nullptr ? m_Playback->GetAlphaLayout() : 0;
    const int32_t stage = ChooseVideoCameraStage(mode, m_TargetCameraAlpha, alphaLayout, camera->GetRenderingPath());
    camera->AddRenderCallback(&VideoPlayer::OnCameraRender, this, stage);
    m_CameraCallbackCamera = camera;
    m_CameraCallbackStage = stage;
}

void VideoPlayer::OnCameraRender(Camera& camera, void* user)
{
    VideoPlayer& player = *static_cast<VideoPlayer*>(user);
    if (!player.GetEnabled() || !player.IsActiveForVideo())
        return;
    const Rectf size = camera.GetTargetSize(true);
    // An off-centre projection moves the picture with it.
    const Vector4f centre = camera.GetProjectionMatrix().MultiplyVector4(Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    const float eyeOffset = std::fabs(centre.w) > 1e-7f ? centre.x / centre.w : 0.0f;
    player.DrawFrame(size.width, size.height, eyeOffset);
}

void VideoPlayer::SetLooping(bool looping)
{
    if (looping == m_Looping)
        return;
    m_Looping = looping;
    if (m_Playback != nullptr)
        m_Playback->SetLoop(looping);
}

void VideoPlayer::Prepare()
{
    if (!IsActiveForVideo())
    {
        WarningStringObject("Cannot Prepare a disabled VideoPlayer", GetInstanceID());
        return;
    }
    if (m_Playback != nullptr || !HasValidSource())
        return;
    m_Preparing = true;
    VideoPlaybackCallbacks callbacks;
    callbacks.error = &VideoPlayer::OnPlaybackError;
    callbacks.end = &VideoPlayer::OnPlaybackEnd;
    callbacks.user = this;
    if (m_DataSource == kVideoSourceClipAsset)
    {
        const VideoClip& clip = *GetClip();
        VideoPlaybackRequest request;
        request.path = clip.m_ExternalResources.m_Source;
        request.alternativePath = clip.m_OriginalPath;
        request.offset = clip.m_ExternalResources.m_Offset;
        request.size = clip.m_ExternalResources.m_Size;
        request.containerKind = clip.m_Format;
        request.splitAlpha = clip.m_HasSplitAlpha;
        m_Playback = CreateVideoClipPlayback(request, callbacks);
    }
    else
    {
        m_Playback = CreateVideoPlayback(m_Url, true, callbacks);
    }
    if (m_Playback == nullptr)
    {
        m_Preparing = false;
        ReportError(0);
        return;
    }
    m_Playback->SetFrameDroppedCallback(&VideoPlayer::OnFrameDropped, this);
    m_Playback->SetSkipOnDrop(m_SkipOnDrop);
    m_SkipOnDrop = m_Playback->GetSkipOnDrop();
    if (!m_SkipOnDrop && !m_Playback->CanSetSkipOnDrop())
        m_SkipOnDrop = true;
    const VideoTimeReference* reference = nullptr;
    if (m_TimeReference == ManagerClock && GetVideoManager() != nullptr)
        reference = &GetVideoManager()->GetClock();
    else if (m_TimeReference == ExternalClock)
        reference = &m_ExternalTimeReference;
    m_Playback->SetTimeReference(reference, &VideoPlayer::OnClockResync, this);
    // Frame-ready handlers may ask what they were handed.
    m_Playback->SetPictureHashing(m_FrameReadyEventEnabled);
    ConfigureAudioOutputs();
    m_Prepared = false;
    m_FirstFrameShown = false;
    m_PlayPending = false;
    UpdateCameraCallback(m_RenderMode);
}

void VideoPlayer::ConfigureAudioOutputs()
{
    if (m_AudioOutputMode == kVideoAudioNoAudio || m_Playback == nullptr)
        return;
    const AudioManager* audio = GetAudioManagerPtr();
    const bool audioUsable = audio != nullptr && !audio->IsAudioDisabled();
    const bool directPossible = audioUsable && m_Playback->CanSetDirectAudioVolume();
    const TypeRecord* audioSourceType = FindTypeByName("AudioSource");
    int enabledCount = 0;
    for (uint16_t track = 0; track < m_ControlledAudioTrackCount; ++track)
    {
        bool on = false;
        int32_t source = 0;
        if (m_EnabledAudioTracks[track])
        {
            ++enabledCount;
            if (m_AudioOutputMode == kVideoAudioSourceOutput && audioUsable)
            {
                // Only a live AudioSource can take the track; a dangling or foreign reference leaves it off.
                Object* target = track < m_TargetAudioSources.size() ? m_TargetAudioSources[track].Resolve() : nullptr;
                if (target != nullptr && audioSourceType != nullptr && target->IsOfType(audioSourceType))
                    source = target->GetInstanceID();
                on = source != 0;
            }
            else
            {
                on = m_AudioOutputMode == kVideoAudioSampleAccess || directPossible;
            }
        }
        m_Playback->SetAudioTrackTarget(track, source);
        m_Playback->SetAudioTrack(track, on, m_AudioOutputMode == kVideoAudioSampleAccess);
    }
    if (m_AudioOutputMode == kVideoAudioDirectOutput && enabledCount > 0 && !directPossible)
        WarningString("Direct audio output mode not yet supported for this VideoPlayer backend. Use the AudioSource output mode instead.");
}

void VideoPlayer::Play(int32_t reason)
{
    if (!IsActiveForVideo())
    {
        WarningStringObject("Cannot Play a disabled VideoPlayer", GetInstanceID());
        return;
    }
    if (reason >= 0 && reason <= kVideoPlayScript)
        m_PlayRequests[reason] = true;
    if (reason == kVideoPlayScript)
        Prepare();
    if (!m_PlayRequests[0] || !m_PlayRequests[1] || !m_PlayRequests[2])
    {
        if (m_Playback != nullptr)
            m_Playback->Pause();
        return;
    }
    if (IsPlaying())
        return;
    if (!m_Looping)
    {
        const int64_t frame = VideoTimeToFrame(GetCurrentTime(), GetFrameRate());
        const uint64_t count = GetFrameCount();
        if (frame >= int64_t(count) - 1)
            SeekToTime(0.0, true);
    }
    if (m_Playback == nullptr)
        return;
    if (IsPrepared() || !m_WaitForFirstFrame)
    {
        m_Playback->Play();
        QueueEvent(kVideoEventStarted);
    }
    else
    {
        m_PlayPending = true;
    }
}

void VideoPlayer::PauseForApplication()
{
    m_PlayRequests[kVideoPlayApplication] = false;
    if (m_Playback != nullptr)
        m_Playback->Pause();
    m_PlayPending = false;
    m_PendingSeek = -1.0;
}

void VideoPlayer::Stop()
{
    m_PlayRequests[kVideoPlayScript] = false;
    if (m_Playback != nullptr)
    {
        VideoPlayback* playback = m_Playback;
        m_Playback = nullptr;
        m_Prepared = false;
        m_FirstFrameShown = false;
        m_Preparing = false;
        playback->Stop();
        DestroyVideoPlayback(playback);
    }
    m_PendingSeek = -1.0;
    UpdateCameraCallback(kVideoRenderTextureOnly);
    ApplyMaterialOverride(kVideoRenderTextureOnly);
    ReleaseOutputTexture();
}

void VideoPlayer::SeekToTime(double seconds, bool withCallback)
{
    if (m_Playback == nullptr || m_Preparing)
    {
        m_PendingSeek = seconds;
        m_PendingSeekIsTime = true;
        return;
    }
    m_Playback->Seek(seconds, withCallback ? &VideoPlayer::OnSeekCompleted : nullptr, this);
    m_PendingSeek = -1.0;
}

void VideoPlayer::SeekToFrame(int64_t frame, bool withCallback)
{
    if (m_Playback == nullptr || m_Preparing)
    {
        m_PendingSeek = double(frame);
        m_PendingSeekIsTime = false;
        return;
    }
    m_Playback->SeekToFrame(frame, withCallback ? &VideoPlayer::OnSeekCompleted : nullptr, this);
    m_PendingSeek = -1.0;
}

void VideoPlayer::ApplyPendingSeek()
{
    if (m_PendingSeek == -1.0)
        return;
    if (m_PendingSeekIsTime)
        SeekToTime(m_PendingSeek, false);
    else
        SeekToFrame(int64_t(m_PendingSeek), false);
}

void VideoPlayer::ApplyPlaybackSettings()
{
    UpdateCameraCallback(m_RenderMode);
    ApplyMaterialOverride(m_RenderMode);
    if (m_Playback == nullptr)
        return;
    m_Playback->SetPlaybackSpeed(m_PlaybackSpeed);
    m_Playback->SetLoop(m_Looping);
    m_Playback->SetSkipOnDrop(m_SkipOnDrop);
    const size_t tracks = std::min(m_DirectAudioVolumes.size(), m_DirectAudioMutes.size());
    for (size_t i = 0; i < tracks; ++i)
    {
        m_Playback->SetDirectAudioVolume(uint16_t(i), m_DirectAudioVolumes[i]);
        m_Playback->SetDirectAudioMute(uint16_t(i), m_DirectAudioMutes[i]);
    }
}

void VideoPlayer::OnPrepareCompleted()
{
    m_Preparing = false;
    ApplyPlaybackSettings();
    ApplyPendingSeek();
    if (m_PlayPending)
    {
        m_PlayPending = false;
        Play(kVideoPlayScript);
    }
    QueueEvent(kVideoEventPrepareCompleted);
}

void VideoPlayer::Update()
{
    if (m_Playback != nullptr)
    {
        bool becameReady = false;
        if (!m_Prepared && m_Playback->IsBufferReady())
        {
            m_Prepared = true;
            becameReady = true;
            SetupOutputTexture();
        }
        if (const int32_t error = m_Playback->GetError())
        {
            ReportError(error);
            Stop();
        }
        else if (becameReady)
        {
            OnPrepareCompleted();
        }
        else if (m_Prepared && GetEnabled() && IsActiveForVideo() && GetOutputTexture() != nullptr && m_Playback->IsStarted())
        {
            const int64_t previous = m_Playback->GetLastFrameIndex();
            int64_t frame = -1;
            if (m_Playback->AcquireFrame(GetOutputTexture(), frame))
            {
                if (!m_FirstFrameShown)
                {
                    m_FirstFrameShown = true;
                    ApplyMaterialOverride(m_RenderMode);
                }
                if (frame != previous && m_FrameReadyEventEnabled)
                    QueueEvent(kVideoEventFrameReady, frame);
            }
        }
        if (m_Playback != nullptr)
            m_Playback->Update();
    }
    DeliverEvents();
}

double VideoPlayer::GetCurrentTime() const
{
    if (m_Playback == nullptr)
        return 0.0;
    if (m_SkipOnDrop)
        return m_Playback->GetTime();
    const double rate = GetFrameRate();
    return rate > 0.0 ? std::max(0.0, double(m_Playback->GetLastFrameIndex()) / rate) : 0.0;
}

double VideoPlayer::GetFrameRate() const
{
    if (m_Playback != nullptr && m_Playback->IsPrepared() && m_Playback->GetFrameRate() > 0.0f)
        return m_Playback->GetFrameRate();
    if (m_DataSource == kVideoSourceClipAsset && GetClip() != nullptr)
        return GetClip()->m_FrameRate;
    return 0.0;
}

uint64_t VideoPlayer::GetFrameCount() const
{
    if (m_Playback != nullptr && m_Playback->IsPrepared() && m_Playback->GetFrameCount() != 0)
        return m_Playback->GetFrameCount();
    if (m_DataSource == kVideoSourceClipAsset && GetClip() != nullptr)
        return GetClip()->m_FrameCount;
    return 0;
}

void VideoPlayer::SetupOutputTexture()
{
    if (!GetEnabled() || !IsActiveForVideo() || !HasValidSource() || m_Playback == nullptr)
        return;
    const int32_t width = m_Playback->GetWidth();
    const int32_t height = m_Playback->GetHeight();
    if (width == 0 || height == 0)
        return;
    RenderTexture* target = m_TargetTexture.Resolve();
    if (m_RenderMode == kVideoRenderRenderTextureTarget && target != nullptr && target->GetWidth() == width && target->GetHeight() == height)
    {
        ReleaseOutputTexture();
        m_OutputTexture = target;
        m_OutputIsTargetTexture = true;
        return;
    }
    if (GetOutputTexture() != nullptr && !m_OutputIsTargetTexture && GetOutputTexture()->GetWidth() == width && GetOutputTexture()->GetHeight() == height)
        return;
    ReleaseOutputTexture();
    if (!HasRenderBufferManager())
        return;
    m_OutputTexture = GetRenderBufferManager().GetTextures().GetTemporary(width, height, 0, 0, 2, 0, 1, 0);
    m_OutputIsTargetTexture = false;
}

void VideoPlayer::ReleaseOutputTexture()
{
    RenderTexture* texture = GetOutputTexture();
    if (texture != nullptr && !m_OutputIsTargetTexture && HasRenderBufferManager())
        GetRenderBufferManager().GetTextures().Release(texture);
    m_OutputTexture = nullptr;
    m_OutputIsTargetTexture = false;
}

void VideoPlayer::DrawFrame(float width, float height, float eyeOffset)
{
    if (m_Playback == nullptr || !m_Playback->IsStarted() || !m_FirstFrameShown)
        return;
    GfxDevice& device = *GetGfxDevice();
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture* target = m_RenderMode == kVideoRenderRenderTextureTarget ? m_TargetTexture.Resolve() : nullptr;
    if (target != nullptr)
    {
        RenderTexture::SetActive(target, 0, -1, 0);
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    float vw = float(m_Playback->GetWidth());
    const uint32_t denominator = m_Playback->GetPixelAspectRatioDenominator();
    if (m_RenderMode != kVideoRenderRenderTextureTarget && denominator != 0)
        vw = vw * float(m_Playback->GetPixelAspectRatioNumerator()) / float(denominator);
    const float vh = float(m_Playback->GetHeight());

    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    // This system renders no stereo: one pass, for the camera's one eye.
    const VideoPlacement p = ComputeVideoPlacement(m_AspectRatio, vw, vh, width, height, m_RenderMode == kVideoRenderRenderTextureTarget ? 0.0f : eyeOffset);
    if (p.sx != 0.0f && p.sy != 0.0f)
    {
        Matrix4x4f projection;
        projection.SetOrtho(-p.x0 / p.sx, (1 - p.x0) / p.sx, -p.y0 / p.sy, (1 - p.y0) / p.sy, -1, 100);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        if (GetOutputTexture() != nullptr && IsPrepared())
        {
            if (target != nullptr)
            {
                const ColorRGBAf transparent(0, 0, 0, 0);
                device.Clear(kClearAll, &transparent, 1.0f, 0);
            }
            float depth = 0.0f;
            if (m_RenderMode == kVideoRenderCameraBackground)
                depth = -100.0f;
            else if (m_RenderMode == kVideoRenderCameraForeground)
                depth = 0.99999899f;
            const bool toTexture = m_RenderMode == kVideoRenderRenderTextureTarget;
            DrawVideoCompositeQuad(GetOutputTexture(), toTexture ? SingleView : m_TargetCamera3DLayout, 0, 0, 1, 1, depth, 0, 0, 1, 1,
                                   toTexture ? 1.0f : m_TargetCameraAlpha);
        }
    }
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    if (target != nullptr)
        RenderTexture::SetActive(previous, 0, -1, 0);
}

void VideoPlayer::RenderToTargetTexture()
{
    RenderTexture* target = m_TargetTexture.Resolve();
    if (m_RenderMode != kVideoRenderRenderTextureTarget || m_OutputIsTargetTexture || target == nullptr)
        return;
    if (target->GetDimension() != kRTDimensionCube)
    {
        DrawFrame(float(target->GetWidth()), float(target->GetHeight()));
        return;
    }
    RenderTexture* frame = IsPrepared() ? GetOutputTexture() : nullptr;
    if (frame == nullptr || frame->GetHeight() == 0)
        return;
    const VideoCubeLayout layout = ChooseVideoCubeLayout(float(frame->GetWidth()) / float(frame->GetHeight()));
    const VideoCubeLayoutCells& cells = GetVideoCubeLayoutCells(layout);
    GfxDevice& device = *GetGfxDevice();
    RenderTexture* previous = RenderTexture::GetActive();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Matrix4x4f projection;
    projection.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(target, 0, face, 0);
        const VideoCubeCell cell = cells.faces[face];
        const float s0 = float(cell.column) / float(cells.columns), s1 = float(cell.column + 1) / float(cells.columns);
        const float t0 = float(cell.row) / float(cells.rows), t1 = float(cell.row + 1) / float(cells.rows);
        // Each cell is flipped vertically; the vertical cross's last face is turned around.
        const bool turned = layout == kVideoCubeVerticalCross && face == 5;
        DrawVideoCompositeQuad(frame, SingleView, turned ? 1.0f : 0.0f, turned ? 0.0f : 1.0f, turned ? 0.0f : 1.0f, turned ? 1.0f : 0.0f, 0.0f, s0,
                               t0, s1, t1, 1.0f);
    }
    RenderTexture::SetActive(previous, 0, -1, 0);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void VideoPlayer::OnPlaybackError(void* user, const char* message)
{
    static_cast<VideoPlayer*>(user)->QueueEvent(kVideoEventErrorReceived, 0, 0.0, message);
}

void VideoPlayer::OnPlaybackEnd(void* user)
{
    VideoPlayer& player = *static_cast<VideoPlayer*>(user);
    if (!player.m_Looping)
    {
        player.m_PlayRequests[kVideoPlayScript] = false;
        if (player.m_Playback != nullptr)
            player.m_Playback->Pause();
        player.m_PlayPending = false;
        player.m_PendingSeek = -1.0;
    }
    player.QueueEvent(kVideoEventLoopPointReached);
}

void VideoPlayer::OnSeekCompleted(void* user)
{
    static_cast<VideoPlayer*>(user)->QueueEvent(kVideoEventSeekCompleted);
}

void VideoPlayer::OnFrameDropped(void* user, uint64_t)
{
    static_cast<VideoPlayer*>(user)->QueueEvent(kVideoEventFrameDropped);
}

void VideoPlayer::OnClockResync(void* user, double seconds)
{
    static_cast<VideoPlayer*>(user)->QueueEvent(kVideoEventClockResyncOccurred, 0, seconds);
}
