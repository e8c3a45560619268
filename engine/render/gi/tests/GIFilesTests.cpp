#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/gi/GIDataRegistry.h"
#include "engine/render/gi/GIFileLoading.h"
#include "engine/render/gi/GIFiles.h"
#include "engine/render/gi/GITextureBuffer.h"
#include "engine/render/gi/ProbeSetPositions.h"
#include "engine/render/gi/RederGeoStream.h"
#include "engine/render/gi/tests/GITestFiles.h"
#include "platform/linux/enlighten/EnlightenWriter.h"

namespace
{
const Hash128 kHash = HashFromHex("0123456789abcdef0123456789abcdef");

std::string OpenFailure(const std::string& relative, const std::string& absolute)
{
    return "Failed opening GI file at relative path: '" + relative + "'. Absolute path: '" + absolute + "'.\n";
}

class FakeAssetBundleModule : public IAssetBundle
{
public:
    const char* GetArchivePathPrefix() override { return "archive:/"; }
    bool IsAssetBundleType(const TypeRecord*) override { return false; }
    void DestroyAssetBundle(Object&) override {}
};
} // namespace

TEST(GIFileNames, RelativePathsAndPlatformNames)
{
    EXPECT_STREQ(GetGIFileRelativePath(kHash, "rsc.neo").c_str(), "01/0123456789abcdef0123456789abcdef.rsc.neo");
    EXPECT_STREQ(GetGIFileRelativePath(kHash, "vis").c_str(), "01/0123456789abcdef0123456789abcdef.vis");
    EXPECT_STREQ(GetGIFileRelativePath(kHash, "").c_str(), "01/0123456789abcdef0123456789abcdef");
    const std::pair<int, const char*> names[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {3, "nil"}, {5, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& [index, name] : names)
        EXPECT_STREQ(GISolverPlatformName(index), name) << index;
}

TEST(GIFileOpening, OpensInsideTheDataFolderOnlyAndReportsTheLastPathTried)
{
    GITestFolder folder;
    folder.WriteFile(kHash, "vis", Enlighten::WriteVisibilityFile({1}));
    const std::string relative = GetGIFileRelativePath(kHash, "vis").c_str();
    LogCapture log;
    {
        FileAccessor accessor;
        EXPECT_TRUE(OpenGIFile(accessor, folder.SceneFolder(), relative, 0));
    }
    {
        // The same file reached from outside the data folder counts as missing.
        FileAccessor accessor;
        const std::string escaping = folder.DataFolder() + "/../Data2/../Data/GI/Scene";
        EXPECT_TRUE(OpenGIFile(accessor, escaping, relative, 0));   // normalised back inside
        EXPECT_FALSE(OpenGIFile(accessor, folder.DataFolder() + "/../..", "etc/passwd", kOpenGIFileQuiet));
    }
    EXPECT_EQ(log.Count(), 0u);

    FileAccessor accessor;
    EXPECT_FALSE(OpenGIFile(accessor, folder.SceneFolder(), GetGIFileRelativePath(kHash, "ecm").c_str(), 0));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{OpenFailure("01/0123456789abcdef0123456789abcdef.ecm", folder.SceneFolder() + "/01/0123456789abcdef0123456789abcdef.ecm")});
}

TEST(GIFileOpening, AMissingArchiveFileIsTriedAgainInLightmapsTwoLevelsUp)
{
    LogCapture log;
    FileAccessor accessor;
    EXPECT_FALSE(OpenGIFile(accessor, "archive:/CAB-1/GI/Scene", "01/x.vis", 0));
    FakeAssetBundleModule bundles;
    SetAssetBundleInterface(&bundles);
    EXPECT_FALSE(OpenGIFile(accessor, "archive:/CAB-1/GI/Scene", "01/x.vis", 0));
    SetAssetBundleInterface(nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{OpenFailure("01/x.vis", "archive:/CAB-1/GI/Scene/01/x.vis"),
                                  OpenFailure("01/x.vis", "archive:/CAB-1/Lightmaps/01/x.vis")}));
}

TEST(RederGeoStreamReads, SmallReadsGoThroughTheWindowAndPageStraddlingReadsGoDirect)
{
    GITestFolder folder;
    std::vector<uint8_t> bytes(8192);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    folder.WriteFile(kHash, "vis", bytes);
    FileAccessor accessor;
    ASSERT_TRUE(OpenGIFile(accessor, folder.SceneFolder(), GetGIFileRelativePath(kHash, "vis").c_str(), 0));
    RederGeoStream stream(accessor);

    uint8_t four[4];
    stream.Seek(10);
    ASSERT_EQ(stream.Read(four, 4, 1), 1u);
    EXPECT_EQ(four[0], uint8_t(70));
    EXPECT_FALSE(stream.IsEof());   // served from the window
    // The page is held: a change to the file below it stays unseen.
    folder.WriteFile(kHash, "vis", std::vector<uint8_t>(8192, 0));
    stream.Seek(100);
    ASSERT_EQ(stream.Read(four, 1, 4), 4u);
    EXPECT_EQ(four[0], uint8_t(700 % 256));

    stream.Seek(4094);
    ASSERT_EQ(stream.Read(four, 4, 1), 1u);
    EXPECT_TRUE(stream.IsEof());    // read directly from the file
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(stream.Tell(), 4098u);

    stream.Seek(8190);
    EXPECT_EQ(stream.Read(four, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk());
}

TEST(GIFileObjects, TexelBufferSizes)
{
    struct Case
    {
        int32_t width, height;
        size_t texelBytes;
        bool ok;
        int32_t readWidth;
    };
    const Case cases[] = {
        {0, 5, 0, true, 0},           // empty and valid
        {-3, -3, 0, true, 0},         // no texels either
        {2, 2, 16, true, 2},
        {2, 2, 15, false, 0},         // truncated
        {65536, 65536, 16, false, 0}, // far more than the file holds: nothing allocated
    };
    for (const Case& c : cases)
    {
        Geo::MemoryStream stream(Enlighten::WriteTexelBufferFile(c.width, c.height, std::vector<uint8_t>(c.texelBytes, 9)));
        GITextureBuffer* buffer = GITextureBuffer::Create(0, 0);
        EXPECT_EQ(buffer->Read(stream), c.ok) << c.width;
        EXPECT_EQ(buffer->width, c.readWidth);
        EXPECT_EQ(buffer->texels != nullptr, c.readWidth > 0);
        buffer->Destroy();
    }
}

TEST(GIFileObjects, ProbePositionsCountIsCheckedAgainstTheFile)
{
    const int64_t before = KitAllocations();
    Geo::MemoryStream good(Enlighten::WriteProbePositionsFile({1, 2, 3, 1, 4, 5, 6, 1}));
    ProbeSetPositions* positions = ProbeSetPositions::Create();
    EXPECT_TRUE(positions->Read(good));
    ASSERT_EQ(positions->GetPositions().size(), 2u);
    EXPECT_EQ(positions->GetPositions()[1].y, 5.0f);

    std::vector<uint8_t> bytes = Enlighten::WriteProbePositionsFile({1, 2, 3, 1});
    const uint32_t huge = 0x10000000u;
    std::memcpy(bytes.data(), &huge, 4);
    Geo::MemoryStream bad(bytes);
    EXPECT_FALSE(positions->Read(bad));
    positions->Destroy();
    EXPECT_EQ(KitAllocations(), before);
}

class GIFileLoading : public testing::Test
{
protected:
    void SetUp() override { m_Before = KitAllocations(); }
    void TearDown() override
    {
        m_Registry.RetainSystems(Hash128Set());
        m_Registry.RetainProbeSets(Hash128Set());
        EXPECT_EQ(KitAllocations(), m_Before);
    }
    Hash128Set One(const Hash128& hash)
    {
        Hash128Set set;
        set.Add(hash);
        return set;
    }

    GITestFolder m_Folder;
    GIDataRegistry m_Registry;
    int64_t m_Before = 0;
};

TEST_F(GIFileLoading, CompleteSystemsAndProbeSetsAreStagedAndCommitted)
{
    m_Folder.WriteSystem(kHash, 8, 8);
    m_Folder.WriteProbeSet(kHash, 3);
    LogCapture log;
    StageSceneSystems(m_Registry, 7, m_Folder.SceneFolder(), One(kHash));
    StageSceneProbeSets(m_Registry, 7, m_Folder.SceneFolder(), One(kHash));
    EXPECT_EQ(m_Registry.FindSystem(kHash), nullptr);   // staged, not yet committed
    m_Registry.CommitStaged(7);
    RadiosityData* system = m_Registry.FindSystem(kHash);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->systemCore->outputWidth, 8);
    EXPECT_NE(system->systemCore->blocks[2].data, nullptr);   // section 4
    EXPECT_EQ(system->systemCore->blocks[1].data, nullptr);   // section 8 is not needed at run time
    EXPECT_EQ(system->texelBuffer->width, 2);
    EXPECT_EQ(system->rgbxTexture->GetWidth(), 8u);
    ProbeSetRecord* probes = m_Registry.FindProbeSet(kHash);
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(probes->core->probeCount, 3);
    EXPECT_EQ(probes->positions->GetPositions().size(), 3u);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GIFileLoading, AMissingEcmFileStillReadsTheOthersAndStagesNothing)
{
    m_Folder.WriteSystem(kHash, 8, 8);
    m_Folder.DeleteFile(kHash, "ecm");
    LogCapture log;
    StageSceneSystems(m_Registry, 1, m_Folder.SceneFolder(), One(kHash));
    m_Registry.CommitStaged(1);
    EXPECT_EQ(m_Registry.FindSystem(kHash), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Failed opening GI file at relative path: '01/0123456789abcdef0123456789abcdef.ecm'", 0), 0u);
}

TEST_F(GIFileLoading, UnreadableFilesAreReportedWithTheirPath)
{
    m_Folder.WriteSystem(kHash, 8, 8);
    std::vector<uint8_t> workspace = Enlighten::WriteInputWorkspaceFile({1, 2}, 8, 8, {});
    const uint32_t oldVersion = 16;
    std::memcpy(workspace.data() + 4, &oldVersion, 4);
    m_Folder.WriteFile(kHash, "iws.neo", workspace);
    std::vector<uint8_t> core = Enlighten::WriteRadSystemCoreFile({1, 2}, 8, 8);
    core[0] ^= 1;
    m_Folder.WriteFile(kHash, "rsc.neo", core);
    LogCapture log;
    StageSceneSystems(m_Registry, 1, m_Folder.SceneFolder(), One(kHash));
    m_Registry.CommitStaged(1);
    EXPECT_EQ(m_Registry.FindSystem(kHash), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed reading from: '01/0123456789abcdef0123456789abcdef.iws.neo'.\n",
                                  "ReadRadSystemCore failed : invalid data format",
                                  "Failed reading from: '01/0123456789abcdef0123456789abcdef.rsc.neo'.\n"}));
}

TEST_F(GIFileLoading, AnEmptySetStagesNothing)
{
    LogCapture log;
    StageSceneSystems(m_Registry, 1, m_Folder.SceneFolder(), Hash128Set());
    m_Registry.CommitStaged(1);
    EXPECT_TRUE(m_Registry.CommittedSystemIdentifiers().Empty());
    EXPECT_EQ(log.Count(), 0u);
}
