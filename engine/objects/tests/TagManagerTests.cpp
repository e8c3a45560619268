#include <string>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TransferDoubles.h"

namespace
{
struct StoredSortingLayer
{
    std::string name;
    uint32_t uniqueID;
};

void PutString(TestWriteTransfer& out, const std::string& text)
{
    out.Put<int32_t>(int32_t(text.size()));
    out.Append(text.data(), text.size());
    out.Align();
}

void PutStrings(TestWriteTransfer& out, const std::vector<std::string>& texts)
{
    out.Put<int32_t>(int32_t(texts.size()));
    for (const std::string& text : texts)
        PutString(out, text);
    out.Align();
}

// The stored form: user tags, layer names, sorting layers.
std::vector<uint8_t> StoredTagManager(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                                      const std::vector<StoredSortingLayer>& sortingLayers)
{
    TestWriteTransfer out;
    PutStrings(out, tags);
    PutStrings(out, layers);
    out.Put<int32_t>(int32_t(sortingLayers.size()));
    for (const StoredSortingLayer& layer : sortingLayers)
    {
        PutString(out, layer.name);
        out.Put<uint32_t>(layer.uniqueID);
        out.Align();
    }
    out.Align();
    return out.bytes;
}

class TagManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        tags = NewObject<TagManager>();
        tags->ResetToDefaults();
    }
    void Read(const std::vector<uint8_t>& bytes, int32_t storedVersion = 2)
    {
        TestReadTransfer reader(bytes, 0, storedVersion);
        tags->Transfer(reader);
    }

    TagManager* tags = nullptr;
};

TEST_F(TagManagerTest, DefaultsHoldTheBuiltinTagsLayersAndSortingLayer)
{
    EXPECT_EQ(tags->TagNumberFromName(core::string("Untagged")), 0);
    EXPECT_EQ(tags->TagNumberFromName(core::string("MainCamera")), 5);
    EXPECT_EQ(tags->TagNumberFromName(core::string("Player")), 6);
    EXPECT_EQ(tags->TagNameFromNumber(7), core::string("GameController"));
    EXPECT_EQ(tags->LayerName(2), core::string("Ignore Raycast"));
    EXPECT_EQ(tags->LayerName(3), core::string(""));
    EXPECT_EQ(tags->LayerFromName(core::string("UI")), 5);
    ASSERT_EQ(tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags->GetSortingLayers()[0].name, core::string("Default"));
    EXPECT_EQ(tags->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, UserTagsAreNumberedFrom20000InStoredOrderAndWrittenBackSo)
{
    Read(StoredTagManager({"Enemy", "Door"}, {}, {}));
    EXPECT_EQ(tags->TagNumberFromName(core::string("Enemy")), 20000);
    EXPECT_EQ(tags->TagNumberFromName(core::string("Door")), 20001);

    TestWriteTransfer writer;
    tags->Transfer(writer);
    tags->ResetToDefaults();
    Read(writer.bytes);
    EXPECT_EQ(tags->TagNameFromNumber(20000), core::string("Enemy"));
    EXPECT_EQ(tags->TagNameFromNumber(20001), core::string("Door"));
    EXPECT_EQ(tags->LayerName(4), core::string("Water"));
}

TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    Read(StoredTagManager({}, {}, {{"Back", 7}, {"Default", 0}, {"Front", 9}}));
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(7), -1);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(0), 0);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(9), 1);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(5), 0);
    EXPECT_EQ(tags->SortingLayerIDAtValue(-1), 7u);
    EXPECT_EQ(tags->SortingLayerIDAtValue(2), 0u);
    EXPECT_EQ(tags->SortingLayerIDByName(core::string("Front")), 9u);
    EXPECT_EQ(tags->SortingLayerIDByName(core::string("")), 0u);
    EXPECT_TRUE(tags->IsKnownSortingLayerID(9));
    EXPECT_TRUE(tags->IsKnownSortingLayerID(0));
    EXPECT_FALSE(tags->IsKnownSortingLayerID(5));
}

TEST_F(TagManagerTest, AMissingDefaultSortingLayerIsInsertedFirst)
{
    Read(StoredTagManager({}, {}, {{"Back", 7}, {"Front", 9}}));
    ASSERT_EQ(tags->GetSortingLayers().size(), 3u);
    EXPECT_EQ(tags->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(tags->GetSortingLayers()[0].name, core::string("Default"));
    EXPECT_EQ(tags->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(9), 2);
}

TEST_F(TagManagerTest, StoredNamesOfBuiltinLayersAreIgnoredAndDuplicatesLogged)
{
    std::vector<std::string> layers(32);
    layers[3] = "Stored three";
    layers[8] = "Water";
    layers[9] = "Ground";
    LogCapture log;
    Read(StoredTagManager({"Player"}, layers, {}));

    EXPECT_EQ(tags->LayerName(3), core::string(""));
    EXPECT_EQ(tags->LayerName(8), core::string("Water"));
    EXPECT_EQ(tags->LayerFromName(core::string("Water")), 4);
    EXPECT_EQ(tags->LayerName(9), core::string("Ground"));
    EXPECT_EQ(tags->TagNumberFromName(core::string("Player")), 6);
    EXPECT_EQ(tags->TagNameFromNumber(20000), core::string("Player"));
    EXPECT_TRUE(log.HasMessage("Default GameObject Tag: Player already registered"));
    EXPECT_TRUE(log.HasMessage("Default GameObject BitMask: Water already registered"));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(TagManagerTest, VersionOneStoresEveryLayerAsItsOwnField)
{
    TestWriteTransfer out;
    PutStrings(out, {});
    for (int index = 0; index < 32; ++index)
        PutString(out, index == 10 ? "Ten" : index == 1 ? "Ignored" : "");
    out.Put<int32_t>(0);
    Read(out.bytes, 1);
    EXPECT_EQ(tags->LayerName(10), core::string("Ten"));
    EXPECT_EQ(tags->LayerName(1), core::string("TransparentFX"));
}

TEST_F(TagManagerTest, BadInputIsLoggedAndLeavesTheDefaults)
{
    LogCapture log;
    EXPECT_EQ(tags->LayerName(32), core::string(""));
    EXPECT_TRUE(log.HasMessage("Layer index out of bounds"));

    TestWriteTransfer out;
    out.Put<int32_t>(0x7FFFFFFF); // far more tags than bytes
    Read(out.bytes);
    EXPECT_EQ(tags->TagNameFromNumber(20000), core::string(""));
    EXPECT_EQ(tags->TagNumberFromName(core::string("Player")), 6);
    ASSERT_EQ(tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(log.Count(), 2u);
}
} // namespace
