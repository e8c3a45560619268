#include "tools/bundle/AudioClipBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/FsbWriter.h"
#include "tools/bundle/BundleDescription.h"

const char kAudioResourceFile[] = "resources.resource";

Object* MakeToneAudioClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error)
{
    if (FindTypeByName("AudioClip") == nullptr)
        return error = "class AudioClip is not registered in this build", nullptr;
    const uint32_t codec = asset.toneCodec == "adpcm" ? kFsbImaAdpcm : asset.toneCodec == "vorbis" ? kFsbVorbis : kFsbPcm16;
    FsbBank bank;
    bank.codec = codec;
    FsbSubsound subsound;
    subsound.name = asset.name;
    std::vector<float> samples = MakeTone(asset.toneHz, asset.toneAmplitude, asset.toneSeconds, asset.toneRate, asset.toneChannels);
    if (!MakeFsbSubsound(samples, asset.toneChannels, asset.toneRate, codec, subsound))
        return error = "audio-clip: " + asset.toneCodec + " cannot encode " + std::to_string(asset.toneChannels) + " channels at " +
                       std::to_string(asset.toneRate) + " Hz",
               nullptr;
    bank.subsounds.push_back(subsound);
    const std::vector<uint8_t> bytes = WriteFsb(bank);
    // Banks start at 32-byte boundaries of the file.
    resourceBytes.resize((resourceBytes.size() + 31) / 32 * 32);
    AudioClip* clip = NewObject<AudioClip>();
    clip->ResetToDefaults();
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Channels = asset.toneChannels;
    clip->m_Frequency = asset.toneRate;
    clip->m_BitsPerSample = 16;
    clip->m_Length = float(subsound.sampleCount) / float(asset.toneRate);
    clip->m_CompressionFormat = codec == kFsbVorbis ? 1 : codec == kFsbImaAdpcm ? 2 : 0;
    clip->m_Resource.m_Source = kAudioResourceFile;
    clip->m_Resource.m_Offset = resourceBytes.size();
    clip->m_Resource.m_Size = bytes.size();
    resourceBytes.insert(resourceBytes.end(), bytes.begin(), bytes.end());
    return clip;
}
