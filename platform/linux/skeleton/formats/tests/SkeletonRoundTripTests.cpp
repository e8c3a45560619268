#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace skeleton
{
namespace
{
std::unique_ptr<SkeletonDefinition> ReadJsonText(const std::string& text, AttachmentFactory& factory, std::string& error)
{
    SkeletonJsonValue root;
    if (!ParseSkeletonJson(text, root, error))
        return nullptr;
    JsonSkeletonReader reader(factory);
    return reader.ReadSkeletonData(root, &error);
}
} // namespace

namespace
{
// Each value and flip channel a reader makes is the class of its kind.
void ExpectChannelClassesMatchKinds(const SkeletonDefinition& definition)
{
    for (const auto& animation : definition.Animations)
        for (const auto& channel : animation->Channels)
        {
            const AnimationChannel* c = channel.get();
            bool matches = true;
            switch (c->Kind())
            {
            case ChannelKind::SlotColor: matches = dynamic_cast<const SlotColorChannel*>(c) != nullptr; break;
            case ChannelKind::BoneRotate: matches = dynamic_cast<const BoneRotateChannel*>(c) != nullptr; break;
            case ChannelKind::BoneTranslate: matches = dynamic_cast<const BoneTranslateChannel*>(c) != nullptr; break;
            case ChannelKind::BoneScale: matches = dynamic_cast<const BoneScaleChannel*>(c) != nullptr; break;
            case ChannelKind::BoneFlipX: matches = dynamic_cast<const BoneFlipXChannel*>(c) != nullptr; break;
            case ChannelKind::BoneFlipY: matches = dynamic_cast<const BoneFlipYChannel*>(c) != nullptr; break;
            case ChannelKind::IkConstraint: matches = dynamic_cast<const IkConstraintChannel*>(c) != nullptr; break;
            default: break;
            }
            EXPECT_TRUE(matches) << "animation " << animation->Name << ", channel kind " << static_cast<int>(c->Kind());
        }
}
} // namespace

TEST(SkeletonRoundTrip, SeededDefinitionsReadBackTheSameFromBothFormats)
{
    PlainAttachmentFactory factory;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        const auto original = fixtures::MakeRandomSkeleton(seed, 2 + static_cast<int>(seed % 9), 1 + static_cast<int>(seed % 4));
        const std::string expected = fixtures::DumpSkeleton(*original);

        std::string error;
        BinarySkeletonReader binary(factory);
        const auto bytes = fixtures::WriteBinarySkeleton(*original);
        const auto fromBinary = binary.ReadSkeletonData(bytes, &error);
        ASSERT_NE(fromBinary, nullptr) << error;
        EXPECT_EQ(fixtures::DumpSkeleton(*fromBinary), expected);
        ExpectChannelClassesMatchKinds(*fromBinary);

        const auto fromJson = ReadJsonText(fixtures::WriteJsonSkeleton(*original), factory, error);
        ASSERT_NE(fromJson, nullptr) << error;
        EXPECT_EQ(fixtures::DumpSkeleton(*fromJson), expected);
        ExpectChannelClassesMatchKinds(*fromJson);
    }
}

TEST(SkeletonRoundTrip, EveryTruncationOfABinaryFileFailsCleanly)
{
    PlainAttachmentFactory factory;
    const auto original = fixtures::MakeRandomSkeleton(7, 6, 2);
    const auto bytes = fixtures::WriteBinarySkeleton(*original);
    BinarySkeletonReader reader(factory);
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        std::string error;
        EXPECT_EQ(reader.ReadSkeletonData(std::span<const uint8_t>(bytes.data(), length), &error), nullptr) << length;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SkeletonRoundTrip, JsonNestingIsCapped)
{
    std::string text(200, '[');
    text += std::string(200, ']');
    SkeletonJsonValue root;
    std::string error;
    EXPECT_FALSE(ParseSkeletonJson(text, root, error));
    EXPECT_NE(error.find("nests deeper"), std::string::npos);
    EXPECT_FALSE(ParseSkeletonJson("{\"a\":1} x", root, error));
    EXPECT_TRUE(ParseSkeletonJson("{\"b\":1,\"a\":2.5}", root, error));
    ASSERT_EQ(root.Members.size(), 2u);
    EXPECT_EQ(root.Members[0].first, "b");
    EXPECT_EQ(root.Members[1].second.Number, 2.5f);
}
} // namespace skeleton

namespace skeleton
{
namespace
{
class FolderPageLoader : public PageTextureLoader
{
public:
    std::vector<std::string> Paths;
    void Load(AtlasPageRecord& page, const std::string& path) override
    {
        Paths.push_back(path);
        page.Texture = this;
        page.Width = page.Height = 256;
    }
    void Unload(const void*) override {}
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(SkeletonFiles, AtlasAndBothSkeletonFormatsReadFromFilesNamedAfterTheFile)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("skeleton-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string atlasText = "hero.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\n";
    for (int s = 0; s < 10; ++s)
        for (const char* suffix : {"", "n", "p", "np"})
            atlasText += "att" + std::to_string(s) + suffix + "\n  rotate: false\n  xy: 8, 16\n  size: 32, 64\n  orig: 32, 64\n  offset: 0, 0\n  index: -1\n";
    WriteFile(folder / "hero.atlas", atlasText);
    const auto original = fixtures::MakeRandomSkeleton(3);
    const std::vector<uint8_t> binary = fixtures::WriteBinarySkeleton(*original);
    WriteFile(folder / "hero.skel.bytes", std::string(binary.begin(), binary.end()));
    WriteFile(folder / "hero.json", fixtures::WriteJsonSkeleton(*original));

    FolderPageLoader loader;
    std::string error;
    std::unique_ptr<AtlasTextReader> atlas = AtlasTextReader::Create(folder / "hero.atlas", loader, &error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_EQ(loader.Paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(loader.Paths[0]), folder / "hero.png") << "the images sit beside the atlas file";

    const auto fromBinary = BinarySkeletonReader::Create({atlas.get()})->ReadSkeletonData(folder / "hero.skel.bytes", &error);
    ASSERT_NE(fromBinary, nullptr) << error;
    const auto fromJson = JsonSkeletonReader::Create({atlas.get()})->ReadSkeletonData(folder / "hero.json", &error);
    ASSERT_NE(fromJson, nullptr) << error;
    EXPECT_EQ(fromBinary->Name, std::optional<std::string>("hero.skel"));
    EXPECT_EQ(fromJson->Name, std::optional<std::string>("hero"));
    EXPECT_EQ(fixtures::DumpSkeleton(*fromBinary), fixtures::DumpSkeleton(*fromJson));

    for (const char* missing : {"absent.json", "absent.skel.bytes"})
    {
        error.clear();
        const bool json = std::string(missing).ends_with(".json");
        const auto none = json ? JsonSkeletonReader::Create({})->ReadSkeletonData(folder / missing, &error)
                               : BinarySkeletonReader::Create({})->ReadSkeletonData(folder / missing, &error);
        EXPECT_EQ(none, nullptr) << missing;
        EXPECT_NE(error.find(missing), std::string::npos) << error;
    }
    EXPECT_EQ(AtlasTextReader::Create(folder / "absent.atlas", loader, &error), nullptr);
    std::filesystem::remove_all(folder);
}
} // namespace skeleton
