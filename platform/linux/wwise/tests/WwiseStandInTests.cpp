#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/audio/AudioWriters.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace AK;

class WwiseStandIn : public ::testing::Test
{
protected:
    void SetUp() override { ResetStandIn(); }
};

TEST_F(WwiseStandIn, ObjectsLiveWhileReferencedAndLeaveTheirIndexWithTheLast)
{
    IndexableObject* node = CreateObject(HierarchyObjectType::ActorMixer, 10);
    IndexableObject* found = LookupObject(ObjectFamily::Nodes, 10);
    ASSERT_EQ(found, node);
    EXPECT_EQ(node->RefCount(), 2);
    EXPECT_EQ(LookupObject(ObjectFamily::Buses, 10), nullptr);
    found->ReleaseObject();
    node->ReleaseObject();
    EXPECT_EQ(LookupObject(ObjectFamily::Nodes, 10), nullptr);

    IndexableObject* event = CreateObject(HierarchyObjectType::Event, 11);
    EXPECT_EQ(LookupObject(ObjectFamily::Events, 11), nullptr);
    EnterObject(event);
    EXPECT_EQ(ObjectCount(ObjectFamily::Events), 1u);
    event->ReleaseObject();
    EXPECT_EQ(ObjectCount(ObjectFamily::Events), 0u);
}

TEST_F(WwiseStandIn, AddingAChildNeedsAnIDAndALoadedChild)
{
    Node* parent = static_cast<Node*>(CreateObject(HierarchyObjectType::ActorMixer, 20));
    EXPECT_EQ(parent->AddChild(0), ResultInvalidId);
    EXPECT_EQ(parent->AddChild(21), ResultIdNotFound);
    IndexableObject* child = CreateObject(HierarchyObjectType::Sound, 21);
    EXPECT_EQ(parent->AddChild(21), ResultSuccess);
    EXPECT_EQ(parent->children, std::vector<uint32_t>{21});
    EXPECT_EQ(static_cast<Node*>(child)->parent, 20u);
    EXPECT_EQ(child->RefCount(), 1);
    ParameterCurve empty;
    EXPECT_EQ(parent->AddCurve(empty), ResultInvalidParameter);
    child->ReleaseObject();
    parent->ReleaseObject();
}

TEST_F(WwiseStandIn, TheGamesSettingsOutrankTheBanks)
{
    EXPECT_EQ(SetVolumeThreshold(-20.0f, 0), ResultSuccess);
    EXPECT_EQ(SetVolumeThreshold(-30.0f, 2), ResultSuccess);
    EXPECT_FLOAT_EQ(VolumeThreshold(), -20.0f);
    EXPECT_EQ(SetVolumeThreshold(-97.0f, 0), ResultInvalidParameter);
    EXPECT_EQ(SetMaxVoices(0, 0, 2), ResultInvalidParameter);
    EXPECT_EQ(SetDefaultTransitionTime(99, 1), ResultUnknownStateGroup);
    EXPECT_EQ(RegisterPlatformName("Linux"), ResultSuccess);
    EXPECT_EQ(RegisterPlatformName("Linux"), ResultSuccess);
    EXPECT_EQ(RegisterPlatformName("iOS"), ResultPlatformMismatch);
    EXPECT_EQ(kOutputSampleRate, 48000u);
    EXPECT_EQ(kOutputBufferFrames, 1024u);
}

TEST_F(WwiseStandIn, TheTestCodecWritesItsPattern)
{
    UseTestCodec(true);
    std::unique_ptr<Decoder> decoder(CreateDecoder(kVorbisCodecPlugin));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(CreateDecoder(0x130001), nullptr);
    uint8_t out[8];
    uint32_t written = 0;
    EXPECT_EQ(decoder->DecodeAll(nullptr, 0, out, 8, &written), ResultSuccess);
    EXPECT_EQ(written, 8u);
    uint16_t third;
    std::memcpy(&third, out + 4, 2);
    EXPECT_EQ(third, 2);
}

TEST_F(WwiseStandIn, TheStreamManagerReadsFilesAndInjectsFailures)
{
    SyncStreamManager& streams = StandInStreamManager();
    streams.baseFolder = testing::TempDir();
    std::string path = testing::TempDir() + "/4242.bnk";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite("0123456789", 1, 10, file);
    std::fclose(file);

    FileStream* stream = nullptr;
    ASSERT_EQ(streams.Open(4242u, FileOpenFlags(), &stream), ResultSuccess);
    EXPECT_EQ(stream->FileSize(), 10u);
    char buffer[16] = {};
    uint32_t got = 0;
    streams.shortReadLimit = 3;
    EXPECT_EQ(stream->Read(buffer, 8, true, 50, 0, &got), ResultSuccess);
    EXPECT_EQ(got, 3u);
    int64_t moved = 0;
    EXPECT_EQ(stream->SetPosition(100, true, &moved), ResultSuccess);
    EXPECT_EQ(moved, 7);
    streams.failReadAfter = 0;
    EXPECT_EQ(stream->Read(buffer, 1, true, 50, 0, &got), ResultFail);
    EXPECT_EQ(stream->Status(), kStreamError);
    stream->Destroy();
    streams.failOpen = true;
    EXPECT_EQ(streams.Open("x.bnk", FileOpenFlags(), &stream), ResultFail);
    std::remove(path.c_str());
}

namespace
{
// How far decoded samples are from the source, against the source's energy.
double NoiseRatio(const std::vector<int16_t>& decoded, const std::vector<float>& source)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const double d = (i < decoded.size() ? decoded[i] / 32767.0 : 0.0) - source[i];
        error += d * d;
        energy += double(source[i]) * source[i];
    }
    return error / energy;
}

// A left channel at 440 Hz and a right one at 1000 Hz, interleaved.
std::vector<float> TwoTones(int rate, double seconds)
{
    const std::vector<float> left = MakeTone(440.0, 0.5, seconds, rate, 1);
    const std::vector<float> right = MakeTone(1000.0, 0.25, seconds, rate, 1);
    std::vector<float> both;
    for (size_t i = 0; i < left.size(); ++i)
        both.insert(both.end(), {left[i], right[i]});
    return both;
}
} // namespace

TEST_F(WwiseStandIn, CodecsDecodeStereoImaAdpcmAndWholeOggVorbisStreams)
{
    const std::vector<float> tones = TwoTones(44100, 0.1);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> media;
        double maxNoise;
    } cases[] = {
        {"adpcm", soundbank::ImaAdpcmMedia(tones, 2, 44100, 1024), 0.01},
        {"vorbis", soundbank::VorbisMedia(tones, 2, 44100), 0.01},
        {"ogg", soundbank::OggVorbisStream(tones, 2, 44100), 0.01},
    };
    for (const Case& c : cases)
    {
        DecodedMedia decoded;
        std::string error;
        ASSERT_EQ(DecodeMediaToPcm(c.media.data(), uint32_t(c.media.size()), decoded, error), ResultSuccess) << c.name << ": " << error;
        EXPECT_EQ(decoded.channels, 2u) << c.name;
        EXPECT_EQ(decoded.sampleRate, 44100u) << c.name;
        if (std::string(c.name) != "ogg")
        {
            EXPECT_EQ(decoded.samples.size(), tones.size()) << c.name << ": the format's frame count";
        }
        EXPECT_LT(NoiseRatio(decoded.samples, tones), c.maxNoise) << c.name;
    }
}

TEST_F(WwiseStandIn, TheVorbisCodecDecodesAWholeMediaIntoTheSpaceItIsGiven)
{
    const std::vector<float> tone = MakeTone(440.0, 0.5, 0.05, 48000, 1);
    const std::vector<uint8_t> media = soundbank::VorbisMedia(tone, 1, 48000);
    std::unique_ptr<Decoder> decoder(CreateDecoder(kVorbisCodecPlugin));
    ASSERT_NE(decoder, nullptr);
    std::vector<int16_t> out(tone.size() + 8, 0x7777);
    uint32_t written = 0;
    ASSERT_EQ(decoder->DecodeAll(media.data(), uint32_t(media.size()), reinterpret_cast<uint8_t*>(out.data()), uint32_t(out.size() * 2), &written),
              ResultSuccess);
    EXPECT_EQ(written, tone.size() * 2);
    EXPECT_EQ(out[tone.size()], 0x7777) << "nothing past the frames";
    EXPECT_LT(NoiseRatio(out, tone), 0.01);
    EXPECT_EQ(decoder->DecodeAll(media.data(), 40, reinterpret_cast<uint8_t*>(out.data()), 16, &written), ResultInvalidFile);
    EXPECT_EQ(written, 0u);
}

TEST_F(WwiseStandIn, MediaTheCodecsCannotReadAreRefusedWithTheirReason)
{
    const std::vector<float> tone = MakeTone(440.0, 0.5, 0.02, 48000, 1);
    std::vector<uint8_t> mismatched = soundbank::VorbisMedia(tone, 1, 48000);
    mismatched[22] = 2; // "fmt " says stereo
    soundbank::ByteWriter opus;
    opus.U16(0x3040).U16(1).U32(48000).U32(0).U16(0).U16(16);
    soundbank::ByteWriter oddBlocks;
    oddBlocks.U16(kFormatImaAdpcm).U16(2).U32(48000).U32(0).U16(36).U16(4);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> media;
        AKRESULT result;
        const char* reason;
    } cases[] = {
        {"short", {'R', 'I', 'F', 'F'}, ResultInvalidFile, "it is shorter than a media header"},
        {"cut before data", soundbank::RiffMediaWriter().Format(1, 1, 4).Bytes(), ResultInvalidFile, "its header is not a whole RIFF WAVE header"},
        {"channels differ", mismatched, ResultInvalidFile, "its Vorbis stream does not match its format"},
        {"adpcm blocks", soundbank::RiffMediaWriter().Chunk("fmt ", oddBlocks.Data()).Data({1, 2, 3}).Bytes(), ResultInvalidFile,
         "its IMA ADPCM block layout is not supported"},
        {"opus", soundbank::RiffMediaWriter().Chunk("fmt ", opus.Data()).Data({1, 2, 3}).Bytes(), ResultFail, "the kit has no decoder for its format 0x3040"},
    };
    for (const Case& c : cases)
    {
        DecodedMedia decoded;
        std::string error;
        EXPECT_EQ(DecodeMediaToPcm(c.media.data(), uint32_t(c.media.size()), decoded, error), c.result) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_TRUE(decoded.samples.empty()) << c.name;
    }
}
