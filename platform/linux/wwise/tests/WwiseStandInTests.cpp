#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include "platform/linux/wwise/AkStandIn.h"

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
