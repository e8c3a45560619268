#include "tools/video/VideoTestClipWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

const VideoTestYuv kVideoTestBars[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146}};

namespace
{
// Element IDs of the subset written here.
enum : uint32_t
{
    kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7, kEbmlMaxIdLength = 0x42F2, kEbmlMaxSizeLength = 0x42F3,
    kDocType = 0x4282, kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285,
    kSegment = 0x18538067, kInfo = 0x1549A966, kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kMuxingApp = 0x4D80, kWritingApp = 0x5741,
    kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackUid = 0x73C5, kTrackType = 0x83, kCodecId = 0x86,
    kDefaultDuration = 0x23E383, kLanguage = 0x22B59C, kCodecPrivate = 0x63A2,
    kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA, kDisplayWidth = 0x54B0, kDisplayHeight = 0x54BA, kFrameRate = 0x2383E3, kAlphaMode = 0x53C0,
    kAudio = 0xE1, kSamplingFrequency = 0xB5, kChannels = 0x9F,
    kCluster = 0x1F43B675, kTimecode = 0xE7, kSimpleBlock = 0xA3, kBlockGroup = 0xA0, kBlock = 0xA1, kReferenceBlock = 0xFB,
    kBlockAdditions = 0x75A1, kBlockMore = 0xA6, kBlockAddId = 0xEE, kBlockAdditional = 0xA5,
    kCues = 0x1C53BB6B, kCuePoint = 0xBB, kCueTime = 0xB3, kCueTrackPositions = 0xB7, kCueTrack = 0xF7, kCueClusterPosition = 0xF1
};

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

void PutId(Bytes& out, uint32_t id)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        if ((id >> shift) != 0)
            out.push_back(uint8_t(id >> shift));
    }
}

// The shortest size field that holds the value (all-ones patterns are reserved for "unknown").
void PutSize(Bytes& out, uint64_t size)
{
    int length = 1;
    while (length < 8 && size >= (uint64_t(1) << (7 * length)) - 1)
        ++length;
    for (int i = length - 1; i >= 0; --i)
    {
        uint8_t byte = uint8_t(size >> (8 * i));
        if (i == length - 1)
            byte |= uint8_t(0x80 >> (length - 1));
        out.push_back(byte);
    }
}

Bytes Element(uint32_t id, const Bytes& payload)
{
    Bytes out;
    PutId(out, id);
    PutSize(out, payload.size());
    Append(out, payload);
    return out;
}

Bytes Unsigned(uint32_t id, uint64_t value)
{
    Bytes payload;
    int length = 1;
    while (length < 8 && (value >> (8 * length)) != 0)
        ++length;
    for (int i = length - 1; i >= 0; --i)
        payload.push_back(uint8_t(value >> (8 * i)));
    return Element(id, payload);
}

Bytes Float(uint32_t id, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    Bytes payload;
    for (int i = 7; i >= 0; --i)
        payload.push_back(uint8_t(bits >> (8 * i)));
    return Element(id, payload);
}

Bytes Text(uint32_t id, const std::string& text)
{
    return Element(id, Bytes(text.begin(), text.end()));
}

// Track number (one byte for tracks below 127), the time within the cluster, flags, the frame.
Bytes BlockPayload(uint64_t track, int16_t time, uint8_t flags, const Bytes& frame)
{
    Bytes out{uint8_t(0x80 | track), uint8_t(uint16_t(time) >> 8), uint8_t(time), flags};
    Append(out, frame);
    return out;
}

// Packets [first, end) in Xiph lacing: the count less one, every size but the last as runs of 255
// and a final byte, then the packets.
Bytes LacedPayload(uint64_t track, int16_t time, const std::vector<Bytes>& packets, size_t first, size_t end)
{
    Bytes out{uint8_t(0x80 | track), uint8_t(uint16_t(time) >> 8), uint8_t(time), uint8_t(0x80 | 0x02), uint8_t(end - first - 1)};
    for (size_t p = first; p + 1 < end; ++p)
    {
        size_t size = packets[p].size();
        for (; size >= 255; size -= 255)
            out.push_back(255);
        out.push_back(uint8_t(size));
    }
    for (size_t p = first; p < end; ++p)
        Append(out, packets[p]);
    return out;
}

struct EncodedFrame
{
    Bytes data;
    bool keyframe = false;
};

class Vp8Encoder
{
public:
    bool Start(int32_t width, int32_t height, const VideoTestClipOptions& options)
    {
        vpx_codec_enc_cfg_t config;
        if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
            return false;
        config.g_w = unsigned(width);
        config.g_h = unsigned(height);
        config.g_timebase = {1, options.framesPerSecond};
        config.g_threads = 1;
        config.g_lag_in_frames = 0;
        config.rc_end_usage = VPX_VBR;
        config.rc_min_quantizer = config.rc_max_quantizer = unsigned(options.quantizer);
        config.kf_mode = VPX_KF_DISABLED;
        config.g_error_resilient = 0;
        if (vpx_codec_enc_init(&m_Context, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
            return false;
        m_Started = true;
        // A negative speed is a fixed one: a positive speed in real time lets the encoder pick its
        // speed by how long frames take, so a busy machine wrote other bytes.
        vpx_codec_control(&m_Context, VP8E_SET_CPUUSED, -8);
        return true;
    }

    ~Vp8Encoder()
    {
        if (m_Started)
            vpx_codec_destroy(&m_Context);
    }

    bool Encode(VideoTestPicture& picture, int64_t pts, bool keyframe, EncodedFrame& out)
    {
        vpx_image_t image;
        vpx_img_wrap(&image, VPX_IMG_FMT_I420, unsigned(picture.width), unsigned(picture.height), 1, picture.y.data());
        image.planes[VPX_PLANE_U] = picture.u.data();
        image.planes[VPX_PLANE_V] = picture.v.data();
        image.stride[VPX_PLANE_Y] = picture.width;
        image.stride[VPX_PLANE_U] = image.stride[VPX_PLANE_V] = (picture.width + 1) / 2;
        if (vpx_codec_encode(&m_Context, &image, pts, 1, keyframe ? VPX_EFLAG_FORCE_KF : 0, VPX_DL_REALTIME) != VPX_CODEC_OK)
            return false;
        out.data.clear();
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&m_Context, &iterator))
        {
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
                continue;
            const uint8_t* bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
            out.data.assign(bytes, bytes + packet->data.frame.sz);
            out.keyframe = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        }
        return !out.data.empty();
    }

private:
    vpx_codec_ctx_t m_Context{};
    bool m_Started = false;
};

void DefaultAlpha(const VideoTestClipOptions& options, std::vector<uint8_t>& alpha)
{
    alpha.assign(size_t(options.width) * size_t(options.height), 0);
    for (int32_t row = 0; row < options.height; ++row)
        std::fill_n(alpha.begin() + int64_t(row) * options.width, options.width / 2, uint8_t(255));
}

// The colour picture of a frame, with the alpha on the right for split alpha.
void DrawFrame(const VideoTestClipOptions& options, int32_t frame, VideoTestPicture& picture, std::vector<uint8_t>& alpha)
{
    VideoTestPicture colour;
    colour.Resize(options.width, options.height);
    if (options.draw)
        options.draw(frame, colour);
    else
        DrawVideoTestPattern(frame, colour);
    if (options.alphaStream || options.splitAlpha)
    {
        if (options.drawAlpha)
            options.drawAlpha(frame, alpha);
        else
            DefaultAlpha(options, alpha);
        alpha.resize(size_t(options.width) * size_t(options.height));
    }
    if (!options.splitAlpha)
    {
        picture = std::move(colour);
        return;
    }
    picture.Resize(options.width * 2, options.height);
    picture.Fill(options.width, 0, options.width, options.height, 0, 128, 128);
    for (int32_t row = 0; row < options.height; ++row)
    {
        std::memcpy(&picture.y[size_t(row) * size_t(picture.width)], &colour.y[size_t(row) * size_t(options.width)], size_t(options.width));
        std::memcpy(&picture.y[size_t(row) * size_t(picture.width) + size_t(options.width)], &alpha[size_t(row) * size_t(options.width)], size_t(options.width));
    }
    const int32_t chromaWidth = (options.width + 1) / 2, pictureChroma = (picture.width + 1) / 2;
    for (int32_t row = 0; row < (options.height + 1) / 2; ++row)
    {
        std::memcpy(&picture.u[size_t(row) * size_t(pictureChroma)], &colour.u[size_t(row) * size_t(chromaWidth)], size_t(chromaWidth));
        std::memcpy(&picture.v[size_t(row) * size_t(pictureChroma)], &colour.v[size_t(row) * size_t(chromaWidth)], size_t(chromaWidth));
    }
}

struct EncodedClip
{
    std::vector<EncodedFrame> colour;
    std::vector<EncodedFrame> alpha;
    // Per audio track: the Vorbis packets of a tone track, empty for the others.
    std::vector<std::vector<Bytes>> audio;
};

void AppendLaceSize(Bytes& out, size_t size)
{
    for (; size >= 255; size -= 255)
        out.push_back(255);
    out.push_back(uint8_t(size));
}

// The tone as Vorbis: the three headers Xiph-laced into private, the audio packets in order.
bool EncodeVorbisTone(const VideoTestAudioTrack& track, double seconds, Bytes& laced, std::vector<Bytes>& packets)
{
    const int channels = int(track.channels), rate = int(track.sampleRate);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    laced = {2};
    AppendLaceSize(laced, size_t(headers[0].bytes));
    AppendLaceSize(laced, size_t(headers[1].bytes));
    for (const ogg_packet& header : headers)
        laced.insert(laced.end(), header.packet, header.packet + header.bytes);
    const int64_t frames = int64_t(seconds * double(rate));
    constexpr int64_t kChunk = 1024;
    for (int64_t start = 0; start <= frames; start += kChunk)
    {
        const int64_t count = std::min(kChunk, frames - start);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (int64_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(0.5 * std::sin(2.0 * M_PI * track.toneHz * double(start + i) / double(rate)));
        }
        vorbis_analysis_wrote(&dsp, int(std::max<int64_t>(count, 0)));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                packets.emplace_back(packet.packet, packet.packet + packet.bytes);
        }
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool EncodeClip(const VideoTestClipOptions& options, EncodedClip& clip)
{
    const int32_t pictureWidth = options.splitAlpha ? options.width * 2 : options.width;
    Vp8Encoder colour, alpha;
    if (!colour.Start(pictureWidth, options.height, options) || (options.alphaStream && !alpha.Start(options.width, options.height, options)))
        return false;
    VideoTestPicture picture, alphaPicture;
    std::vector<uint8_t> alphaPlane;
    for (int32_t i = 0; i < options.frameCount; ++i)
    {
        const bool keyframe = options.keyframeInterval <= 1 || i % options.keyframeInterval == 0;
        DrawFrame(options, i, picture, alphaPlane);
        EncodedFrame frame;
        if (!colour.Encode(picture, i, keyframe, frame))
            return false;
        clip.colour.push_back(std::move(frame));
        if (!options.alphaStream)
            continue;
        alphaPicture.Resize(options.width, options.height);
        alphaPicture.y = alphaPlane;
        EncodedFrame alphaFrame;
        if (!alpha.Encode(alphaPicture, i, keyframe, alphaFrame))
            return false;
        clip.alpha.push_back(std::move(alphaFrame));
    }
    return true;
}

int64_t FrameTimeMs(const VideoTestClipOptions& options, int32_t frame)
{
    return std::llround(double(frame) * 1000.0 / double(options.framesPerSecond));
}

Bytes Header()
{
    Bytes payload;
    Append(payload, Unsigned(kEbmlVersion, 1));
    Append(payload, Unsigned(kEbmlReadVersion, 1));
    Append(payload, Unsigned(kEbmlMaxIdLength, 4));
    Append(payload, Unsigned(kEbmlMaxSizeLength, 8));
    Append(payload, Text(kDocType, "webm"));
    Append(payload, Unsigned(kDocTypeVersion, 2));
    Append(payload, Unsigned(kDocTypeReadVersion, 2));
    return Element(kEbml, payload);
}

Bytes Info(const VideoTestClipOptions& options)
{
    Bytes payload;
    Append(payload, Unsigned(kTimecodeScale, 1000000));
    if (options.durationElement)
        Append(payload, Float(kDuration, double(options.frameCount) * 1000.0 / double(options.framesPerSecond)));
    Append(payload, Text(kMuxingApp, "reder-video-tools"));
    Append(payload, Text(kWritingApp, "reder-video-tools"));
    return Element(kInfo, payload);
}

Bytes Tracks(const VideoTestClipOptions& options)
{
    Bytes tracks;
    uint64_t number = 1;
    if (options.videoTrack)
    {
        Bytes video;
        const int32_t width = options.declaredWidth != 0 ? options.declaredWidth : options.splitAlpha ? options.width * 2 : options.width;
        Append(video, Unsigned(kPixelWidth, uint64_t(width)));
        Append(video, Unsigned(kPixelHeight, uint64_t(options.declaredHeight != 0 ? options.declaredHeight : options.height)));
        if (options.displayWidth != 0)
            Append(video, Unsigned(kDisplayWidth, uint64_t(options.displayWidth)));
        if (options.displayHeight != 0)
            Append(video, Unsigned(kDisplayHeight, uint64_t(options.displayHeight)));
        if (options.frameRateElement)
            Append(video, Float(kFrameRate, double(options.framesPerSecond)));
        if (options.alphaStream)
            Append(video, Unsigned(kAlphaMode, 1));
        Bytes entry;
        Append(entry, Unsigned(kTrackNumber, number));
        Append(entry, Unsigned(kTrackUid, number));
        Append(entry, Unsigned(kTrackType, 1));
        Append(entry, Text(kCodecId, options.videoCodecId));
        if (options.defaultDuration)
            Append(entry, Unsigned(kDefaultDuration, uint64_t(std::llround(1e9 / double(options.framesPerSecond)))));
        Append(entry, Element(kVideo, video));
        Append(tracks, Element(kTrackEntry, entry));
        ++number;
    }
    for (const VideoTestAudioTrack& track : options.audioTracks)
    {
        Bytes audio;
        Append(audio, Float(kSamplingFrequency, track.sampleRate));
        Append(audio, Unsigned(kChannels, track.channels));
        Bytes entry;
        Append(entry, Unsigned(kTrackNumber, number));
        Append(entry, Unsigned(kTrackUid, number));
        Append(entry, Unsigned(kTrackType, 2));
        Append(entry, Text(kCodecId, track.codecId));
        Append(entry, Text(kLanguage, track.language));
        if (!track.codecPrivate.empty())
            Append(entry, Element(kCodecPrivate, track.codecPrivate));
        Append(entry, Element(kAudio, audio));
        Append(tracks, Element(kTrackEntry, entry));
        ++number;
    }
    return Element(kTracks, tracks);
}

Bytes VideoBlock(const VideoTestClipOptions& options, const EncodedClip& clip, int32_t frame, int16_t time, int32_t previous)
{
    const EncodedFrame& encoded = clip.colour[size_t(frame)];
    if (!options.blockGroups && !options.alphaStream)
        return Element(kSimpleBlock, BlockPayload(1, time, encoded.keyframe ? 0x80 : 0x00, encoded.data));
    Bytes group;
    Append(group, Element(kBlock, BlockPayload(1, time, 0x00, encoded.data)));
    if (options.alphaStream)
    {
        Bytes more;
        Append(more, Unsigned(kBlockAddId, 1));
        Append(more, Element(kBlockAdditional, clip.alpha[size_t(frame)].data));
        Append(group, Element(kBlockAdditions, Element(kBlockMore, more)));
    }
    if (!encoded.keyframe)
    {
        // A signed offset to the previous frame, in cluster time units.
        const int64_t offset = FrameTimeMs(options, previous) - FrameTimeMs(options, frame);
        Bytes payload{uint8_t(offset)};
        Append(group, Element(kReferenceBlock, payload));
    }
    return Element(kBlockGroup, group);
}

// Some bytes of an audio packet per video frame; the media never decodes them.
Bytes AudioBlock(uint64_t track, int16_t time)
{
    return Element(kSimpleBlock, BlockPayload(track, time, 0x80, Bytes(16, uint8_t(0x5A))));
}

Bytes Mux(const VideoTestClipOptions& options, const EncodedClip& clip)
{
    Bytes segment;
    Append(segment, Info(options));
    Append(segment, Tracks(options));
    Bytes cues;
    const int32_t interval = std::max(options.keyframeInterval, 1);
    for (int32_t start = 0; start < options.frameCount; start += interval)
    {
        const int64_t clusterTime = FrameTimeMs(options, start);
        if (options.videoTrack && options.cues)
        {
            Bytes positions;
            Append(positions, Unsigned(kCueTrack, 1));
            Append(positions, Unsigned(kCueClusterPosition, segment.size()));
            Bytes point;
            Append(point, Unsigned(kCueTime, uint64_t(clusterTime)));
            Append(point, Element(kCueTrackPositions, positions));
            Append(cues, Element(kCuePoint, point));
        }
        Bytes cluster;
        Append(cluster, Unsigned(kTimecode, uint64_t(clusterTime)));
        for (int32_t i = start; i < std::min(start + interval, options.frameCount); ++i)
        {
            const int16_t time = int16_t(FrameTimeMs(options, i) - clusterTime);
            if (options.videoTrack)
                Append(cluster, VideoBlock(options, clip, i, time, std::max(i - 1, 0)));
            for (size_t track = 0; track < options.audioTracks.size(); ++track)
            {
                const uint64_t number = options.videoTrack ? track + 2 : track + 1;
                const std::vector<Bytes>& packets = clip.audio[track];
                if (packets.empty())
                {
                    Append(cluster, AudioBlock(number, time));
                    continue;
                }
                // The packets of frame i's share of the stream; the last frame takes the rest.
                const size_t first = packets.size() * size_t(i) / size_t(options.frameCount);
                const size_t end = i + 1 == options.frameCount ? packets.size() : packets.size() * size_t(i + 1) / size_t(options.frameCount);
                if (options.audioTracks[track].laced && end - first > 1)
                {
                    Append(cluster, Element(kSimpleBlock, LacedPayload(number, time, packets, first, end)));
                    continue;
                }
                for (size_t p = first; p < end; ++p)
                    Append(cluster, Element(kSimpleBlock, BlockPayload(number, time, 0x80, packets[p])));
            }
        }
        Append(segment, Element(kCluster, cluster));
    }
    if (!cues.empty())
        Append(segment, Element(kCues, cues));
    Bytes file(size_t(options.leadingBytes), uint8_t(0xEE));
    Append(file, Header());
    Append(file, Element(kSegment, segment));
    file.insert(file.end(), size_t(options.trailingBytes), uint8_t(0xEE));
    return file;
}
}

void VideoTestPicture::Resize(int32_t w, int32_t h)
{
    width = w;
    height = h;
    const size_t chroma = size_t((w + 1) / 2) * size_t((h + 1) / 2);
    y.assign(size_t(w) * size_t(h), 16);
    u.assign(chroma, 128);
    v.assign(chroma, 128);
}

void VideoTestPicture::Fill(int32_t x, int32_t top, int32_t w, int32_t h, uint8_t luma, uint8_t cb, uint8_t cr)
{
    const int32_t x0 = std::max(x, 0), y0 = std::max(top, 0);
    const int32_t x1 = std::min(x + w, width), y1 = std::min(top + h, height);
    for (int32_t row = y0; row < y1; ++row)
        std::fill(y.begin() + int64_t(row) * width + x0, y.begin() + int64_t(row) * width + x1, luma);
    const int32_t chromaWidth = (width + 1) / 2;
    for (int32_t row = y0 / 2; row < (y1 + 1) / 2; ++row)
    {
        std::fill(u.begin() + int64_t(row) * chromaWidth + x0 / 2, u.begin() + int64_t(row) * chromaWidth + (x1 + 1) / 2, cb);
        std::fill(v.begin() + int64_t(row) * chromaWidth + x0 / 2, v.begin() + int64_t(row) * chromaWidth + (x1 + 1) / 2, cr);
    }
}

VideoTestYuv VideoTestYuvFromRgb(uint8_t r, uint8_t g, uint8_t b)
{
    auto clamp = [](double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); };
    return {clamp(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0), clamp(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0),
            clamp(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0)};
}

void DrawVideoTestPattern(int32_t frameIndex, VideoTestPicture& picture)
{
    const int32_t half = picture.height / 2;
    for (int32_t bit = 0; bit < 8; ++bit)
    {
        const bool set = ((frameIndex >> (7 - bit)) & 1) != 0;
        picture.Fill(bit * picture.width / 8, 0, picture.width / 8, half, set ? 235 : 16, 128, 128);
    }
    for (int32_t bar = 0; bar < 4; ++bar)
    {
        const VideoTestYuv& c = kVideoTestBars[bar];
        picture.Fill(bar * picture.width / 4, half, picture.width / 4, picture.height - half, c.y, c.u, c.v);
    }
}

int32_t ReadVideoTestFrameIndex(const uint8_t* rgba, int32_t rowBytes, int32_t width, int32_t height)
{
    int32_t index = 0;
    const int32_t row = height / 4;
    for (int32_t bit = 0; bit < 8; ++bit)
    {
        const int32_t x = bit * width / 8 + width / 16;
        index = index << 1 | (rgba[int64_t(row) * rowBytes + x * 4] > 128 ? 1 : 0);
    }
    return index;
}

std::vector<uint8_t> WriteVideoTestClip(const VideoTestClipOptions& options)
{
    EncodedClip clip;
    if (options.videoTrack && !EncodeClip(options, clip))
        return {};
    VideoTestClipOptions muxed = options;
    clip.audio.resize(options.audioTracks.size());
    for (size_t track = 0; track < options.audioTracks.size(); ++track)
    {
        VideoTestAudioTrack& audio = muxed.audioTracks[track];
        if (audio.toneHz > 0.0 &&
            !EncodeVorbisTone(audio, double(options.frameCount) / double(options.framesPerSecond), audio.codecPrivate, clip.audio[track]))
            return {};
    }
    return Mux(muxed, clip);
}

bool WriteVideoTestClipFile(const std::string& path, const VideoTestClipOptions& options)
{
    const std::vector<uint8_t> bytes = WriteVideoTestClip(options);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

VideoTestClipOptions RedThenBlueClipOptions(int32_t frameCount, int32_t redFrames)
{
    VideoTestClipOptions options;
    options.frameCount = frameCount;
    options.draw = [redFrames](int32_t frame, VideoTestPicture& picture) {
        const VideoTestYuv yuv = frame < redFrames ? VideoTestYuvFromRgb(255, 0, 0) : VideoTestYuvFromRgb(0, 0, 255);
        picture.Fill(0, 0, picture.width, picture.height, yuv.y, yuv.u, yuv.v);
    };
    return options;
}
