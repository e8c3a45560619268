#include "engine/video/avf/AVFoundationVideoPlayback.h"

#include <algorithm>
#include <cmath>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/avf/AVFoundationMediaLoader.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "engine/video/webm/AudioTrackOutput.h"
#include "engine/audio/AudioSource.h"

namespace
{
constexpr uint32_t kBlitTextureHideFlags = 61;
constexpr int kPassRGBA = 3;        // "Flip_RGBA_To_RGBA"
constexpr int kPassRGBASplit = 4;   // "Flip_RGBASplit_To_RGBA"

AVFoundationMediaLoaderMaker s_LoaderMaker = nullptr;

int32_t CurrentRenderer()
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
}
}

double AVFoundationPresentationClock::GetTime() const { return m_Playback.GetTime(); }
double AVFoundationPresentationClock::GetSpeed() const { return double(m_Playback.GetPlaybackSpeed()); }

void SetAVFoundationMediaLoaderMaker(AVFoundationMediaLoaderMaker maker)
{
    s_LoaderMaker = maker;
}

AVFoundationMediaLoader* MakeAVFoundationMediaLoader(bool hasSplitAlpha)
{
    return s_LoaderMaker != nullptr ? s_LoaderMaker(hasSplitAlpha) : nullptr;
}

PixelBufferBlitter::PixelBufferBlitter() : m_Cache(CreateTextureCache(CurrentRenderer())) {}

void PixelBufferBlitter::ReleaseCache()
{
    if (Texture2D* texture = m_Texture.Resolve())
    {
        if (GfxDevice* device = GetGfxDevice())
            device->UnregisterNativeTexture(texture->GetTextureID());
        DestroyObject(texture);
    }
    m_Texture = nullptr;
    if (m_Cache != nullptr)
        m_Cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
    m_Cache = nullptr;
}

bool PixelBufferBlitter::Blit(void* pixelBuffer, RenderTexture* target, bool splitAlpha)
{
    const VideoTextureCachePlatform* platform = GetVideoTextureCachePlatform();
    // A renderer switch between Metal and the rest needs the other kind of cache.
    if (m_Cache != nullptr && m_Cache->IsMetal() != (CurrentRenderer() == kGfxRendererMetal))
    {
        ReleaseCache();
        m_Cache = CreateTextureCache(CurrentRenderer());
    }
    if (m_Cache == nullptr || platform == nullptr)
    {
        if (platform != nullptr && pixelBuffer != nullptr)
            platform->releasePixelBuffer(pixelBuffer);
        return false;
    }
    uint32_t width = 0, height = 0;
    platform->getPixelBufferSize(pixelBuffer, width, height);
    const uintptr_t native = m_Cache->CreateTexture(pixelBuffer, width, height);
    if (native == 0)
        return false;
    Texture2D* texture = m_Texture.Resolve();
    if (texture == nullptr)
    {
        // Sized by the first frame; only re-pointed at each new frame's native texture.
        texture = NewObject<Texture2D>();
        texture->SetHideFlags(kBlitTextureHideFlags);
        if (!texture->InitStorage(int(width), int(height), kTexFormatRGBA32, kTexCreateExternal, 1, 1))
        {
            DestroyObject(texture);
            m_Cache->ReleaseTexture(native);
            return false;
        }
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        m_Texture = texture;
    }
    if (GfxDevice* device = GetGfxDevice())
    {
        device->UnregisterNativeTexture(texture->GetTextureID());
        device->RegisterNativeTexture(texture->GetTextureID(), reinterpret_cast<void*>(native));
    }
    texture->ApplySamplerSettings();
    BlitVideoDecodePass(splitAlpha ? kPassRGBASplit : kPassRGBA, texture, target, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    m_Cache->ReleaseTexture(native);
    return true;
}

AVFoundationVideoPlayback::AVFoundationVideoPlayback(std::unique_ptr<AVFoundationMediaLoader> loader, const VideoPlaybackRequest& request,
                                                     const VideoPlaybackCallbacks& callbacks)
    : m_Loader(std::move(loader)), m_Callbacks(callbacks)
{
    if (!IsVideoDecodeShaderReady())
        m_Loader->SetStatus(AVFoundationMediaLoader::kStatusNoDecodeShader);
    m_Loader->SetErrorCallback(&AVFoundationVideoPlayback::OnError, this);
    m_Loader->SetReachedEndCallback(&AVFoundationVideoPlayback::OnReachedEnd, this);
    m_Loader->SetAudioPlayback(this);
    if (m_Loader->GetStatus() != AVFoundationMediaLoader::kStatusFine)
        return;
    // A slice of a file is a clip of the player data; anything else opens by URL.
    m_FileClip = request.offset != 0 || request.size != 0;
    if (m_FileClip)
        m_Loader->OpenWithFile(request.path.c_str(), request.offset, request.size);
    else
        m_Loader->OpenWithURL(request.path.c_str());
}

AVFoundationVideoPlayback::~AVFoundationVideoPlayback()
{
    m_Loader->SetErrorCallback(nullptr, nullptr);
    m_Loader->SetReadyCallback(nullptr, nullptr);
    m_Loader->SetReachedEndCallback(nullptr, nullptr);
    m_Loader->StopOutput();
    m_AudioOutputs.clear();
    m_Loader.reset();
    m_Blitter.ReleaseCache();
}

void AVFoundationVideoPlayback::OnError(void* user, const char* message)
{
    auto* self = static_cast<AVFoundationVideoPlayback*>(user);
    if (self->m_Callbacks.error != nullptr)
        self->m_Callbacks.error(self->m_Callbacks.user, message);
}

void AVFoundationVideoPlayback::OnReachedEnd(void* user)
{
    auto* self = static_cast<AVFoundationVideoPlayback*>(user);
    if (self->m_Callbacks.end != nullptr)
        self->m_Callbacks.end(self->m_Callbacks.user);
}

bool AVFoundationVideoPlayback::IsPlaying() const { return m_Loader->IsPlaying(); }
bool AVFoundationVideoPlayback::GetLoop() const { return m_Loader->GetLoop(); }
void AVFoundationVideoPlayback::SetLoop(bool loop) { m_Loader->SetLoop(loop); }
int32_t AVFoundationVideoPlayback::GetWidth() const { return int32_t(m_Loader->GetWidth()); }
int32_t AVFoundationVideoPlayback::GetHeight() const { return int32_t(m_Loader->GetHeight()); }
float AVFoundationVideoPlayback::GetFrameRate() const { return float(m_Loader->GetFrameRate()); }
bool AVFoundationVideoPlayback::IsBufferReady() const { return m_Loader->IsReady(); }
float AVFoundationVideoPlayback::GetPlaybackSpeed() const { return m_Loader->GetPlaybackRate(); }
double AVFoundationVideoPlayback::GetDuration() const { return m_Loader->GetDuration(); }

void AVFoundationVideoPlayback::SetPlaybackSpeed(float speed)
{
    const float old = GetPlaybackSpeed();
    m_Loader->SetPlaybackRate(speed);
    m_Clock.OnReferenceSpeedChanged(double(old), double(GetPlaybackSpeed()));
}
void AVFoundationVideoPlayback::SetDirectAudioVolume(uint16_t track, float volume) { m_Loader->SetDirectAudioVolume(volume, track); }
void AVFoundationVideoPlayback::SetDirectAudioMute(uint16_t track, bool mute) { m_Loader->SetDirectAudioMute(mute, track); }

void AVFoundationVideoPlayback::Play()
{
    m_Loader->Play();
    SetAudioPlaying(true);
    m_Clock.StartClock();
}

void AVFoundationVideoPlayback::Pause()
{
    m_Loader->Pause();
    SetAudioPlaying(false);
    m_Clock.PauseClock();
}

void AVFoundationVideoPlayback::Stop()
{
    m_Loader->Stop();
    SetAudioPlaying(false);
    DiscardQueuedAudio();
    m_Clock.StopClock();
}

void AVFoundationVideoPlayback::SetAudioPlaying(bool playing)
{
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->SetPlaying(playing);
}

void AVFoundationVideoPlayback::SetAudioTrack(uint16_t track, bool enabled, bool sampleAccessOnly)
{
    if (track >= m_AudioRequests.size())
        m_AudioRequests.resize(size_t(track) + 1);
    m_AudioRequests[track].enabled = enabled;
    m_AudioRequests[track].sampleAccessOnly = sampleAccessOnly;
}

void AVFoundationVideoPlayback::SetAudioTrackTarget(uint16_t track, int32_t audioSourceInstanceID)
{
    if (track >= m_AudioRequests.size())
        m_AudioRequests.resize(size_t(track) + 1);
    m_AudioRequests[track].target = audioSourceInstanceID;
}

bool AVFoundationVideoPlayback::IsAudioTrackEnabled(uint16_t track) const
{
    return track < m_AudioRequests.size() && m_AudioRequests[track].enabled;
}

bool AVFoundationVideoPlayback::IsAudioTrackOutputPossible(uint16_t track) const
{
    if (track >= m_AudioRequests.size())
        return false;
    const AudioTrackRequest& request = m_AudioRequests[track];
    return request.sampleAccessOnly || (request.target != 0 && PPtr<AudioSource>::FromInstanceID(request.target).Resolve() != nullptr);
}

bool AVFoundationVideoPlayback::CreateAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t sampleRate)
{
    if (channels == 0 || sampleRate == 0)
        return true;
    if (track >= m_AudioOutputs.size())
        m_AudioOutputs.resize(size_t(track) + 1);
    const AudioTrackRequest request = track < m_AudioRequests.size() ? m_AudioRequests[track] : AudioTrackRequest();
    if (!request.enabled)
        return false;
    m_AudioOutputs[track] = AudioTrackOutput::Create(channels, sampleRate, request.sampleAccessOnly, request.target);
    if (m_AudioOutputs[track] == nullptr)
        return false;
    m_AudioOutputs[track]->SetPlaying(IsPlaying());
    // Whether a channel plays the track (scripts alone need none).
    return m_AudioOutputs[track]->IsValid();
}

uint32_t AVFoundationVideoPlayback::GetAudioTrackProviderID(uint16_t track) const
{
    return track < m_AudioOutputs.size() && m_AudioOutputs[track] != nullptr ? m_AudioOutputs[track]->GetProviderId() : 0;
}

void AVFoundationVideoPlayback::DiscardQueuedAudio()
{
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->DiscardQueuedFrames();
}

uint64_t AVFoundationVideoPlayback::GetFrameCount() const
{
    // The float product, truncated: 10 s at 29.97 is 299 frames.
    const float product = float(m_Loader->GetDuration()) * GetFrameRate();
    return product > 0.0f ? uint64_t(product) : 0;
}

int32_t AVFoundationVideoPlayback::GetAlphaLayout() const
{
    return m_Loader->GetPixelFormat() != 0 ? 1 : 0;
}

int32_t AVFoundationVideoPlayback::GetError() const
{
    return m_Loader->GetStatus();
}

double AVFoundationVideoPlayback::GetTime() const
{
    const double duration = m_Loader->GetDuration();
    if (duration == 0.0)
        return 0.0;
    const double seconds = m_Loader->GetCurrentTime().Seconds();
    if (m_Loader->GetLoop())
        return std::fmod(seconds, duration);
    return std::min(seconds, duration - 2.220446049250313e-16);
}

void AVFoundationVideoPlayback::Update()
{
    for (const std::unique_ptr<AudioTrackOutput>& output : m_AudioOutputs)
        if (output != nullptr)
            output->Upkeep(IsPlaying());
    ResyncToTimeReference();
    m_Loader->UpdateQueueFlush();
}

void AVFoundationVideoPlayback::SeekToTime(double seconds, SeekCompletedCallback callback, void* user)
{
    // The clock re-anchors on the time reached once the seek is done; until then no drift counts.
    m_Clock.SetSeekPending(true);
    m_SeekCallback = callback, m_SeekUser = user;
    // Frame-exact: no tolerance on either side.
    const VideoMediaTime zero = VideoMediaTime::Zero();
    m_Loader->SeekTo(VideoMediaTime::FromSeconds(seconds, m_Loader->GetTimeScale()), true, &AVFoundationVideoPlayback::OnSeekDone, this, zero, zero);
}

void AVFoundationVideoPlayback::OnSeekDone(void* user)
{
    auto* self = static_cast<AVFoundationVideoPlayback*>(user);
    self->m_Clock.SetClockTime(self->GetTime());
    if (self->m_SeekCallback != nullptr)
        self->m_SeekCallback(self->m_SeekUser);
}

void AVFoundationVideoPlayback::SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user)
{
    const double rate = m_Loader->GetFrameRate();
    SeekToTime(rate > 0.0 ? double(frame) / rate : 0.0, callback, user);
}

bool AVFoundationVideoPlayback::UpdateTextureSkipping(RenderTexture* texture, int64_t& frameIndex)
{
    if (!IsBufferReady())
        return false;
    const VideoMediaTime time = m_Loader->GetCurrentTime();
    void* pixelBuffer = m_Loader->CopyPixelBufferForItemTime(time);
    if (pixelBuffer == nullptr)
        return false;
    // Split alpha is a property of clips in the player data only.
    const bool split = m_FileClip && m_Loader->HasSplitAlpha();
    if (!m_Blitter.Blit(pixelBuffer, texture, split))
        return false;
    frameIndex = int64_t(time.Seconds() * m_Loader->GetFrameRate());
    return true;
}

bool AVFoundationPlaybackFactory::CanCreate(int32_t containerKind, bool allowGpuConversion) const
{
    return (containerKind == kVideoContainerPlatform || containerKind == kVideoContainerPlatformOther) && allowGpuConversion;
}

VideoPlayback* AVFoundationPlaybackFactory::Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks)
{
    std::unique_ptr<AVFoundationMediaLoader> loader(MakeAVFoundationMediaLoader(request.splitAlpha));
    if (loader == nullptr)
        return nullptr;
    return new AVFoundationVideoPlayback(std::move(loader), request, callbacks);
}
