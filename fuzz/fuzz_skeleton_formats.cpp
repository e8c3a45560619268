// The skeleton data readers, chosen by the first byte: atlas text, binary skeleton or JSON
// skeleton (parsed by the skeleton kit's parser). Every failure must be a clean failure: no
// definition and a reason. Seeded by the test-only writers of both skeleton formats.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/linux/skeleton/formats/AtlasTextReader.h"
#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"
#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

namespace
{
class FuzzPageLoader : public skeleton::PageTextureLoader
{
public:
    void Load(skeleton::AtlasPageRecord& page, const std::string&) override
    {
        page.Texture = this;
        if (page.Width == 0 || page.Height == 0)
        {
            page.Width = 64;
            page.Height = 32;
        }
    }
    void Unload(const void*) override {}
};

void WriteSkeletonSeed(const char* name, uint8_t kind, const void* body, size_t size)
{
    std::string seed(1, static_cast<char>(kind));
    seed.append(static_cast<const char*>(body), size);
    WriteFuzzSeed(name, seed.data(), seed.size());
}

void WriteSkeletonSeeds()
{
    const std::string atlas = "page.png\nsize: 64, 32\nformat: rgba8888\nfilter: linear,linear\nrepeat: xy\nr\n  rotate: true\n  xy: 1, 2\n  size: 3, 4\n"
                              "  split: 1, 2, 3, 4\n  pad: 0, 0, 0, 0\n  orig: 3, 4\n  offset: 0, 0\n  index: -1\n\nsecond.png\nformat: alpha\nfilter: nearest,nearest\nrepeat: none\n";
    WriteSkeletonSeed("atlas", 0, atlas.data(), atlas.size());
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        const auto definition = skeleton::fixtures::MakeRandomSkeleton(seed, 2 + static_cast<int>(seed), 2);
        const auto bytes = skeleton::fixtures::WriteBinarySkeleton(*definition);
        const std::string json = skeleton::fixtures::WriteJsonSkeleton(*definition);
        const std::string binaryName = "binary" + std::to_string(seed), jsonName = "json" + std::to_string(seed);
        WriteSkeletonSeed(binaryName.c_str(), 1, bytes.data(), bytes.size());
        WriteSkeletonSeed(jsonName.c_str(), 2, json.data(), json.size());
    }
}

void CheckOutcome(bool succeeded, const std::string& error)
{
    if (!succeeded && error.empty())
        std::abort(); // a failure must say why
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSkeletonSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    std::string error;
    skeleton::PlainAttachmentFactory factory;
    if (kind == 0)
    {
        FuzzPageLoader loader;
        const auto atlas = skeleton::AtlasTextReader::Load(std::string_view(reinterpret_cast<const char*>(data), size), "", loader, &error);
        CheckOutcome(atlas != nullptr, error);
        if (atlas)
            atlas->FlipV();
    }
    else if (kind == 1)
    {
        skeleton::BinarySkeletonReader reader(factory);
        reader.Scale = 1.5f;
        const auto definition = reader.ReadSkeletonData(std::span<const uint8_t>(data, size), &error);
        CheckOutcome(definition != nullptr, error);
        if (definition)
            (void)skeleton::fixtures::DumpSkeleton(*definition);
    }
    else
    {
        skeleton::SkeletonJsonValue root;
        std::unique_ptr<skeleton::SkeletonDefinition> definition;
        if (skeleton::ParseSkeletonJson(std::string_view(reinterpret_cast<const char*>(data), size), root, error))
        {
            skeleton::JsonSkeletonReader reader(factory);
            reader.Scale = 0.5f;
            definition = reader.ReadSkeletonData(root, &error);
        }
        CheckOutcome(definition != nullptr, error);
        if (definition)
            (void)skeleton::fixtures::DumpSkeleton(*definition);
    }
    return 0;
}
