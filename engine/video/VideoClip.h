// The stored description of one video: size, rate, frame count, container format, audio tracks
// and where its encoded bytes lie (a slice of a resource file).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/StreamedResource.h"

class VideoClip : public NamedObject
{
    REDER_DECLARE_CLASS(VideoClip, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit VideoClip(MemLabelId label);

    // The number of audio tracks the clip's players control.
    uint16_t GetAudioTrackCount() const { return uint16_t(m_AudioChannelCount.size()); }

    core::string m_OriginalPath;
    uint32_t m_ProxyWidth = 0;
    uint32_t m_ProxyHeight = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_PixelAspecRatioNum = 1;
    uint32_t m_PixelAspecRatioDen = 1;
    double m_FrameRate = 0.0;
    uint64_t m_FrameCount = 0;
    int32_t m_Format = 6;
    dynamic_array<uint16_t> m_AudioChannelCount;
    dynamic_array<uint32_t> m_AudioSampleRate;
    dynamic_array<core::string> m_AudioLanguage;
    StreamedResource m_ExternalResources;
    bool m_HasSplitAlpha = false;
};

template<class TransferFunction>
void VideoClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferString(transfer, m_OriginalPath, "m_OriginalPath");
    transfer.Transfer(m_ProxyWidth, "m_ProxyWidth");
    transfer.Transfer(m_ProxyHeight, "m_ProxyHeight");
    transfer.Transfer(m_Width, "Width");
    transfer.Transfer(m_Height, "Height");
    transfer.Transfer(m_PixelAspecRatioNum, "m_PixelAspecRatioNum");
    transfer.Transfer(m_PixelAspecRatioDen, "m_PixelAspecRatioDen");
    transfer.Transfer(m_FrameRate, "m_FrameRate");
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_Format, "m_Format");
    TransferArray(transfer, m_AudioChannelCount, "m_AudioChannelCount", sizeof(uint16_t));
    TransferArray(transfer, m_AudioSampleRate, "m_AudioSampleRate", sizeof(uint32_t));
    TransferStringArray(transfer, m_AudioLanguage, "m_AudioLanguage");
    transfer.Transfer(m_ExternalResources, "m_ExternalResources");
    transfer.Transfer(m_HasSplitAlpha, "m_HasSplitAlpha");
}
