#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderBlob.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"

namespace
{
dynamic_array<uint8_t> BlobOfTexts(std::initializer_list<const char*> texts)
{
    std::vector<dynamic_array<uint8_t>> entries;
    for (const char* text : texts)
    {
        dynamic_array<uint8_t>& entry = entries.emplace_back(kMemTempAlloc);
        entry.insert(entry.end(), reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + std::strlen(text));
    }
    return BuildProgramBlob(entries);
}

std::string EntryText(const Shader& shader, uint32_t k)
{
    const uint8_t* data;
    uint32_t length;
    if (!shader.GetProgramBlobEntry(k, data, length))
        return "<none>";
    return std::string(reinterpret_cast<const char*>(data), length);
}

} // namespace

using ShaderBlobTest = ShaderAssetTest;

TEST_F(ShaderBlobTest, TheActivePlatformsEntryIsChosenElseTheFirstWithAnError)
{
    StoredShaderProgramData data;
    data.AddPlatform(14, BlobOfTexts({"metal"}));
    data.AddPlatform(9, BlobOfTexts({"es3"}));
    struct Case
    {
        int32_t renderer;
        const char* text;
        const char* error;
    };
    for (Case c : {Case{11, "es3", nullptr}, Case{16, "metal", nullptr}, Case{4, "metal", nullptr},
                   Case{17, "metal", "Desired shader compiler platform 15 is not available in shader blob"}})
    {
        SetRenderer(c.renderer);
        LogCapture log;
        Shader* shader = LoadStoredShader(data);
        EXPECT_EQ(c.text, EntryText(*shader, 0)) << c.renderer;
        if (c.error != nullptr)
            EXPECT_EQ(std::vector<std::string>{c.error}, log.Messages());
        else
            EXPECT_EQ(0u, log.Count()) << c.renderer;
        DestroyObject(shader);
    }
}

TEST_F(ShaderBlobTest, OnlyAnotherPlatformStoredLogsOnceAndUsesTheFirstEntry)
{
    StoredShaderProgramData data;
    data.AddPlatform(14, BlobOfTexts({"metal"}));
    SetRenderer(11);
    LogCapture log;
    Shader* shader = LoadStoredShader(data);
    EXPECT_EQ(std::vector<std::string>{"Desired shader compiler platform 9 is not available in shader blob"}, log.Messages());
    EXPECT_EQ("metal", EntryText(*shader, 0));
    DestroyObject(shader);
}

TEST_F(ShaderBlobTest, BlobEntriesOutsideTheDirectoryOrTheBlobAreNotFound)
{
    dynamic_array<uint8_t> blob = BlobOfTexts({"a", "bc"});
    const uint8_t* data;
    uint32_t length;
    ASSERT_TRUE(FindProgramBlobEntry(blob, 1, data, length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(blob.data() + blob.size() - 2, data);   // in place
    EXPECT_FALSE(FindProgramBlobEntry(blob, 2, data, length));
    EXPECT_EQ(nullptr, data);
    EXPECT_FALSE(FindProgramBlobEntry(dynamic_array<uint8_t>(kMemTempAlloc), 0, data, length));
    EXPECT_FALSE(FindProgramBlobEntry(BlobOfTexts({}), 0, data, length));

    dynamic_array<uint8_t> pastEnd = blob;
    pastEnd[4 + 8 + 4] = 3;   // entry 1 is three bytes long
    EXPECT_FALSE(FindProgramBlobEntry(pastEnd, 1, data, length));
    dynamic_array<uint8_t> hugeCount = blob;
    hugeCount[3] = 0x10;      // more entries than the blob can hold a directory for
    EXPECT_FALSE(FindProgramBlobEntry(hugeCount, 0, data, length));
    dynamic_array<uint8_t> wrapping = blob;
    uint32_t huge[2] = {0xFFFFFFF0u, 0x20u};   // offset + length wraps in 32 bits
    std::memcpy(wrapping.data() + 4, huge, 8);
    EXPECT_FALSE(FindProgramBlobEntry(wrapping, 0, data, length));
}

TEST_F(ShaderBlobTest, BadBlockRangesKeepTheBlobAndCorruptBlocksEmptyIt)
{
    IDecompressor* codec = CreateDecompressor(kCompressionLz4Alternate, kMemTempAlloc);
    StoredShaderProgramData data;
    data.AddPlatform(9, BlobOfTexts({"program text, long enough to compress a little: aaaaaaaaaaaaaaaaaaaaaaaaaaaa"}));
    const uint32_t d = data.decompressedLengths[0], c = data.compressedLengths[0];
    struct Case
    {
        uint32_t decompressed, compressed, offset;
        bool kept;
        bool logged;
    };
    for (Case k : {Case{d, 0, 0, true, false}, Case{0, c, 0, true, false}, Case{d, c, c, true, false}, Case{d, c, 0xFFFFFFFFu, true, false},
                   Case{d, 0xFFFFFFF0u, 16, true, false}, Case{c * 255 + 17, c, 0, false, true}, Case{d + 1, c, 0, false, true},
                   Case{d, c - 4, 0, false, true}})
    {
        dynamic_array<uint8_t> target(kMemTempAlloc);
        target.push_back(42);
        LogCapture log;
        DecompressShaderPlatformBlob(*codec, data.compressedBlob, target, k.decompressed, k.compressed, k.offset);
        EXPECT_EQ(k.kept, target.size() == 1 && target[0] == 42) << k.decompressed << " " << k.compressed << " " << k.offset;
        if (!k.kept)
        {
            EXPECT_TRUE(target.empty());
        }
        EXPECT_EQ(k.logged, log.Count() == 1);
    }
    dynamic_array<uint8_t> target(kMemTempAlloc);
    DecompressShaderPlatformBlob(*codec, data.compressedBlob, target, d, c, 0);
    EXPECT_EQ(d, target.size());
    REDER_DELETE(codec, kMemTempAlloc);
}

TEST_F(ShaderBlobTest, AWrittenShaderHoldsFiveEmptyArraysAndIsBaked)
{
    Shader* shader = NewObject<Shader>();
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(*shader);
    // Name, then the empty parsed form: no properties, no subshaders, three empty strings, no
    // dependencies and the bool: 4 + 4 + 4 + 12 + 4 + 4 bytes.
    const size_t programData = 4 + 4 + 4 + 12 + 4 + 4;
    ASSERT_EQ(programData + 20 + 4 + 4 + 4, bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(20, 0), std::vector<uint8_t>(bytes.begin() + programData, bytes.begin() + programData + 20));
    EXPECT_EQ(1, bytes[bytes.size() - 4]);

    Shader* read = NewObject<Shader>();
    ASSERT_TRUE(ReadBinaryBytes(*read, bytes));
    EXPECT_TRUE(read->IsBaked());
    EXPECT_TRUE(read->GetProgramBlob().empty());
    DestroyObject(read);
    DestroyObject(shader);
}

TEST_F(ShaderBlobTest, WritingAShaderWithoutItsParsedFormLogsTheCloneMessageOnce)
{
    Shader* shader = NewObject<Shader>();
    shader->SetName("Hidden/Gone");
    shader->ReleaseParsedForm();
    LogCapture log;
    WriteBinaryBytes(*shader);
    WriteBinaryBytes(*shader);
    EXPECT_EQ(std::vector<std::string>{"Trying to clone shader (Hidden/Gone) at runtime.\nAs we unload shader source data after loading it, "
                                       "we cannot create a copy, so error shader will be used instead."},
              log.Messages());
    ASSERT_NE(nullptr, shader->GetParsedForm());
    EXPECT_TRUE(shader->GetParsedForm()->m_SubShaders.empty());
    DestroyObject(shader);
}

// A cut read is reported; whatever it left builds or falls back without touching memory it
// does not own (the sanitizer builds check the latter).
TEST_F(ShaderBlobTest, EveryTruncationOfAStoredShaderReadsAndBuildsWithoutHarm)
{
    GpuProgramEntryDesc desc;
    desc.programType = 4;
    desc.keywords = {"TRUNCATED"};
    desc.code = "void main() {}";
    desc.groups.push_back({"", 0, {{"_Color", 0, 1, 4, 0, 0, 0}}, {}});
    desc.bindings.push_back({"_MainTex", 0, 0, 0, 4});
    StoredShaderProgramData data;
    data.AddPlatform(9, BuildProgramBlob({WriteGpuProgramEntry(desc)}));
    Shader* source = NewObject<Shader>();
    SerializedShader& parsed = *source->GetParsedForm();
    parsed.m_Name = "Test/Truncated";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        variant.m_BlobIndex = 0;
        variant.m_GpuProgramType = 4;
    }
    const dynamic_array<uint8_t> bytes = WriteShaderWithProgramData(*source, data, 0);
    DestroyObject(source);

    LogCapture quiet;
    for (size_t length = 0; length <= bytes.size(); ++length)
    {
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.begin() + length);
        Shader* shader = NewObject<Shader>();
        const bool complete = ReadBinaryBytes(*shader, cut);
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        // The last field's padding may be missing.
        EXPECT_EQ(length + 3 >= bytes.size(), complete) << length;
        if (complete)
        {
            EXPECT_TRUE(shader->HasOwnRuntimeShader());
        }
        DestroyObject(shader);
    }
}
