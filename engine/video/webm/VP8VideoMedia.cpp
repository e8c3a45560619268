#include "engine/video/webm/VP8VideoMedia.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include "engine/core/memory/Memory.h"
#include <cmath>
#include <cstring>
#include <numeric>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/VideoYUVConversion.h"
#include "engine/video/webm/XiphLacing.h"

namespace
{
std::atomic<int32_t> s_LiveCount{0};
constexpr uint32_t kMaxUnreadAudioSeconds = 4;

// "V_VP9" is reported as "VP9"; a bare prefix stays as it is.
std::string WithoutPrefix(const std::string& codec, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (codec.size() > length && codec.compare(0, length, prefix) == 0)
        return codec.substr(length);
    return codec;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void LogHeaderFailure(const char* path, const char* call)
{
    ErrorString(FormatString("Error: Unable to read movie header for %s\n\nmkvparser::%s failed", path, call).c_str());
}

// The identification header: type 1, "vorbis", version, channels, sample rate.
bool ReadVorbisIdentification(const XiphLacedPacket& packet, uint16_t& channels, uint32_t& rate)
{
    if (packet.size < 30 || packet.data[0] != 1 || std::memcmp(packet.data + 1, "vorbis", 6) != 0)
        return false;
    const uint8_t* p = packet.data;
    channels = p[11];
    rate = uint32_t(p[12]) | uint32_t(p[13]) << 8 | uint32_t(p[14]) << 16 | uint32_t(p[15]) << 24;
    return channels != 0 && rate != 0;
}

// A keyframe names its picture size in its header (frame tag, start code, 14-bit width and
// height); one of another size is refused before the decoder allocates for it.
bool KeyframeSizeMatches(const std::vector<uint8_t>& frame, uint64_t width, uint64_t height)
{
    if (frame.size() < 10 || (frame[0] & 1) != 0)
        return true;
    if (frame[3] != 0x9D || frame[4] != 0x01 || frame[5] != 0x2A)
        return false;
    const uint32_t frameWidth = (uint32_t(frame[6]) | uint32_t(frame[7]) << 8) & 0x3FFF;
    const uint32_t frameHeight = (uint32_t(frame[8]) | uint32_t(frame[9]) << 8) & 0x3FFF;
    return frameWidth == width && frameHeight == height;
}

bool PlaneFits(const ImageReference& image, int32_t width, int32_t height, int32_t bytesPerPixel)
{
    return image.GetImageData() != nullptr && image.GetWidth() >= width && image.GetHeight() >= height &&
           image.GetRowBytes() >= width * bytesPerPixel;
}

void CopyPlane(const uint8_t* source, int32_t sourceStride, int32_t width, int32_t height, ImageReference& image, int32_t x)
{
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(image.GetRowPtr(row) + x, source + int64_t(row) * sourceStride, size_t(width));
}
}

MediaAttributes* VP8MediaAttributes::Clone(MemLabelId label) const
{
    VP8MediaAttributes* copy = REDER_NEW(VP8MediaAttributes, label)();
    copy->CopyFrom(*this);
    return copy;
}

VP8VideoMedia::VP8VideoMedia()
{
    ++s_LiveCount;
}

VP8VideoMedia::~VP8VideoMedia()
{
    Close();
    --s_LiveCount;
}

int32_t VP8VideoMedia::GetLiveCount()
{
    return s_LiveCount.load();
}

bool VP8VideoMedia::Open(const char* path, char mode, MediaAttributes* attributes)
{
    return OpenAt(path, 0, 0, mode, attributes);
}

bool VP8VideoMedia::OpenAt(const char* path, uint64_t offset, uint64_t size, char mode, MediaAttributes* attributes)
{
    if (mode != 'r' || path == nullptr)
        return false;
    const core::string normalized = NormalizeVideoPath(path);
    std::unique_ptr<VideoDataProvider> provider = CreateVideoDataProvider(normalized);
    if (!provider->OpenSource(normalized.c_str(), offset, size))
    {
        LogHeaderFailure(path, "EBMLHeader::Parse()");
        return false;
    }
    return OpenProvider(std::move(provider), path, attributes);
}

bool VP8VideoMedia::OpenProvider(std::unique_ptr<VideoDataProvider> provider, const char* path, MediaAttributes* attributes)
{
    Close();
    m_Path = path;
    m_Provider = std::move(provider);
    m_Index = WebmIndex();
    switch (m_Index.Build(*m_Provider))
    {
        case WebmIndexResult::kBadHeader: LogHeaderFailure(path, "EBMLHeader::Parse()"); return false;
        case WebmIndexResult::kNoSegment: LogHeaderFailure(path, "Segment::CreateInstance()"); return false;
        case WebmIndexResult::kBadSegment: LogHeaderFailure(path, "Segment::Load()"); return false;
        case WebmIndexResult::kOk: break;
    }
    if (!FindVideoTrack())
        return false;
    CollectAudioTracks(path);
    m_NextBlock = 0;
    if (!(m_FrameRate > 0.0 && m_FrameRate <= 120.0) && !EstimateFrameRate())
    {
        ErrorString(FormatString("Error: Unable to determine the frame rate of %s", path).c_str());
        return false;
    }
    if (!CreateDecoders())
    {
        ErrorString(FormatString("Error: Unable to start the VP8 decoder for %s", path).c_str());
        Close();
        return false;
    }
    m_ReportedWidth = uint32_t(m_VideoTrack->width);
    m_ReportedHeight = uint32_t(m_VideoTrack->height);
    const int32_t requestedLayout = attributes != nullptr ? attributes->GetAlphaLayout() : kVideoAlphaNone;
    const bool splitAlpha = attributes != nullptr && (requestedLayout == 1 || requestedLayout == 3) && attributes->GetSplitAlpha() == 1 &&
                            !m_VideoTrack->hasAlpha;
    if (splitAlpha)
        m_ReportedWidth /= 2;
    // Without a segment duration the clip lasts until its last video block ends.
    double durationNs = double(m_Index.durationNs);
    if (m_Index.durationNs < 0)
        durationNs = m_VideoBlocks.empty() ? 0.0 : double(m_Index.blocks[m_VideoBlocks.back()].timeNs) + 1e9 / m_FrameRate;
    const double frames = m_FrameRate * (durationNs + 5e8 / m_FrameRate) / 1e9;
    m_FrameCount = frames > 0.0 && frames < 1e12 ? uint64_t(frames) : 0;
    FillAttributes(attributes);
    if (splitAlpha)
        m_Attributes.SetAlphaLayout(requestedLayout);
    m_Mode = 'r';
    m_Opened = true;
    m_CurrentTime = 0.0;
    return true;
}

bool VP8VideoMedia::FindVideoTrack()
{
    for (const WebmTrack& track : m_Index.tracks)
    {
        if (track.type == kWebmTrackVideo)
        {
            m_VideoTrack = &track;
            break;
        }
    }
    if (m_VideoTrack == nullptr)
    {
        ErrorString(FormatString("Error: No video tracks were found in %s", m_Path.c_str()).c_str());
        return false;
    }
    if (!StartsWith(m_VideoTrack->codecId, "V_VP8"))
    {
        ErrorString(FormatString("Error: Unsupported video codec '%s' found in %s", WithoutPrefix(m_VideoTrack->codecId, "V_").c_str(), m_Path.c_str()).c_str());
        return false;
    }
    m_FrameRate = m_VideoTrack->frameRate;
    if (m_FrameRate == 0.0 && m_VideoTrack->defaultDuration > 0)
        m_FrameRate = 1e9 / double(m_VideoTrack->defaultDuration);
    for (size_t i = 0; i < m_Index.blocks.size(); ++i)
    {
        if (m_Index.blocks[i].track == m_VideoTrack->number)
            m_VideoBlocks.push_back(i);
    }
    return true;
}

bool VP8VideoMedia::EstimateFrameRate()
{
    // From the blocks of the first second (at most 50): the spacing after the first non-zero time.
    size_t read = 0, beforeNonZero = 0;
    int64_t firstNonZero = -1, last = 0;
    for (size_t i = 0; i < m_VideoBlocks.size() && read < 50; ++i)
    {
        const int64_t time = m_Index.blocks[m_VideoBlocks[i]].timeNs;
        if (time >= 1000000000)
            break;
        ++read;
        last = time;
        if (firstNonZero < 0 && time != 0)
            firstNonZero = time;
        if (firstNonZero < 0)
            ++beforeNonZero;
    }
    const double rate = (double(read - beforeNonZero) * 1e9 - 1e9) / double(last - firstNonZero);
    if (!std::isfinite(rate) || rate <= 0.0 || firstNonZero < 0)
        return false;
    m_FrameRate = rate;
    return true;
}

void VP8VideoMedia::CollectAudioTracks(const char* path)
{
    int32_t position = 0;
    for (const WebmTrack& track : m_Index.tracks)
    {
        if (track.type != kWebmTrackAudio)
            continue;
        ++position;
        if (!StartsWith(track.codecId, "A_VORBIS"))
        {
            ErrorString(FormatString("Error: Unsupported codec '%s' found in audio track %i of %s", WithoutPrefix(track.codecId, "A_").c_str(), position, path).c_str());
            continue;
        }
        XiphLacedPacket headers[3];
        VorbisTrack audio;
        audio.decoder = std::make_unique<VorbisTrackDecoder>();
        if (!SplitXiphLacedHeaders(track.codecPrivate.data(), track.codecPrivate.size(), headers) ||
            !ReadVorbisIdentification(headers[0], audio.channelCount, audio.sampleRate) || !audio.decoder->Initialize(headers))
        {
            ErrorString(FormatString("Error: The Vorbis headers of audio track %i of %s cannot be read", position, path).c_str());
            continue;
        }
        audio.number = track.number;
        audio.language = track.language;
        m_AudioTracks.push_back(std::move(audio));
    }
}

bool VP8VideoMedia::CreateDecoders()
{
    vpx_codec_dec_cfg_t config = {};
    config.threads = 1;
    config.w = unsigned(m_VideoTrack->width);
    config.h = unsigned(m_VideoTrack->height);
    m_Decoder = std::make_unique<vpx_codec_ctx>();
    if (vpx_codec_dec_init(m_Decoder.get(), vpx_codec_vp8_dx(), &config, 0) != VPX_CODEC_OK)
    {
        m_Decoder.reset();
        return false;
    }
    if (!m_VideoTrack->hasAlpha)
        return true;
    m_AlphaDecoder = std::make_unique<vpx_codec_ctx>();
    if (vpx_codec_dec_init(m_AlphaDecoder.get(), vpx_codec_vp8_dx(), &config, 0) != VPX_CODEC_OK)
    {
        m_AlphaDecoder.reset();
        return false;
    }
    return true;
}

void VP8VideoMedia::FillAttributes(MediaAttributes* request)
{
    m_Attributes.SetDimensions(int32_t(m_ReportedWidth), int32_t(m_ReportedHeight));
    m_Attributes.SetDisplayRect(0, 0, int32_t(m_ReportedWidth), int32_t(m_ReportedHeight));
    m_Attributes.SetFrameRate(float(m_FrameRate));
    const WebmTrack& track = *m_VideoTrack;
    uint64_t numerator = 1, denominator = 1;
    if (track.width != 0 && track.height != 0 && track.displayWidth != 0 && track.displayHeight != 0)
    {
        numerator = track.height * track.displayWidth;
        denominator = track.width * track.displayHeight;
        const uint64_t divisor = std::gcd(numerator, denominator);
        numerator /= divisor, denominator /= divisor;
    }
    m_Attributes.SetPixelAspectRatio(uint32_t(numerator), uint32_t(denominator));
    m_Attributes.SetFrameCount(m_FrameCount.load(std::memory_order_relaxed));
    m_Attributes.SetAlphaLayout(track.hasAlpha ? kVideoAlphaNative : kVideoAlphaNone);
    if (request != nullptr)
        m_Attributes.SetSplitAlpha(request->GetSplitAlpha());
    m_Attributes.SetAudioTrackCount(uint16_t(m_AudioTracks.size()));
    for (uint16_t i = 0; i < m_AudioTracks.size(); ++i)
    {
        m_Attributes.SetChannelCount(i, m_AudioTracks[i].channelCount);
        m_Attributes.SetSampleRate(i, m_AudioTracks[i].sampleRate);
        m_Attributes.SetLanguage(i, m_AudioTracks[i].language.c_str());
    }
}

void VP8VideoMedia::Close()
{
    if (m_Decoder != nullptr)
        vpx_codec_destroy(m_Decoder.get());
    if (m_AlphaDecoder != nullptr)
        vpx_codec_destroy(m_AlphaDecoder.get());
    m_Decoder.reset();
    m_AlphaDecoder.reset();
    m_Picture = m_AlphaPicture = nullptr;
    m_Provider.reset();
    m_Index = WebmIndex();
    m_VideoTrack = nullptr;
    m_VideoBlocks.clear();
    m_AudioTracks.clear();
    m_NextBlock = 0;
    m_NextAudioBlock = 0;
    m_Attributes.CopyFrom(VP8MediaAttributes());
    m_CurrentTime = 0.0;
    m_FrameCount = uint64_t(-1);
    m_Mode = 0;
    m_Opened = false;
}

bool VP8VideoMedia::DecodeBlockData(vpx_codec_ctx* decoder, uint64_t offset, uint64_t size, std::vector<uint8_t>& buffer, vpx_image*& image)
{
    image = nullptr;
    if (size == 0 || size > m_Provider->GetSize())
        return false;
    buffer.resize(size_t(size));
    if (m_Provider->ReadAt(offset, size, buffer.data()) != size || !KeyframeSizeMatches(buffer, m_VideoTrack->width, m_VideoTrack->height))
        return false;
    if (vpx_codec_decode(decoder, buffer.data(), unsigned(size), nullptr, 0) != VPX_CODEC_OK)
        return false;
    vpx_codec_iter_t iterator = nullptr;
    image = vpx_codec_get_frame(decoder, &iterator);
    return image != nullptr;
}

bool VP8VideoMedia::FrameFits(const vpx_image& image) const
{
    return image.fmt == VPX_IMG_FMT_I420 && image.d_w == m_VideoTrack->width && image.d_h == m_VideoTrack->height;
}

bool VP8VideoMedia::DecodeNextBlock(bool& end)
{
    end = m_NextBlock >= m_VideoBlocks.size();
    if (end)
    {
        // The audio after the last frame belongs to the clip too.
        DecodeAudioBefore(m_Index.blocks.size());
        return false;
    }
    DecodeAudioBefore(m_VideoBlocks[m_NextBlock]);
    const WebmBlock& block = m_Index.blocks[m_VideoBlocks[m_NextBlock++]];
    m_LastBlockTimeNs = block.timeNs;
    if (!DecodeBlockData(m_Decoder.get(), block.frameOffset, block.frameSize, m_FrameBuffer, m_Picture) || !FrameFits(*m_Picture))
        return false;
    m_AlphaPicture = nullptr;
    if (m_AlphaDecoder != nullptr && block.additionSize != 0 &&
        (!DecodeBlockData(m_AlphaDecoder.get(), block.additionOffset, block.additionSize, m_AlphaBuffer, m_AlphaPicture) || !FrameFits(*m_AlphaPicture)))
        return false;
    m_CurrentTime = double(block.timeNs) / 1e9 + 1.0 / m_FrameRate;
    return true;
}

void VP8VideoMedia::FrameTimeOfLastBlock(int64_t& frameIndex, double& time)
{
    // Block times are rounded to the container's time unit (a millisecond): frames carry the
    // exact time of their index, so a clock set to a frame's time finds that frame.
    frameIndex = TimeToFrame(double(m_LastBlockTimeNs) / 1e9);
    time = FrameToTime(frameIndex);
}

bool VP8VideoMedia::DecodeFrame(ImageReference& image, int64_t& frameIndex, double& time)
{
    if (!m_Opened || image.GetImageData() == nullptr)
        return false;
    bool end = false;
    if (!DecodeNextBlock(end))
    {
        if (end)
        {
            m_FrameCount.store(uint64_t(TimeToFrame(double(m_LastBlockTimeNs) / 1e9) + 1), std::memory_order_relaxed);
            frameIndex = int64_t(m_FrameCount.load(std::memory_order_relaxed));
            time = double(m_LastBlockTimeNs) / 1e9;
        }
        return false;
    }
    if (!PlaneFits(image, int32_t(m_ReportedWidth), int32_t(m_ReportedHeight), 4))
        return false;
    VideoPlanes planes;
    planes.y = m_Picture->planes[VPX_PLANE_Y];
    planes.cb = m_Picture->planes[VPX_PLANE_U];
    planes.cr = m_Picture->planes[VPX_PLANE_V];
    planes.yStride = m_Picture->stride[VPX_PLANE_Y];
    planes.cbStride = m_Picture->stride[VPX_PLANE_U];
    planes.crStride = m_Picture->stride[VPX_PLANE_V];
    const int32_t layout = m_Attributes.GetAlphaLayout();
    planes.hasAlpha = layout == 1 || layout == 3;
    if (m_AlphaPicture != nullptr)
    {
        planes.alpha = m_AlphaPicture->planes[VPX_PLANE_Y];
        planes.alphaStride = m_AlphaPicture->stride[VPX_PLANE_Y];
        planes.alphaPlanePresent = true;
    }
    else if (m_AlphaDecoder != nullptr)
        planes.hasAlpha = false;
    VideoImageDescription destination;
    destination.width = int32_t(m_ReportedWidth);
    destination.height = int32_t(m_ReportedHeight);
    destination.rowStride = image.GetRowBytes();
    destination.pixels = image.GetImageData();
    ConvertYUVToRGBA(planes, destination);
    FrameTimeOfLastBlock(frameIndex, time);
    return true;
}

bool VP8VideoMedia::DecodeFramePlanes(ImageReference& image, ImageReference& u, ImageReference& v, int64_t& frameIndex, double& time)
{
    if (!m_Opened)
        return false;
    bool end = false;
    if (!DecodeNextBlock(end))
    {
        if (end)
        {
            m_FrameCount.store(uint64_t(TimeToFrame(double(m_LastBlockTimeNs) / 1e9) + 1), std::memory_order_relaxed);
            frameIndex = int64_t(m_FrameCount.load(std::memory_order_relaxed));
            time = double(m_LastBlockTimeNs) / 1e9;
        }
        return false;
    }
    FrameTimeOfLastBlock(frameIndex, time);
    if (image.GetImageData() == nullptr || u.GetImageData() == nullptr || v.GetImageData() == nullptr)
        return true;
    const int32_t width = int32_t(m_Picture->d_w), height = int32_t(m_Picture->d_h);
    // Chroma planes of odd-sized pictures are half the size rounded down: the last row or
    // column of samples is left out rather than written past them.
    const int32_t chromaWidth = std::min((width + 1) / 2, std::min(u.GetWidth(), v.GetWidth()));
    const int32_t chromaHeight = std::min((height + 1) / 2, std::min(u.GetHeight(), v.GetHeight()));
    const int32_t yWidth = m_AlphaPicture != nullptr ? width * 2 : width;
    if (!PlaneFits(image, yWidth, height, 1) || !PlaneFits(u, chromaWidth, chromaHeight, 1) || !PlaneFits(v, chromaWidth, chromaHeight, 1) ||
        chromaWidth < width / 2 || chromaHeight < height / 2)
        return false;
    CopyPlane(m_Picture->planes[VPX_PLANE_Y], m_Picture->stride[VPX_PLANE_Y], width, height, image, 0);
    CopyPlane(m_Picture->planes[VPX_PLANE_U], m_Picture->stride[VPX_PLANE_U], chromaWidth, chromaHeight, u, 0);
    CopyPlane(m_Picture->planes[VPX_PLANE_V], m_Picture->stride[VPX_PLANE_V], chromaWidth, chromaHeight, v, 0);
    if (m_AlphaPicture != nullptr)
        CopyPlane(m_AlphaPicture->planes[VPX_PLANE_Y], m_AlphaPicture->stride[VPX_PLANE_Y], width, height, image, width);
    return true;
}

bool VP8VideoMedia::DecodeNextFrame(ImageReference& image)
{
    int64_t frame = 0;
    double time = 0.0;
    return DecodeFrame(image, frame, time);
}

void VP8VideoMedia::SetAudioTrackEnabled(uint16_t track, bool enabled)
{
    if (track < m_AudioTracks.size())
        m_AudioTracks[track].enabled = enabled;
}

bool VP8VideoMedia::ReadAudio(uint16_t track, dynamic_array<float>& samples)
{
    if (!m_Opened || track >= m_AudioTracks.size())
        return false;
    std::vector<float>& decoded = m_AudioTracks[track].samples;
    const size_t wanted = samples.size();
    const size_t taken = std::min(wanted, decoded.size());
    samples.resize_uninitialized(taken);
    std::copy(decoded.begin(), decoded.begin() + int64_t(taken), samples.begin());
    decoded.erase(decoded.begin(), decoded.begin() + int64_t(taken));
    return true;
}

void VP8VideoMedia::DecodeAudioBefore(size_t blockIndex)
{
    for (; m_NextAudioBlock < blockIndex; ++m_NextAudioBlock)
    {
        const WebmBlock& block = m_Index.blocks[m_NextAudioBlock];
        for (VorbisTrack& track : m_AudioTracks)
        {
            if (m_VideoOnly || track.number != block.track || !track.enabled.load(std::memory_order_relaxed) || block.frameSize == 0 ||
                block.frameSize > m_Provider->GetSize())
                continue;
            m_AudioBuffer.resize(size_t(block.frameSize));
            if (m_Provider->ReadAt(block.frameOffset, block.frameSize, m_AudioBuffer.data()) == block.frameSize)
                track.decoder->Decode(m_AudioBuffer.data(), m_AudioBuffer.size(), track.samples);
            // Samples nobody reads would grow without end: only the latest seconds are kept.
            const size_t limit = size_t(kMaxUnreadAudioSeconds) * track.sampleRate * track.channelCount;
            if (track.samples.size() > limit)
                track.samples.erase(track.samples.begin(), track.samples.end() - int64_t(limit));
        }
    }
    m_NextAudioBlock = std::max(m_NextAudioBlock, blockIndex + 1);
}

void VP8VideoMedia::RestartAudio()
{
    m_NextAudioBlock = m_NextBlock > 0 && m_NextBlock <= m_VideoBlocks.size() ? m_VideoBlocks[m_NextBlock - 1] + 1 : 0;
    for (VorbisTrack& track : m_AudioTracks)
    {
        track.decoder->Restart();
        track.samples.clear();
    }
}

size_t VP8VideoMedia::CueBlockFor(int64_t timeNs) const
{
    // The last cue of the video track at or before the time (the first cue when all are later);
    // without cues, the last keyframe at or before the time.
    int64_t before = -1, earliest = -1;
    for (const WebmCuePoint& cue : m_Index.cues)
    {
        if (cue.track != m_VideoTrack->number)
            continue;
        if (cue.timeNs <= timeNs && cue.timeNs > before)
            before = cue.timeNs;
        if (earliest < 0 || cue.timeNs < earliest)
            earliest = cue.timeNs;
    }
    const int64_t cueTime = before >= 0 ? before : earliest;
    size_t found = SIZE_MAX;
    for (size_t i = 0; i < m_VideoBlocks.size(); ++i)
    {
        const WebmBlock& block = m_Index.blocks[m_VideoBlocks[i]];
        if (cueTime >= 0 && block.timeNs >= cueTime)
            return i;
        if (cueTime < 0 && block.keyframe && (block.timeNs <= timeNs || found == SIZE_MAX))
            found = i;
    }
    return found;
}

bool VP8VideoMedia::Seek(double time, float lead)
{
    if (!m_Opened)
        return false;
    const int64_t target = TimeToFrame(time);
    if (target < 0 || uint64_t(target) >= m_FrameCount.load(std::memory_order_relaxed))
        return false;
    const int64_t current = TimeToFrame(m_CurrentTime);
    if (target == current)
        return true;
    const int64_t timeNs = int64_t(time * 1e9);
    const size_t cue = CueBlockFor(timeNs);
    if (cue == SIZE_MAX)
        return false;
    const int64_t keyNs = m_Index.blocks[m_VideoBlocks[cue]].timeNs;
    const double keyTime = double(keyNs) / 1e9;
    const bool leadReaches = TimeToFrame(keyTime + lead) >= target;
    if (target < current || timeNs - keyNs < timeNs - int64_t(m_CurrentTime * 1e9) || leadReaches)
    {
        m_NextBlock = cue;
        m_CurrentTime = keyTime;
    }
    // Decoded up to the frame before the target, so the next decode gives the target.
    m_VideoOnly = true;
    bool end = false;
    while (!leadReaches && TimeToFrame(m_CurrentTime + lead) < target && DecodeNextBlock(end))
    {
    }
    m_VideoOnly = false;
    RestartAudio();
    return true;
}

bool VP8VideoMedia::SeekToFrame(int64_t frame)
{
    return Seek(FrameToTime(frame), 0.0f);
}

bool VP8VideoMedia::ReadFrameAt(int64_t frame, ImageReference& image)
{
    return SeekToFrame(frame) && DecodeNextFrame(image);
}

bool VP8VideoMedia::ReadFrameAtTime(double time, ImageReference& image)
{
    return Seek(time, 0.0f) && DecodeNextFrame(image);
}

bool VP8VideoMedia::SkipFrames(uint64_t count)
{
    if (!m_Opened)
        return false;
    m_VideoOnly = true;
    bool decoded = true;
    for (uint64_t i = 0; i < count && decoded; ++i)
    {
        bool end = false;
        decoded = DecodeNextBlock(end) || end;
        if (end)
            break;
    }
    m_VideoOnly = false;
    RestartAudio();
    return decoded;
}

bool VP8VideoMedia::Rewind()
{
    if (!m_Opened)
        return false;
    m_NextBlock = 0;
    m_CurrentTime = 0.0;
    RestartAudio();
    return true;
}

bool VP8VideoMedia::IsRemote(const char* path) const
{
    const std::string_view text = path != nullptr ? path : "";
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void VP8VideoMedia::GetFrameRange(uint64_t& first, uint64_t& last)
{
    first = 0;
    const uint64_t frames = m_FrameCount.load(std::memory_order_relaxed);
    last = frames != uint64_t(-1) ? frames : 0;
}
