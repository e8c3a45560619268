#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TransferDoubles.h"

namespace
{
// A concrete named asset for the tests.
class TestAsset : public NamedObject
{
    REDER_DECLARE_CLASS(TestAsset, NamedObject)
public:
    explicit TestAsset(MemLabelId label) : NamedObject(label) {}
};
REDER_IMPLEMENT_CLASS(TestAsset, "TestAsset", "", 900020, kTypeConcrete)

class GameManagerTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { TestAsset::RegisterClass("Test"); }
};

TEST_F(GameManagerTest, DestroyingAManagerEmptiesItsSlots)
{
    TagManager* tags = NewObject<TagManager>();
    SetGameManagerByIndex(kManagerTagManager, tags);
    SetGameManagerByIndex(kManagerAudioManager, tags);
    EXPECT_EQ(GetGameManagerByIndex(kManagerTagManager), tags);
    DestroyObject(tags);
    EXPECT_EQ(GetGameManagerByIndex(kManagerTagManager), nullptr);
    EXPECT_FALSE(HasGameManagerByIndex(kManagerAudioManager));
}

TEST_F(GameManagerTest, SlotTypesAreResolvedByExactClassName)
{
    const GameManagerTable& table = GetGameManagerTable();
    EXPECT_EQ(table.types[kManagerTagManager], TypeOf<TagManager>());
    EXPECT_EQ(table.types[kManagerPlayerSettings], nullptr); // not in this program
    EXPECT_STREQ(GetGameManagerClassName(kManagerQualitySettings), "QualitySettings");
    EXPECT_STREQ(GetGameManagerClassName(kManagerNavMeshSettings), "NavMeshSettings");
    EXPECT_TRUE(IsWorldPlaying());
}

TEST_F(GameManagerTest, AManagerIsNamedAfterItsClass)
{
    TagManager* tags = NewObject<TagManager>();
    EXPECT_STREQ(tags->GetName(), "TagManager");
    EXPECT_TRUE(tags->IsSpecialAsset());
}

TEST_F(GameManagerTest, RenamingToTheSameNameKeepsTheStorage)
{
    TestAsset* asset = NewObject<TestAsset>();
    asset->SetName("A rather long asset name");
    const char* storage = asset->GetName();
    asset->SetName("A rather long asset name");
    EXPECT_EQ(asset->GetName(), storage);
    asset->SetName("Another name");
    EXPECT_STREQ(asset->GetName(), "Another name");
}

TEST_F(GameManagerTest, NamedObjectsStoreTheirName)
{
    TestAsset* asset = NewObject<TestAsset>();
    asset->SetName("Crate");
    TestWriteTransfer writer;
    asset->Transfer(writer);
    EXPECT_EQ(writer.bytes.size(), 12u); // length 5, "Crate", padding to 8
    TestAsset* copy = NewObject<TestAsset>();
    TestReadTransfer reader(writer.bytes);
    copy->Transfer(reader);
    EXPECT_STREQ(copy->GetName(), "Crate");

    LogCapture log;
    TestReadTransfer absurd({0xFF, 0xFF, 0xFF, 0x7F, 'x'});
    copy->Transfer(absurd); // a length far beyond the data is refused
    EXPECT_STREQ(copy->GetName(), "");
    EXPECT_EQ(log.Count(), 1u);
}
} // namespace
