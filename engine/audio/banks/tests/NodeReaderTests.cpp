// Sounds and containers read from banks into the stand-in kit's node objects.
#include <cfloat>
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/ContainerWriter.h"

using namespace soundbank;

namespace
{
template<class T>
T* FindNode(uint32_t id)
{
    AK::IndexableObject* object = AK::LookupObject(AK::ObjectFamily::Nodes, id);
    if (object != nullptr)
        object->ReleaseObject();
    return static_cast<T*>(object);
}

std::vector<uint8_t> SoundOf(uint32_t id, uint32_t pluginID = 1, uint8_t streamType = 0, std::vector<uint8_t> parameters = {})
{
    SoundItem item;
    item.id = id;
    item.pluginID = pluginID;
    item.streamType = streamType;
    item.sourceID = 4000 + id;
    item.mediaSize = 64;
    item.sourceBits = 0x09;
    item.pluginParameters = std::move(parameters);
    item.block.outputBus = 0;
    item.block.properties = {{6, 0x3F800000}};
    return HierarchyItem(2, SoundPayload(item));
}
} // namespace

TEST_F(BankFixture, SoundsKeepTheirSourceAndSkipPluginParameters)
{
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({SoundOf(1), SoundOf(2, 0x00650002, 0, std::vector<uint8_t>(8, 0xEE))}).Bytes()), AK::ResultSuccess);
    auto* media = FindNode<AK::Sound>(1);
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(media->source.plugin);
    EXPECT_EQ(media->source.sourceID, 4001u);
    EXPECT_EQ(media->source.fileID, 4001u);
    EXPECT_EQ(media->source.Kind(), 3u) << "media in a bank";
    EXPECT_NE(media->source.flags & AK::MediaSourceInfo::kLanguageSpecific, 0u);
    EXPECT_NE(media->source.flags & AK::MediaSourceInfo::kKitFlag, 0u);
    EXPECT_NE(media->source.flags & AK::MediaSourceInfo::kFromBankMedia, 0u);
    auto* generated = FindNode<AK::Sound>(2);
    ASSERT_NE(generated, nullptr);
    EXPECT_TRUE(generated->source.plugin);
    EXPECT_EQ(generated->source.sourceID, 0xFFFFFFFFu);
    EXPECT_EQ(generated->source.Kind(), 2u);
    EXPECT_EQ(generated->properties.block.size(), media->properties.block.size()) << "the node block starts after the 8 parameter bytes";

    EXPECT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({SoundOf(3, 1, 3)}).Bytes()), AK::ResultFail) << "stream type 3";
    EXPECT_EQ(LoadCopied(CurrentBank(2001).Hierarchy({SoundOf(4, 3)}).Bytes()), AK::ResultFail) << "plug-in type 3";
}

TEST_F(BankFixture, RandomContainersRefuseRepeatsWhileSequencesAndWeightsFollowTheirRules)
{
    auto container = [](uint32_t id, uint8_t mode, std::vector<std::pair<uint32_t, int32_t>> playList) {
        RanSeqItem item;
        item.id = id;
        item.mode = mode;
        item.loopCount = 0;
        item.loopMin = 3;
        item.loopMax = 4;
        item.children = {1, 2};
        item.playList = std::move(playList);
        return HierarchyItem(5, RanSeqPayload(item));
    };
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({SoundOf(1), SoundOf(2), container(10, 1, {{1, 50000}, {1, 50000}}),
                                                  container(11, 0, {{1, 50000}, {2, 50000}}), container(12, 0, {{1, 50000}, {2, 49999}})})
                             .Bytes()),
              AK::ResultSuccess);
    auto* sequence = FindNode<AK::RanSeqContainer>(10);
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->sequence);
    EXPECT_EQ(sequence->playList.size(), 2u) << "a sequence may play a child twice";
    EXPECT_EQ(sequence->loopModifierMin, 0) << "loop count 0 keeps no modifiers";
    EXPECT_EQ(sequence->children, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(FindNode<AK::RanSeqContainer>(11)->usesWeights);
    EXPECT_TRUE(FindNode<AK::RanSeqContainer>(12)->usesWeights);
    EXPECT_EQ(LoadCopied(CurrentBank(3000).Hierarchy({container(13, 0, {{1, 50000}, {1, 50000}})}).Bytes()), AK::ResultAlreadyInList);
}

TEST_F(BankFixture, AContainerGetsAChildOfALaterBankWhenThatBankLoads)
{
    RanSeqItem item;
    item.id = 20;
    item.children = {1, 99};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({SoundOf(1), HierarchyItem(5, RanSeqPayload(item))}).Bytes()), AK::ResultSuccess);
    EXPECT_EQ(FindNode<AK::Node>(20)->children, (std::vector<uint32_t>{1}));
    SoundItem later;
    later.id = 99;
    later.block.parent = 20;
    ASSERT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(2, SoundPayload(later))}).Bytes()), AK::ResultSuccess);
    EXPECT_EQ(FindNode<AK::Node>(20)->children, (std::vector<uint32_t>{1, 99}));
}

TEST_F(BankFixture, SwitchContainersKeepTheirGroupSwitchesAndNodeParameters)
{
    SwitchItem item;
    item.id = 30;
    item.groupType = 1;
    item.groupID = 77;
    item.defaultSwitch = 5;
    item.continuous = 1;
    item.children = {1};
    item.switches = {{5, {1}}, {6, {}}};
    item.parameters = {{1, 0xFF, 0xFF, 100, 200}};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({SoundOf(1), HierarchyItem(6, SwitchPayload(item))}).Bytes()), AK::ResultSuccess);
    auto* container = FindNode<AK::SwitchContainer>(30);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->subscribed);
    EXPECT_EQ(container->groupID, 77u);
    ASSERT_EQ(container->switches.size(), 2u);
    EXPECT_EQ(container->switches[0].nodes, (std::vector<uint32_t>{1}));
    ASSERT_EQ(container->nodeParameters.size(), 1u);
    EXPECT_EQ(container->nodeParameters[0].playFlags, 0x03);
    EXPECT_EQ(container->nodeParameters[0].switchBehaviour, 0x07);
    EXPECT_EQ(container->nodeParameters[0].fadeInTime, 200);
}

TEST_F(BankFixture, LayerCrossfadeCurvesGainEndPointsAndLinkTheirChildren)
{
    NodeBlock under;
    under.parent = 40;
    SoundItem child;
    child.id = 1;
    child.block = under;
    LayerItem layer;
    layer.layerID = 7;
    layer.curves = {{3, 0, 0, 70, 0, 0, {0, 1, 4}}};
    layer.crossfadeID = 500;
    layer.children = {{1, {0, 0, 4, 50, 1, 4, 100, 0, 4}}};
    // The container comes first, so its child links when the layer is read again below.
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(9, LayerContainerPayload(40, NodeBlock(), {}, {layer}, 1)),
                                                  HierarchyItem(2, SoundPayload(child))})
                             .Bytes()),
              AK::ResultSuccess);
    auto* container = FindNode<AK::LayerContainer>(40);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->layers.size(), 1u);
    const AK::Layer& read = *container->layers[0];
    EXPECT_EQ(read.crossfadeID, 500u);
    EXPECT_EQ(read.propertyMask, uint64_t(1) << (70 % 64));
    ASSERT_EQ(read.children.size(), 1u);
    const std::vector<AK::CurvePoint>& curve = read.children[0].curve;
    ASSERT_EQ(curve.size(), 5u);
    EXPECT_EQ(curve.front().x, -FLT_MAX);
    EXPECT_EQ(curve.front().y, 0.0f);
    EXPECT_EQ(curve.back().x, FLT_MAX);
    EXPECT_EQ(curve.back().interpolation, 9u);
    EXPECT_TRUE(container->continuousValidation);

    // A child under another container cannot be crossfaded by this one.
    NodeBlock elsewhere;
    SoundItem stranger;
    stranger.id = 2;
    stranger.block.parent = 41;
    LayerItem claims;
    claims.layerID = 8;
    claims.children = {{2, {0, 0, 4}}};
    EXPECT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(7, ActorMixerPayload(41, elsewhere)), HierarchyItem(2, SoundPayload(stranger)),
                                                       HierarchyItem(9, LayerContainerPayload(42, NodeBlock(), {}, {claims}))})
                             .Bytes()),
              AK::ResultFail);
}
