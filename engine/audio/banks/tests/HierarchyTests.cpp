#include "engine/audio/banks/tests/BankFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/NodeBlockWriter.h"

using namespace AK;
using soundbank::ActorMixerPayload;
using soundbank::HierarchyItem;
using soundbank::NodeBlock;

namespace
{
constexpr uint8_t kActorMixer = 7;

std::vector<uint8_t> Mixer(uint32_t id, const NodeBlock& block = NodeBlock(), const std::vector<uint32_t>& children = {})
{
    return HierarchyItem(kActorMixer, ActorMixerPayload(id, block, children));
}

Node* FindNode(uint32_t id)
{
    IndexableObject* object = LookupObject(ObjectFamily::Nodes, id);
    if (object == nullptr)
        return nullptr;
    object->ReleaseObject();
    return static_cast<Node*>(object);
}

class RecordingExtension : public HierarchyExtensionHandler
{
public:
    AKRESULT ReadItem(BankManager&, const HierarchyItemHead& head, LoadedBank&, uint32_t) override
    {
        seen.push_back(head.objectType);
        return ResultPartial;
    }
    std::vector<uint8_t> seen;
};
} // namespace

TEST_F(BankFixture, AnEmptyHierarchyLoadsNoObjects)
{
    uint32_t id = 0;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({}).Bytes(), &id), ResultSuccess);
    EXPECT_TRUE(manager.FindBank(id)->objects.empty());
}

TEST_F(BankFixture, AnObjectTwoBanksCarryIsReadOnceAndLivesUntilBothUnload)
{
    uint32_t first = 0, second = 0;
    ASSERT_EQ(LoadCopied(CurrentBank(1).Hierarchy({Mixer(500)}).Bytes(), &first), ResultSuccess);
    ASSERT_EQ(LoadCopied(CurrentBank(2).Hierarchy({Mixer(500), Mixer(501)}).Bytes(), &second), ResultSuccess);
    ASSERT_NE(FindNode(500), nullptr);
    EXPECT_EQ(FindNode(500)->ReadCount(), 1u);
    EXPECT_EQ(manager.FindBank(second)->objects.size(), 2u);
    EXPECT_EQ(manager.UnloadBank(first, nullptr), ResultSuccess);
    EXPECT_NE(FindNode(500), nullptr);
    EXPECT_EQ(manager.UnloadBank(second, nullptr), ResultSuccess);
    EXPECT_EQ(FindNode(500), nullptr);
    EXPECT_EQ(FindNode(501), nullptr);
}

TEST_F(BankFixture, ASoundOnBankMediaIsNotReadAgainByASecondBank)
{
    soundbank::SoundItem sound;
    sound.id = 700;
    sound.sourceID = 40;
    sound.mediaSize = 16;
    ASSERT_EQ(LoadCopied(CurrentBank(1).Hierarchy({soundbank::HierarchyItem(2, soundbank::SoundPayload(sound))}).Bytes()), ResultSuccess);
    sound.sourceID = 41;
    uint32_t second = 0;
    ASSERT_EQ(LoadCopied(CurrentBank(2).Hierarchy({soundbank::HierarchyItem(2, soundbank::SoundPayload(sound))}).Bytes(), &second), ResultSuccess);
    auto* kept = static_cast<Sound*>(FindNode(700));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->source.sourceID, 40u) << "the first bank's media stay its source";
    EXPECT_EQ(kept->sourcesSet, 1u);
    EXPECT_EQ(manager.FindBank(second)->objects.size(), 1u) << "both banks list it";
}

TEST_F(BankFixture, AnUnknownItemIsSkippedUnlessTheMusicHandlerRefusesIt)
{
    std::vector<uint8_t> bank = CurrentBank().Hierarchy({HierarchyItem(23, std::vector<uint8_t>(9, 0)), Mixer(600)}).Bytes();
    ASSERT_EQ(LoadCopied(bank), ResultSuccess);
    EXPECT_NE(FindNode(600), nullptr);
    manager.ClearBanks();

    RecordingExtension music;
    manager.SetHierarchyExtension(&music);
    LogCapture log;
    EXPECT_EQ(LoadCopied(bank), ResultPartial);
    EXPECT_EQ(music.seen, std::vector<uint8_t>{23});
    EXPECT_EQ(FindNode(600), nullptr);
    manager.SetHierarchyExtension(nullptr);
}

TEST_F(BankFixture, BadItemsFailTheBankAndReleaseWhatItMade)
{
    NodeBlock noPoints;
    noPoints.curves.push_back(soundbank::CurveEntry{});
    NodeBlock missingBus;
    missingBus.outputBus = 4444;
    std::vector<uint8_t> shortItem = ActorMixerPayload(702, NodeBlock());
    shortItem.resize(shortItem.size() - 3);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> item;
        AKRESULT expected;
    } cases[] = {
        {"PayloadPastTheEnd", HierarchyItem(kActorMixer, ActorMixerPayload(700, NodeBlock()), 5000), ResultFail},
        {"CurveWithoutPoints", Mixer(701, noPoints), ResultInvalidParameter},
        {"ContentPastThePayload", HierarchyItem(kActorMixer, shortItem), ResultInvalidFile},
        {"MissingOutputBus", Mixer(703, missingBus), ResultFail},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(LoadCopied(CurrentBank().Hierarchy({Mixer(710), c.item}).Bytes()), c.expected);
        EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 0u);
        EXPECT_EQ(manager.BankCount(), 0u);
    }
}

TEST_F(BankFixture, TheSharedNodeBlockReachesTheNode)
{
    NodeBlock block;
    block.effectOverride = 1;
    block.bypass = 0x5;
    block.effects = {{0, 90, 1, 0}, {1, 91, 0, 1}};
    block.parent = 800;
    block.nodeFlags = 0x3;
    block.properties = {{6, 0x3F800000u}, {7, 2}};
    block.ranges = {{6, {1, 2}}};
    block.positioning = 0x01 | 0x02 | (1 << 5);
    block.positioning3D = 0x40;
    block.pathMode = 2;
    block.transitionTime = 150;
    block.vertices = {1, 2, 3, 100, 4, 5, 6, 200};
    block.paths = {{0, 2}};
    block.auxBits = 0x8;
    block.sends[2] = 77;
    block.earlyReflections = 78;
    block.maxInstances = 1500;
    block.virtualQueue = 0xFF;
    block.stateProperties = {{70, 1}};
    block.stateGroups = {{3000, 1, {{1, 11}, {2, 12}}}};
    block.curves = {{55, 0, 1, 200, 9, 2, {0, 1, 4, 1, 0, 4}}};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({Mixer(800), Mixer(801, block)}).Bytes()), ResultSuccess);
    Node* node = FindNode(801);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->effectOverride);
    EXPECT_EQ(node->slots[0].effectID, 90u);
    EXPECT_TRUE(node->slots[0].isShareSet);
    EXPECT_EQ(node->slots[1].effectID, 0u);
    EXPECT_TRUE(node->slots[1].rendered);
    EXPECT_EQ(node->bypassBits, 0x5);
    EXPECT_EQ(FindNode(800)->children, std::vector<uint32_t>{801});
    EXPECT_EQ(node->properties.block, (std::vector<uint8_t>{2, 6, 7, 0, 0, 0, 0x80, 0x3F, 2, 0, 0, 0}));
    EXPECT_EQ(node->ranges.block.size(), 12u);
    ASSERT_NE(node->path, nullptr);
    EXPECT_TRUE(node->path->loop);
    EXPECT_EQ(node->path->vertices.size(), 2u);
    EXPECT_EQ(node->path->vertices[1].duration, 200);
    EXPECT_EQ(node->path->ranges.size(), 3u);
    EXPECT_EQ(node->sends[2], 77u);
    EXPECT_EQ(node->earlyReflectionsBus, 78u);
    EXPECT_EQ(node->advancedSettings.maxInstances, 476);
    EXPECT_EQ(node->advancedSettings.virtualQueueBehaviour, 7);
    ASSERT_EQ(node->stateProperties.size(), 1u);
    EXPECT_EQ(node->stateProperties[0].id, 70);
    EXPECT_EQ(node->statePropertyMask, uint64_t(1) << 6);
    ASSERT_EQ(node->stateGroups.size(), 1u);
    EXPECT_EQ(node->stateGroups[0].states.size(), 2u);
    ASSERT_EQ(node->curves.size(), 1u);
    EXPECT_EQ(node->curves[0].targetProperty, 200u);
    EXPECT_EQ(node->curves[0].points.size(), 2u);
}

TEST_F(BankFixture, PositioningWithoutItsOverrideReadsNoThreeDByte)
{
    NodeBlock block;
    block.positioning = 0x02;
    block.positioning3D = 0xFF;   // not written: bit 0 is clear
    block.auxBits = 0x10;
    block.earlyReflections = 99;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({Mixer(900, block)}).Bytes()), ResultSuccess);
    EXPECT_EQ(FindNode(900)->positioningBits, 0x02);
    EXPECT_EQ(FindNode(900)->earlyReflectionsBus, 99u);
}

TEST_F(BankFixture, APathWhoseVerticesRunPastTheListFailsTheNode)
{
    NodeBlock block;
    block.positioning = 0x01 | 0x02 | (2 << 5);
    block.vertices = {1, 2, 3, 100};
    block.paths = {{0, 2}};
    LogCapture log;
    EXPECT_EQ(LoadCopied(CurrentBank().Hierarchy({Mixer(901, block)}).Bytes()), ResultFail);
}

TEST_F(BankFixture, UnloadingReleasesObjectsAtMost255PerHoldOfTheEngineLock)
{
    std::vector<std::vector<uint8_t>> items;
    for (uint32_t i = 0; i < 600; ++i)
        items.push_back(Mixer(10000 + i));
    uint32_t id = 0;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy(items).Bytes(), &id), ResultSuccess);
    EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 600u);
    uint32_t holds = EngineLockHoldCount();
    EXPECT_EQ(manager.UnloadBank(id, nullptr), ResultSuccess);
    EXPECT_EQ(EngineLockHoldCount() - holds, 3u);
    EXPECT_EQ(ObjectCount(ObjectFamily::Nodes), 0u);
}
