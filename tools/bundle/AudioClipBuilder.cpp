#include "tools/bundle/AudioClipBuilder.h"
#include <algorithm>
#include <fstream>
#include <iterator>
#include "engine/audio/AudioClip.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/FsbWriter.h"
#include "tools/bundle/BundleDescription.h"

const char kAudioResourceFile[] = "resources.resource";

namespace
{
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}

uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

constexpr int kWaveFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as stored.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The clip of the samples, its bank appended to the resource bytes.
Object* StoreClip(const std::string& name, const std::vector<float>& samples, int channels, int rate, uint32_t codec, const std::string& what,
                  std::vector<uint8_t>& resourceBytes, std::string& error)
{
    FsbBank bank;
    bank.codec = codec;
    FsbSubsound subsound;
    subsound.name = name;
    if (!MakeFsbSubsound(samples, channels, rate, codec, subsound))
        return error = what + " cannot encode " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz", nullptr;
    bank.subsounds.push_back(subsound);
    const std::vector<uint8_t> bytes = WriteFsb(bank);
    // Banks start at 32-byte boundaries of the file.
    resourceBytes.resize((resourceBytes.size() + 31) / 32 * 32);
    AudioClip* clip = NewObject<AudioClip>();
    clip->ResetToDefaults();
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Channels = channels;
    clip->m_Frequency = rate;
    clip->m_BitsPerSample = 16;
    clip->m_Length = float(subsound.sampleCount) / float(rate);
    clip->m_CompressionFormat = codec == kFsbVorbis ? 1 : codec == kFsbImaAdpcm ? 2 : 0;
    clip->m_Resource.m_Source = kAudioResourceFile;
    clip->m_Resource.m_Offset = resourceBytes.size();
    clip->m_Resource.m_Size = bytes.size();
    resourceBytes.insert(resourceBytes.end(), bytes.begin(), bytes.end());
    return clip;
}
} // namespace

Object* MakeToneAudioClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error)
{
    if (FindTypeByName("AudioClip") == nullptr)
        return error = "class AudioClip is not registered in this build", nullptr;
    const uint32_t codec = asset.toneCodec == "adpcm" ? kFsbImaAdpcm : asset.toneCodec == "vorbis" ? kFsbVorbis : kFsbPcm16;
    const std::vector<float> samples = MakeTone(asset.toneHz, asset.toneAmplitude, asset.toneSeconds, asset.toneRate, asset.toneChannels);
    return StoreClip(asset.name, samples, asset.toneChannels, asset.toneRate, codec, "audio-clip: " + asset.toneCodec, resourceBytes, error);
}

Object* MakeWavAudioClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error)
{
    if (FindTypeByName("AudioClip") == nullptr)
        return error = "class AudioClip is not registered in this build", nullptr;
    std::ifstream in(asset.file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return error = "cannot read " + asset.file, nullptr;
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" || std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
        return error = "audio " + asset.name + ": " + asset.file + " is not a WAV file", nullptr;
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<float> samples;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        const uint32_t size = ReadU32(bytes, at + 4);
        if (size > bytes.size() - at - 8)
            return error = "audio " + asset.name + ": the chunk '" + id + "' runs past the end of " + asset.file, nullptr;
        if (id == "fmt " && size >= 16)
        {
            format = ReadU16(bytes, at + 8);
            channels = ReadU16(bytes, at + 10);
            rate = int(ReadU32(bytes, at + 12));
            bits = ReadU16(bytes, at + 22);
            // The extensible form names its samples' format in the GUID of its extension.
            if (format == kWaveFormatExtensible && size >= 40 && std::equal(std::begin(kPcmSubFormat), std::end(kPcmSubFormat), bytes.begin() + long(at) + 32))
                format = 1;
        }
        else if (id == "data")
        {
            haveData = true;
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = float(int16_t(ReadU16(bytes, at + 8 + i * 2))) / 32768.0f;
        }
        at += 8 + size + (size & 1);
    }
    if (format != 1 || bits != 16 || channels < 1 || rate <= 0 || !haveData)
        return error = "audio " + asset.name + ": only 16-bit PCM WAV files with a format and a data chunk are read (" + asset.file + ")", nullptr;
    samples.resize(samples.size() / size_t(channels) * size_t(channels));
    return StoreClip(asset.name, samples, channels, rate, kFsbPcm16, "audio " + asset.name + ":", resourceBytes, error);
}
