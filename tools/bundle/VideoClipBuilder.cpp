#include "tools/bundle/VideoClipBuilder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "tools/bundle/AudioClipBuilder.h"
#include "tools/bundle/BundleDescription.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
class ClipBytesProvider final : public VideoDataMemProvider
{
public:
    explicit ClipBytesProvider(const std::vector<uint8_t>& bytes) { KeepSlice(bytes.data(), bytes.size(), 0, 0); }
};

std::vector<uint8_t> GenerateClip(const BundleAsset& asset)
{
    VideoTestClipOptions options;
    options.width = asset.videoSize[0];
    options.height = asset.videoSize[1];
    options.framesPerSecond = asset.videoFps;
    options.frameCount = 0;
    for (const auto& run : asset.videoRuns)
        options.frameCount += run.second;
    if (asset.videoToneHz > 0.0f)
    {
        VideoTestAudioTrack tone;
        tone.codecId = "A_VORBIS";
        tone.toneHz = asset.videoToneHz;
        tone.sampleRate = 48000.0;
        tone.channels = 2;
        options.audioTracks.push_back(tone);
    }
    options.draw = [&asset](int32_t frame, VideoTestPicture& picture) {
        uint32_t colour = asset.videoRuns.back().first;
        for (const auto& [value, frames] : asset.videoRuns)
        {
            if (frame < frames)
            {
                colour = value;
                break;
            }
            frame -= frames;
        }
        const VideoTestYuv yuv = VideoTestYuvFromRgb(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
        picture.Fill(0, 0, picture.width, picture.height, yuv.y, yuv.u, yuv.v);
    };
    return WriteVideoTestClip(options);
}
}

std::vector<uint8_t> MakeGeneratedVideoBytes(const BundleAsset& asset)
{
    return GenerateClip(asset);
}

Object* MakeVideoClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!asset.videoRuns.empty())
        bytes = GenerateClip(asset);
    else
    {
        std::ifstream in(asset.file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.empty())
        return error = "video " + asset.name + ": no clip bytes" + (asset.file.empty() ? "" : " in " + asset.file), nullptr;
    VP8VideoMedia media;
    {
        LogCapture quiet;
        if (!media.OpenProvider(std::make_unique<ClipBytesProvider>(bytes), asset.name.c_str(), nullptr))
            return error = "video " + asset.name + ": not a WebM clip with a VP8 video track", nullptr;
    }
    MediaAttributes& attributes = *media.GetAttributes();
    VideoClip* clip = NewObject<VideoClip>();
    clip->ResetToDefaults();
    clip->m_OriginalPath = (asset.file.empty() ? asset.name + ".webm" : asset.file).c_str();
    int32_t width = 0, height = 0;
    attributes.GetDimensions(width, height);
    clip->m_Width = uint32_t(width);
    clip->m_Height = uint32_t(height);
    attributes.GetPixelAspectRatio(clip->m_PixelAspecRatioNum, clip->m_PixelAspecRatioDen);
    clip->m_FrameRate = attributes.GetFrameRate();
    clip->m_FrameCount = media.GetFrameCount();
    // The container kind follows the file's name, as on import: WebM bytes under an .mp4 name play
    // through the platform player.
    clip->m_Format = GetContainerKind(clip->m_OriginalPath.c_str());
    for (uint16_t track = 0; track < attributes.GetAudioTrackCount(); ++track)
    {
        clip->m_AudioChannelCount.push_back(attributes.GetChannelCount(track));
        clip->m_AudioSampleRate.push_back(attributes.GetSampleRate(track));
        clip->m_AudioLanguage.push_back(attributes.GetLanguage(track));
    }
    // The clip shares the bundle's resource file with the audio banks.
    clip->m_ExternalResources.m_Source = kAudioResourceFile;
    clip->m_ExternalResources.m_Offset = resourceBytes.size();
    clip->m_ExternalResources.m_Size = bytes.size();
    resourceBytes.insert(resourceBytes.end(), bytes.begin(), bytes.end());
    return clip;
}
