// A stored VideoClip from outside: its binary form is read, the fields the player and playback
// manager use are exercised (container kind, frame arithmetic, the track count), and it is
// written back.
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoMediaAttributes.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void RegisterVideoFuzzClasses()
{
    VideoClip::RegisterClass("Video");
}

void WriteSeeds()
{
    VideoClip* clip = NewObject<VideoClip>();
    clip->SetName("Intro");
    clip->m_OriginalPath = core::string("Assets/intro.webm");
    clip->m_Width = 640, clip->m_Height = 360;
    clip->m_FrameRate = 30.0;
    clip->m_FrameCount = 90;
    clip->m_Format = 4;
    clip->m_AudioChannelCount.push_back(2);
    clip->m_AudioSampleRate.push_back(48000);
    clip->m_AudioLanguage.push_back(core::string("en"));
    clip->m_ExternalResources.m_Source = core::string("sharedassets0.resource");
    clip->m_ExternalResources.m_Offset = 4096;
    clip->m_ExternalResources.m_Size = 1000;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (WriteObjectToBytes(*clip, bytes, 0))
        WriteFuzzSeed("intro", bytes.data(), bytes.size());
    DestroyObject(clip);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterVideoFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture log;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    VideoClip* clip = NewObject<VideoClip>();
    if (ReadObjectFromBytes(*clip, bytes, 0))
    {
        volatile int32_t kind = GetContainerKind(clip->m_OriginalPath.c_str());
        volatile int64_t frame = VideoTimeToFrame(VideoDurationOf(clip->m_FrameCount, clip->m_FrameRate), clip->m_FrameRate);
        volatile uint16_t tracks = clip->GetAudioTrackCount();
        static_cast<void>(kind), static_cast<void>(frame), static_cast<void>(tracks);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBytes(*clip, written, 0);
    }
    DestroyAllObjects();
    return 0;
}
