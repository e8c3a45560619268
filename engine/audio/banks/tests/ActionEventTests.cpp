// Actions, events and dialogue events read from banks into the stand-in kit's objects.
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/EventWriter.h"

using namespace soundbank;

namespace
{
// The object of that family and ID, with the lookup's reference dropped again.
template<class T>
T* Find(AK::ObjectFamily family, uint32_t id)
{
    AK::IndexableObject* object = AK::LookupObject(family, id);
    if (object != nullptr)
        object->ReleaseObject();
    return static_cast<T*>(object);
}

int32_t ValueAt(const std::vector<uint8_t>& block, size_t index, size_t valueSize, size_t part = 0)
{
    const size_t valuesAt = (size_t(block[0]) + 4) / 4 * 4;
    int32_t value;
    std::memcpy(&value, block.data() + valuesAt + index * valueSize + part * 4, 4);
    return value;
}

std::vector<uint8_t> StopPart(uint8_t bits, const std::vector<std::pair<uint32_t, uint8_t>>& exceptions)
{
    ByteWriter out;
    out.U8(0xE3).U8(bits).Packed(uint32_t(exceptions.size()));
    for (const auto& [id, isBus] : exceptions)
        out.U32(id).U8(isBus);
    return out.Data();
}
} // namespace

TEST_F(BankFixture, ActionsKeepTheirKindsFieldsAndDelaysInSampleFrames)
{
    ActionItem play{10, 0x0403, 500, 0, {{15, 100}, {2, 7}}, {{15, {uint32_t(-50), 50}}}, PlayKindPart(1000)};
    ActionItem stop{11, 0x0101, 600, 1, {}, {}, StopPart(0xFF, {{5, 0}, {6, 1}})};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(3, ActionPayload(play)), HierarchyItem(3, ActionPayload(stop))}).Bytes()),
              AK::ResultSuccess);
    auto* played = Find<AK::Action>(AK::ObjectFamily::Actions, 10);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(ValueAt(played->properties.block, 0, 4), 4800) << "100 ms at 48000 frames a second";
    EXPECT_EQ(ValueAt(played->properties.block, 1, 4), 7) << "other properties stay";
    EXPECT_EQ(ValueAt(played->ranges.block, 0, 8, 0), -2400);
    EXPECT_EQ(ValueAt(played->ranges.block, 0, 8, 1), 2400);
    EXPECT_EQ(played->bankID, 1000u);
    EXPECT_TRUE(played->readFromBank);
    EXPECT_EQ(played->fadeCurve, 4);

    auto* stopped = Find<AK::Action>(AK::ObjectFamily::Actions, 11);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->KindByte(), 0x01);
    EXPECT_EQ(stopped->fadeCurve, 0x03) << "five bits of the curve";
    EXPECT_EQ(stopped->flags, 0x06) << "bits 1 and 2 of a stop";
    EXPECT_TRUE(stopped->targetIsBus);
    ASSERT_EQ(stopped->exceptions.size(), 2u);
    EXPECT_TRUE(stopped->exceptions[1].isBus);
}

TEST_F(BankFixture, ActionTypesWithoutAKindFailTheBank)
{
    for (uint16_t type : {0x0500, 0x00FF, 0x1700, 0x3100})
    {
        ActionItem item{12, type, 1, 0, {}, {}, {}};
        EXPECT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(3, ActionPayload(item))}).Bytes()), AK::ResultFail) << type;
        EXPECT_EQ(Find<AK::Action>(AK::ObjectFamily::Actions, 12), nullptr);
    }
    // An exception list longer than the item is refused, not allocated.
    ActionItem stop{13, 0x0101, 1, 0, {}, {}, {0, 0, 0x8F, 0xFF, 0xFF, 0x7F}};
    EXPECT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(3, ActionPayload(stop))}).Bytes()), AK::ResultInvalidFile);
}

TEST_F(BankFixture, EventsChainTheirActionsInOrderAndNeedThemLoaded)
{
    std::vector<std::vector<uint8_t>> items;
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 200; ++i)
    {
        items.push_back(HierarchyItem(3, ActionPayload(ActionItem{100 + i, 0x0403, 1, 0, {}, {}, PlayKindPart(1000)})));
        ids.push_back(100 + i);
    }
    const std::vector<uint8_t> event = EventPayload(50, ids);
    EXPECT_EQ(event[4], 0x81);
    EXPECT_EQ(event[5], 0x48) << "200 as a packed count";
    items.push_back(HierarchyItem(4, event));
    items.push_back(HierarchyItem(4, EventPayload(51, {})));
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy(items).Bytes()), AK::ResultSuccess);
    auto* chained = Find<AK::Event>(AK::ObjectFamily::Events, 50);
    ASSERT_NE(chained, nullptr);
    ASSERT_EQ(chained->actions.size(), 200u);
    EXPECT_EQ(chained->firstAction->ID(), 100u);
    EXPECT_EQ(chained->actions[0]->next, chained->actions[1]);
    EXPECT_EQ(chained->actions[199]->next, nullptr);
    EXPECT_EQ(Find<AK::Event>(AK::ObjectFamily::Events, 51)->actions.size(), 0u);

    EXPECT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(4, EventPayload(52, {777}))}).Bytes()), AK::ResultFail)
        << "an action of a bank not loaded";
    EXPECT_EQ(LoadCopied(CurrentBank(2001).Hierarchy({HierarchyItem(4, EventPayload(53, {0}))}).Bytes()), AK::ResultInvalidId);
}

TEST_F(BankFixture, DialogueEventsSkipTheirArgumentsAndKeepOnlyWholeTrees)
{
    ByteWriter tree;
    WriteTreeNode(tree, 0, 1 | (2u << 16));   // root: children 1 and 2
    WriteTreeNode(tree, 7, 900);
    WriteTreeNode(tree, 9, 901);
    DialogueEventItem item{60, 80, {{11, 0}, {12, 1}}, 2, tree.Data(), {{3, 5}}, {}};
    const std::vector<uint8_t> payload = DialogueEventPayload(item);
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(15, payload)}).Bytes()), AK::ResultSuccess);
    auto* dialogue = Find<AK::DialogueEvent>(AK::ObjectFamily::DialogueEvents, 60);
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->probability, 80);
    EXPECT_EQ(dialogue->mode, 2);
    EXPECT_EQ(dialogue->tree.depth, 2u);
    EXPECT_EQ(dialogue->tree.nodes, tree.Data()) << "the tree size follows 10 bytes of argument data";
    EXPECT_EQ(ValueAt(dialogue->properties.block, 0, 4), 5);

    ByteWriter ragged = tree;
    ragged.U8(0);
    ByteWriter outside;
    WriteTreeNode(outside, 0, 1 | (5u << 16));
    WriteTreeNode(outside, 7, 900);
    for (const ByteWriter* bad : {&ragged, &outside})
    {
        DialogueEventItem broken{61, 80, {{11, 0}}, 0, bad->Data(), {}, {}};
        EXPECT_EQ(LoadCopied(CurrentBank(3000).Hierarchy({HierarchyItem(15, DialogueEventPayload(broken))}).Bytes()), AK::ResultInvalidFile);
    }
}
