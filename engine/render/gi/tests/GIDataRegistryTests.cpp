#include <gtest/gtest.h>
#include "engine/render/gi/GIDataRegistry.h"
#include "engine/render/gi/tests/GITestFiles.h"
#include "platform/linux/enlighten/EnlightenWriter.h"

namespace
{
Hash128 Key(uint8_t first, uint8_t last = 0)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[15] = last;
    return hash;
}

// A record holding a system core of the given output size (and optionally the other material
// inputs), read through the kit.
RadiosityData MakeSystem(const Hash128& identifier, bool withMaterialData)
{
    RadiosityData record;
    record.Clear();
    record.identifier = identifier;
    Geo::MemoryStream core(Enlighten::WriteRadSystemCoreFile({1, 1}, 16, 8));
    record.systemCore = Enlighten::ReadRadSystemCore(core, ~0u);
    Geo::MemoryStream workspace(Enlighten::WriteInputWorkspaceFile({1, 1}, 16, 8, {}));
    record.inputWorkspace = Enlighten::ReadInputWorkspace(workspace, ~0u);
    if (withMaterialData)
    {
        Geo::MemoryStream caw(Enlighten::WriteClusterAlbedoWorkspaceMaterialFile());
        record.albedoMaterialData = Enlighten::ReadClusterAlbedoWorkspaceMaterialData(caw);
    }
    return record;
}
} // namespace

class GIDataRegistryTest : public testing::Test
{
protected:
    void SetUp() override { m_Before = KitAllocations(); }
    void TearDown() override
    {
        m_Registry.RetainSystems(Hash128Set());
        EXPECT_EQ(KitAllocations(), m_Before);
    }
    GIDataRegistry m_Registry;
    int64_t m_Before = 0;
};

TEST_F(GIDataRegistryTest, TwoSystemsOfOneIdentifierKeepTheFirstAndReleaseTheSecond)
{
    RadiosityData first = MakeSystem(Key(1), false);
    m_Registry.StageSystem(3, first);
    m_Registry.StageSystem(3, MakeSystem(Key(1), true));
    m_Registry.CommitStaged(3);
    m_Registry.CommitStaged(3);   // nothing left under the load
    ASSERT_NE(m_Registry.FindSystem(Key(1)), nullptr);
    EXPECT_EQ(m_Registry.FindSystem(Key(1))->systemCore, first.systemCore);
    EXPECT_EQ(m_Registry.FindSystem(Key(1))->albedoMaterialData, nullptr);
    EXPECT_EQ(m_Registry.CommittedSystemIdentifiers().Size(), 1u);
}

TEST_F(GIDataRegistryTest, RetainRemoveAndPrune)
{
    for (uint8_t i : {5, 1, 3})
        m_Registry.StageSystem(1, MakeSystem(Key(i, i), false));
    m_Registry.CommitStaged(1);
    Hash128Set committed = m_Registry.CommittedSystemIdentifiers();
    EXPECT_EQ(m_Registry.RetainSystems(committed), 0u);

    m_Registry.RemoveSystem(Key(9));   // unknown: nothing changes
    EXPECT_EQ(m_Registry.CommittedSystemIdentifiers().Size(), 3u);

    m_Registry.PruneSystems([](const Hash128& key) { return key.bytes[0] != 3; });
    EXPECT_EQ(m_Registry.FindSystem(Key(3, 3)), nullptr);
    EXPECT_FALSE(m_Registry.CommittedSystemIdentifiers().Contains(Key(3, 3)));

    Hash128Set keep;
    keep.Add(Key(5, 5));
    keep.Add(Key(7, 7));   // not committed: not counted
    EXPECT_EQ(m_Registry.RetainSystems(keep), 1u);
    EXPECT_NE(m_Registry.FindSystem(Key(5, 5)), nullptr);
    EXPECT_EQ(m_Registry.RetainSystems(Hash128Set()), 1u);
    EXPECT_TRUE(m_Registry.CommittedSystemIdentifiers().Empty());
}

TEST_F(GIDataRegistryTest, MaterialBuffersNeedTheAlbedoMaterialData)
{
    RadiosityData without = MakeSystem(Key(1), false);
    const int64_t held = KitAllocations();
    EXPECT_EQ(without.GetAlbedoBuffer(), nullptr);
    EXPECT_EQ(without.GetAlbedoTextureData(), nullptr);
    EXPECT_EQ(KitAllocations(), held);
    without.Release();

    RadiosityData with = MakeSystem(Key(2), true);
    ASSERT_NE(with.GetEmissiveBuffer(), nullptr);
    EXPECT_NE(with.GetAlbedoBuffer(), nullptr);
    EXPECT_NE(with.GetDynamicMaterialWorkspace(), nullptr);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(with.GetAlbedoTextureSize(width, height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(with.GetEmissiveTextureData()[8 * 4 * 8 - 1], 0);

    with.Release();
    const int64_t afterRelease = KitAllocations();
    with.Release();   // a second release frees nothing
    EXPECT_EQ(KitAllocations(), afterRelease);
    EXPECT_EQ(with.systemCore, nullptr);
}

TEST(Hash128SetTest, SortsDropsRepeatsAndHashesContent)
{
    Hash128Set a, b;
    EXPECT_TRUE(a.ContentHash().IsZero());
    a.Add(Key(2));
    a.Add(Key(1));
    a.Add(Key(2));
    b.Add(Key(1));
    b.Add(Key(2));
    ASSERT_EQ(a.Size(), 2u);
    EXPECT_EQ(a.Sorted()[0], Key(1));
    EXPECT_EQ(a.ContentHash(), b.ContentHash());
    EXPECT_FALSE(a.ContentHash().IsZero());

    b.Remove(Key(1));
    b.Add(Key(3));
    const Hash128SetDifference difference = SetDifference(a, b);
    ASSERT_EQ(difference.added.size(), 1u);
    EXPECT_EQ(difference.added[0], Key(3));
    ASSERT_EQ(difference.removed.size(), 1u);
    EXPECT_EQ(difference.removed[0], Key(1));
}
