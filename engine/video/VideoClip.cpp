#include "engine/video/VideoClip.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(VideoClip, "VideoClip", "", 329, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(VideoClip)

VideoClip::VideoClip(MemLabelId label)
    : NamedObject(label), m_OriginalPath(kMemVideo), m_AudioChannelCount(kMemVideo), m_AudioSampleRate(kMemVideo), m_AudioLanguage(kMemVideo)
{
}
