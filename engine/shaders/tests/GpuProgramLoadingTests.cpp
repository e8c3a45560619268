#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/GpuProgramLoading.h"
#include "engine/shaders/SerializedSubProgram.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"
#include "fuzz/FuzzRegression.h"

class GpuProgramLoadingTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        if (m_Shader != nullptr)
            DestroyObject(m_Shader);
        m_UsedNames->Release();
        GetGraphicsCaps() = m_SavedCaps;
        ShaderAssetTest::TearDown();
    }
    // Loads the variant stored as entry 0 of a shader's blob for platform.
    ShaderLabSubProgram* Load(const dynamic_array<uint8_t>& entry, uint32_t platform = 9)
    {
        StoredShaderProgramData data;
        data.AddPlatform(platform, BuildProgramBlob({entry}));
        if (m_Shader != nullptr)
            DestroyObject(m_Shader);
        m_Shader = LoadStoredShader(data, "Test/Loading");
        m_Serialized = SerializedSubProgram();
        m_Serialized.m_BlobIndex = 0;
        return CreateSubProgramFromSerialized(m_Serialized, m_UsedNames, m_Shader);
    }
    static void Free(ShaderLabSubProgram* subProgram) { REDER_DELETE(subProgram, kMemShader); }
    // An entry of the OpenGL ES 3 program type (type 0 entries are refused).
    static GpuProgramEntryDesc EntryDesc()
    {
        GpuProgramEntryDesc desc;
        desc.programType = 5;
        return desc;
    }

    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    Shader* m_Shader = nullptr;
    SerializedSubProgram m_Serialized;
    ShaderUsedPropertyNames* m_UsedNames = REDER_NEW(ShaderUsedPropertyNames, kMemShader)();
};

TEST_F(GpuProgramLoadingTest, TextureBindingsFollowTheirEntryVersionsPacking)
{
    struct Case
    {
        uint32_t version, extra, flags;
        int32_t sampler, dim;
        bool multisampled;
    };
    for (Case c : {Case{201708219, (5u << 8) | 2, 1, 5, 2, false}, Case{201708220, (0xFFFFFFu << 8) | 3, 1, -1, 3, true},
                   Case{201802149, (6u << 8) | 4, 0, 6, 4, false}, Case{201802150, 7, (4u << 1) | 1, 7, 4, true}})
    {
        GpuProgramEntryDesc desc = EntryDesc();
        desc.version = c.version;
        desc.code = "void main() {}";
        desc.bindings.push_back({"_MainTex", 0, 3, c.extra, c.flags});
        desc.bindings.push_back({"_Unknown", 7, 1, 0, 0});   // a kind this engine skips
        desc.bindings.push_back({"_Sampler", 4, 2, 9, 0});
        LogCapture log;
        ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc));
        ASSERT_NE(nullptr, loaded) << c.version;
        const GpuProgramParameters& parameters = loaded->GetParameters();
        ASSERT_EQ(1u, parameters.textures.size());
        EXPECT_EQ(3, parameters.textures[0].index);
        EXPECT_EQ(c.sampler, parameters.textures[0].samplerIndex) << c.version;
        EXPECT_EQ(c.dim, parameters.textures[0].dimension) << c.version;
        EXPECT_EQ(c.multisampled, parameters.textures[0].multisampled != 0) << c.version;
        EXPECT_EQ((std::vector<uint64_t>{(uint64_t(9) << 32) | 2}), std::vector<uint64_t>(parameters.samplers.begin(), parameters.samplers.end()));
        EXPECT_EQ("void main() {}", std::string(loaded->GetProgramCode().begin(), loaded->GetProgramCode().end()));
        EXPECT_EQ(0u, log.Count());
        Free(loaded);
    }
}

TEST_F(GpuProgramLoadingTest, TooOldEntriesAreDroppedSilentlyAndTheOldestIsRead)
{
    GpuProgramEntryDesc desc = EntryDesc();
    desc.version = 201609009;
    LogCapture log;
    EXPECT_EQ(nullptr, Load(WriteGpuProgramEntry(desc)));
    EXPECT_EQ(0u, log.Count());

    desc.version = 201609010;
    desc.keywords = {"OLD_ENTRY_KEYWORD"};
    desc.groups.push_back({"", 0, {{"_Color", 0, 1, 4, 0, 0, 0}}, {}});
    desc.groups.push_back({"Globals", 20, {{"_Tint", 0, 1, 4, 0, 0, 16}}, {}});
    ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->GetKeywords().IsEnabled(GetOrCreateShaderKeyword("OLD_ENTRY_KEYWORD")));
    const GpuProgramParameters& parameters = loaded->GetParameters();
    EXPECT_EQ(1u, parameters.values.size());
    ASSERT_EQ(1u, parameters.constantBuffers.size());   // group 0 makes no buffer
    EXPECT_EQ(32, parameters.constantBuffers[0].size);
    EXPECT_EQ(1u, parameters.constantBuffers[0].values.size());
    EXPECT_EQ(0u, log.Count());
    Free(loaded);
}

TEST_F(GpuProgramLoadingTest, AnEntryCutInsideARecordFallsBackToTheStoredVariantWithAWarning)
{
    GpuProgramEntryDesc desc = EntryDesc();
    desc.code = "code";
    desc.bindings.push_back({"_MainTex", 0, 0, 0, 0});
    dynamic_array<uint8_t> entry = WriteGpuProgramEntry(desc);
    entry.resize_uninitialized(entry.size() - 6);
    LogCapture log;
    ShaderLabSubProgram* loaded = Load(entry);
    EXPECT_EQ(std::vector<std::string>{"Failed to load GpuProgram from binary shader data in 'Test/Loading'."}, log.Messages());
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->GetProgramCode().empty());
    EXPECT_TRUE(loaded->GetParameters().textures.empty());
    Free(loaded);
}

TEST_F(GpuProgramLoadingTest, OlderLayoutRequirementBitsAreRenumbered)
{
    GetGraphicsCaps().shaderCaps = 0xFFFFFFFFu;
    for (auto [stored, loaded] : std::vector<std::pair<int32_t, int32_t>>{{0x18, 0x0C}, {0x08, 0x0C}, {0x10, 0x08}, {0x03, 0x03}})
    {
        SerializedSubProgram serialized;
        serialized.m_LegacyLayout = true;
        serialized.m_ShaderRequirements = stored;
        ShaderLabSubProgram* subProgram = CreateSubProgramFromSerialized(serialized, nullptr, nullptr);
        EXPECT_NE(nullptr, subProgram);
        EXPECT_EQ(loaded, serialized.m_ShaderRequirements) << stored;
        Free(subProgram);
    }
    GetGraphicsCaps().shaderCaps = 0x1;
    SerializedSubProgram needsMore;
    needsMore.m_ShaderRequirements = 0x2;
    EXPECT_EQ(nullptr, CreateSubProgramFromSerialized(needsMore, nullptr, nullptr));
}

TEST_F(GpuProgramLoadingTest, OneTexturePastTheDeviceLimitDropsTheVariant)
{
    GetGraphicsCaps().maxTexUnits = 2;
    GpuProgramEntryDesc desc = EntryDesc();
    desc.bindings.push_back({"_A", 0, 0, 0, 0});
    desc.bindings.push_back({"_B", 0, 1, 0, 0});
    ShaderLabSubProgram* atLimit = Load(WriteGpuProgramEntry(desc));
    EXPECT_NE(nullptr, atLimit);
    Free(atLimit);

    desc.bindings.push_back({"_C", 0, 2, 0, 0});
    LogCapture log;
    EXPECT_EQ(nullptr, Load(WriteGpuProgramEntry(desc)));
    EXPECT_EQ(nullptr, CreateSubProgramFromSerialized(m_Serialized, m_UsedNames, m_Shader));   // once per shader
    EXPECT_EQ(std::vector<std::string>{"Shader 'Test/Loading' uses 3 texture parameters, more than the 2 supported by the current graphics device."},
              log.Messages());
}

TEST_F(GpuProgramLoadingTest, MetalInputsBelowTheFirstAttributeAreRenumberedWithOneWarning)
{
    SetRenderer(16);
    GpuProgramEntryDesc desc;
    desc.programType = 23;
    desc.channels = {{0, 4}, {1, 5}, {2, 13}};
    LogCapture log;
    ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc), 14);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(std::vector<std::string>{"Encountered vertex attr 4 (expecting minimum to be 13). Assuming old AssetBundle and renumbering shader "
                                       "input bindings."},
              log.Messages());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 9, -1}), (std::vector<int32_t>(loaded->m_VertexInputSlots, loaded->m_VertexInputSlots + 4)));
    EXPECT_EQ(0x7, loaded->m_VertexInputMask);
    Free(loaded);
}

// A target below attribute 13 lowers the base; a slot that lands outside the 16 is not stored,
// and the variant is kept.
TEST_F(GpuProgramLoadingTest, MetalInputsBoundOutsideTheSlotsAreNotStored)
{
    SetRenderer(16);
    struct Case
    {
        int32_t target;
        size_t warnings;
        int32_t slot0, slot1;
    };
    for (const Case& c : {Case{-2, 1, 15, 0}, Case{29, 0, 0, -1}, Case{INT32_MIN, 1, -1, 0}, Case{INT32_MAX, 0, 0, -1}})
    {
        GpuProgramEntryDesc desc;
        desc.programType = 23;
        desc.channels = {{0, 13}, {1, uint32_t(c.target)}};
        LogCapture log;
        ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc), 14);
        ASSERT_NE(nullptr, loaded) << c.target;
        EXPECT_EQ(c.warnings, log.Count()) << c.target;
        EXPECT_EQ((std::vector<int32_t>{c.slot0, c.slot1}), (std::vector<int32_t>(loaded->m_VertexInputSlots, loaded->m_VertexInputSlots + 2))) << c.target;
        Free(loaded);
    }
    GpuProgramEntryDesc desc;
    desc.programType = 23;
    desc.channels = {{0, 0}, {1, 28}};
    LogCapture renumbered;
    ShaderLabSubProgram* edges = Load(WriteGpuProgramEntry(desc), 14);
    ASSERT_NE(nullptr, edges);
    EXPECT_EQ(1u, renumbered.Count());   // an old bundle's numbering, from 0
    EXPECT_EQ(0, edges->m_VertexInputSlots[0]);
    EXPECT_EQ(-1, edges->m_VertexInputSlots[1]);
    Free(edges);

    // The harness's form: a leading 1, then one program entry (of type 25) with extreme targets,
    // loaded on the null device without overflow.
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_shader_asset-1");
    ASSERT_FALSE(input.empty());
    SerializedSubProgram parsed;
    ASSERT_TRUE(ParseGpuProgramBlobEntry(input.data() + 1, input.data() + input.size(), parsed));
    SetRenderer(4);
    LogCapture log;
    Free(CreateSubProgramFromSerialized(parsed, nullptr, nullptr));
}

TEST_F(GpuProgramLoadingTest, AMissingEntryWarnsExceptOnTheNullDevice)
{
    ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(EntryDesc()));
    Free(loaded);
    for (int32_t renderer : {4, 11})
    {
        SetRenderer(renderer);
        SerializedSubProgram serialized;
        serialized.m_BlobIndex = 3;
        LogCapture log;
        ShaderLabSubProgram* built = CreateSubProgramFromSerialized(serialized, nullptr, m_Shader);
        EXPECT_EQ(renderer == 4 ? 0u : 1u, log.Count());
        if (renderer != 4)
        {
            EXPECT_EQ("Failed to find expected binary shader data in 'Test/Loading'.", log.Messages()[0]);
        }
        Free(built);
    }
}

TEST_F(GpuProgramLoadingTest, TheDeviceIsToldOfEachConstantBufferByItsRoundedSizeAndName)
{
    GpuProgramEntryDesc desc = EntryDesc();
    desc.groups.push_back({"", 0, {}, {}});
    desc.groups.push_back({"Globals", 20, {{"_Tint", 0, 1, 4, 0, 0, 0}}, {}});
    desc.groups.push_back({"PerMaterial", 64, {}, {}});
    m_Device.ClearTrace();
    ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc));
    ASSERT_NE(nullptr, loaded);
    auto keyNumber = [&](const char* name, uint64_t size) {
        const uint64_t key = (size << 32) | uint32_t(GetShaderPropertyID(name));
        return "#" + std::to_string(m_Device.PointerNumber(reinterpret_cast<void*>(uintptr_t(key))));
    };
    EXPECT_EQ((std::vector<std::string>{"SetConstantBufferData(" + keyNumber("Globals", 32) + ", null, 0)",
                                        "SetConstantBufferData(" + keyNumber("PerMaterial", 64) + ", null, 0)"}),
              m_Device.TraceOf({"SetConstantBufferData"}));
    Free(loaded);
}

TEST_F(GpuProgramLoadingTest, ABufferBindingKeepsItsExtraValue)
{
    GpuProgramEntryDesc desc = EntryDesc();
    desc.code = "void main() {}";
    desc.bindings.push_back({"_Data", 2, 4, 11, 0});
    const dynamic_array<uint8_t> entry = WriteGpuProgramEntry(desc);
    SerializedSubProgram serialized;
    ASSERT_TRUE(ParseGpuProgramBlobEntry(entry.data(), entry.data() + entry.size(), serialized));
    ASSERT_EQ(1u, serialized.m_BufferParams.size());
    EXPECT_EQ(4, serialized.m_BufferParams[0].m_Index);
    EXPECT_EQ(11, serialized.m_BufferParams[0].m_ExtraValue);
    serialized.AddBufferParam("_Other", 1);
    EXPECT_EQ(-1, serialized.m_BufferParams[1].m_ExtraValue) << "-1 unless given";
}

// The runtime shader keeps one sorted list of what its programs read, which outlives a variant
// that a use-pass of another shader may still hold.
TEST_F(GpuProgramLoadingTest, ARuntimeShaderListsThePropertyNamesItsProgramsRead)
{
    GpuProgramEntryDesc desc = EntryDesc();
    desc.bindings.push_back({"_MainTex", 0, 0, 0, 0});
    desc.bindings.push_back({"_BumpMap", 0, 1, 0, 0});
    StoredShaderProgramData data;
    data.AddPlatform(9, BuildProgramBlob({WriteGpuProgramEntry(desc)}));
    SerializedShader parsed;
    parsed.m_Name = "Test/Used";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        variant.m_BlobIndex = 0;
        variant.m_GpuProgramType = 5;
    }
    m_Shader = LoadStoredShader(data, "Test/Used", &parsed);
    m_Shader->AwakeAfterLoad(kAwakeAfterLoad);
    ShaderLabShader* runtime = m_Shader->GetShaderLabShader();
    ASSERT_NE(nullptr, runtime);
    std::vector<int32_t> expected = {GetShaderPropertyID("_MainTex"), GetShaderPropertyID("_BumpMap")};
    std::sort(expected.begin(), expected.end());
    const dynamic_array<int32_t> used = runtime->usedPropertyNames->Copy();
    EXPECT_EQ(expected, std::vector<int32_t>(used.begin(), used.end()));

    // A freed variant lets go of the list; its other holders keep it.
    ShaderLabSubProgram* loaded = Load(WriteGpuProgramEntry(desc));
    ASSERT_NE(nullptr, loaded);
    Free(loaded);
    EXPECT_EQ(2u, m_UsedNames->Copy().size());
}
