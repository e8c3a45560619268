// The Vorbis decoder of one WebM audio track: the three headers from the codec private data,
// then raw packets in, interleaved float samples out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/video/webm/XiphLacing.h"

class VorbisTrackDecoder
{
public:
    VorbisTrackDecoder();
    ~VorbisTrackDecoder();
    VorbisTrackDecoder(const VorbisTrackDecoder&) = delete;
    VorbisTrackDecoder& operator=(const VorbisTrackDecoder&) = delete;

    // False unless libvorbis accepts all three headers and sets up synthesis.
    bool Initialize(const XiphLacedPacket (&headers)[3]);
    int32_t GetChannelCount() const;
    int32_t GetSampleRate() const;
    // Appends the samples the packet completes, channel by channel per sample; a packet the
    // decoder refuses adds nothing.
    void Decode(const uint8_t* packet, size_t size, std::vector<float>& samples);
    // Forgets the overlap of the last packet, for a decode from another position.
    void Restart();

private:
    struct State;
    std::unique_ptr<State> m_State;
};
