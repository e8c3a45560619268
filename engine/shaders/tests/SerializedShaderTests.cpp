#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"

namespace
{
std::vector<uint8_t> StoredBytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The first stored layout of a state: one blend state kept in the state itself.
struct Version1State
{
    SerializedShaderFloatValue srcBlend, colMask;
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(colMask, "colMask");
    }
};

// A pass of an older layout, with or without the procedural-instancing flag.
struct StoredPassLayout
{
    uint32_t mask = 2;
    SerializedProgram vertex;
    bool withProceduralField = false;
    bool procedural = false;
    static const char* GetTypeString() { return "SerializedPass"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mask, "m_ProgramMask");
        transfer.Transfer(vertex, "progVertex");
        if (withProceduralField)
            transfer.Transfer(procedural, "m_HasProceduralInstancingVariant");
    }
};

SerializedSubProgram& AddVertexVariant(SerializedPass& pass)
{
    pass.m_ProgramMask |= 1u << 1;
    return pass.m_Programs[1].m_SubPrograms.emplace_back();
}
} // namespace

TEST(SerializedShaderFormat, AnUnnamedFloatValueIsTwentyBytesAndReadsBackUnnamed)
{
    SerializedShaderFloatValue value;
    value.val = 1.0f;
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(value);
    EXPECT_EQ(StoredBytes(bytes), (std::vector<uint8_t>{0, 0, 0x80, 0x3F, 9, 0, 0, 0, '<', 'n', 'o', 'n', 'i', 'n', 'i', 't', '>', 0, 0, 0}));

    SerializedShaderFloatValue read;
    read.name.index = 5;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(1.0f, read.val);
    EXPECT_EQ(-1, read.name.index);
}

TEST(SerializedShaderFormat, ThreeBindingsTakeCountBytesAndPadding)
{
    ParserBindChannels channels;
    channels.m_Channels.push_back({1, 2});
    channels.m_Channels.push_back({3, 4});
    channels.m_Channels.push_back({-1, 5});
    channels.m_SourceMap = 0x0A;
    EXPECT_EQ(StoredBytes(WriteBinaryBytes(channels)),
              (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 3, 4, 0xFF, 5, 0, 0, 0x0A, 0, 0, 0}));
}

TEST(SerializedShaderFormat, BindingKeepsOnePairPerTargetAndEverySourceBit)
{
    ParserBindChannels channels;
    channels.Bind(5, 4);
    channels.Bind(6, 4);
    channels.Bind(3, -1);
    ASSERT_EQ(1u, channels.m_Channels.size());
    EXPECT_EQ(6, channels.m_Channels[0].source);
    EXPECT_EQ(4, channels.m_Channels[0].target);
    EXPECT_EQ((1 << 5) | (1 << 6) | (1 << 3), channels.m_SourceMap);
    EXPECT_EQ(1 << 6, channels.CalculateSourceMap());
}

TEST(SerializedShaderFormat, ValidatedBindingsRefuseWhatTheDeviceCannotFeed)
{
    struct Case
    {
        int32_t source, target;
        bool valid;
    };
    for (Case c : {Case{0, 0, true}, Case{7, -1, true}, Case{9, 13, true}, Case{0, 28, true}, Case{1, 1, true}, Case{3, 3, true},
                   Case{4, 12, true}, Case{11, 4, true}, Case{0, 1, false}, Case{1, 2, false}, Case{12, 4, false}, Case{4, 29, false},
                   Case{3, 4, false}})
    {
        ParserBindChannels channels;
        LogCapture log;
        EXPECT_EQ(c.valid, channels.Bind(c.source, c.target, true, nullptr)) << c.source << " " << c.target;
        const std::string text = FormatString("Invalid channel binding (%d to %d)", c.source, c.target).c_str();
        EXPECT_EQ(!c.valid, log.HasMessage(text)) << text;
        EXPECT_EQ(c.valid ? (1 << c.source) : 0, channels.m_SourceMap);
    }
    // Unvalidated, the same pair is taken.
    ParserBindChannels channels;
    EXPECT_TRUE(channels.Bind(0, 1, false, nullptr));
    EXPECT_EQ(1u, channels.m_Channels.size());
}

TEST(SerializedShaderFormat, AVersion1StateFillsTheFirstBlendStateOnly)
{
    Version1State old;
    old.srcBlend.val = 5;
    old.colMask.val = 7;
    TypeTree stored;
    BuildShaderTree(old, stored);

    SerializedShaderState state;
    state.rtSeparateBlend = true;
    ReadShaderThroughTree(state, stored, WriteBinaryBytes(old));
    EXPECT_EQ(5.0f, state.rtBlend[0].srcBlend.val);
    EXPECT_EQ(7.0f, state.rtBlend[0].colMask.val);
    EXPECT_EQ(0.0f, state.rtBlend[0].destBlend.val);
    EXPECT_FALSE(state.rtSeparateBlend);
    for (int i = 1; i < 8; ++i)
    {
        const SerializedShaderRTBlendState& blend = state.rtBlend[i];
        EXPECT_EQ((std::vector<float>{1, 0, 1, 0, 0, 0, 15}),
                  (std::vector<float>{blend.srcBlend.val, blend.destBlend.val, blend.srcBlendAlpha.val, blend.destBlendAlpha.val,
                                      blend.blendOp.val, blend.blendOpAlpha.val, blend.colMask.val}));
    }
}

TEST(SerializedShaderFormat, OnlyAPassWithoutTheProceduralFieldRenumbersItsBindings)
{
    struct Case
    {
        bool withField;
        bool value;
        bool converted;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, false}})
    {
        StoredPassLayout old;
        old.withProceduralField = c.withField;
        old.procedural = c.value;
        SerializedSubProgram& variant = old.vertex.m_SubPrograms.emplace_back();
        variant.m_Channels.m_Channels.push_back({7, 2});
        variant.m_Channels.m_Channels.push_back({2, 1});
        variant.m_Channels.m_SourceMap = 0x84;
        TypeTree stored;
        BuildShaderTree(old, stored);

        SerializedPass pass;
        ReadShaderThroughTree(pass, stored, WriteBinaryBytes(old));
        ASSERT_EQ(1u, pass.m_Programs[1].m_SubPrograms.size());
        const SerializedSubProgram& read = pass.m_Programs[1].m_SubPrograms[0];
        const ParserBindChannels& channels = read.m_Channels;
        EXPECT_EQ(c.converted, read.m_LegacyLayout);
        EXPECT_EQ(c.value, pass.m_HasProceduralInstancingVariant);
        if (c.converted)
        {
            EXPECT_EQ((std::vector<int32_t>{2, 1, 3, 3}), (std::vector<int32_t>{channels.m_Channels[0].source, channels.m_Channels[0].target,
                                                                                channels.m_Channels[1].source, channels.m_Channels[1].target}));
            EXPECT_EQ(0x0C, channels.m_SourceMap);
        }
        else
        {
            EXPECT_EQ(7, channels.m_Channels[0].source);
            EXPECT_EQ(0x84, channels.m_SourceMap);
        }
    }
}

TEST(SerializedShaderFormat, AWriteRenumbersTheNameTableInFirstUseAndKeywordsInNameOrder)
{
    ShaderKeyword zed = GetOrCreateShaderKeyword("ZED_KEYWORD");
    ShaderKeyword alpha = GetOrCreateShaderKeyword("ALPHA_KEYWORD");
    ASSERT_LT(zed, alpha);

    SerializedPass pass;
    pass.m_NameIndices.emplace("unused", 7);
    SerializedSubProgram& first = AddVertexVariant(pass);
    first.AddVectorParam("_Color", 0, 0, 0, 4);
    first.AddTextureParam("_MainTex", 0, 0, false, 2);
    first.m_KeywordSet.Enable(zed);
    first.m_KeywordSet.Enable(alpha);
    first.m_ShaderRequirements = 0x101;
    SerializedSubProgram& second = AddVertexVariant(pass);
    second.AddVectorParam("_Color", 0, 0, 0, 4);
    second.AddConstantBuffer("CB", 16);
    second.AddVectorParam("_Glow", 0, 0, 0, 4);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(pass);
    const SerializedSubProgram& written = pass.m_Programs[1].m_SubPrograms[0]; // adding the second moved the first
    EXPECT_EQ(0x101, written.m_ShaderRequirements);

    SerializedPass read;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ((std::map<core::string, int32_t>{{"_Color", 0}, {"_MainTex", 1}, {"ALPHA_KEYWORD", 2}, {"ZED_KEYWORD", 3}, {"CB", 4}, {"_Glow", 5}}),
              read.m_NameIndices);
    const SerializedSubProgram& readFirst = read.m_Programs[1].m_SubPrograms[0];
    const SerializedSubProgram& readSecond = read.m_Programs[1].m_SubPrograms[1];
    EXPECT_EQ((std::vector<uint16_t>{2, 3}), std::vector<uint16_t>(readFirst.m_KeywordIndices.begin(), readFirst.m_KeywordIndices.end()));
    EXPECT_EQ(written.m_KeywordSet, readFirst.m_KeywordSet);
    EXPECT_EQ(0x1, readFirst.m_ShaderRequirements);
    EXPECT_EQ("_MainTex", readFirst.m_TextureParams[0].m_Name);
    EXPECT_EQ(4, readSecond.m_ConstantBuffers[0].m_NameIndex);
    EXPECT_EQ("_Glow", readSecond.m_ConstantBuffers[0].m_VectorParams[0].m_Name);
    EXPECT_TRUE(readSecond.m_KeywordSet.IsEmpty());
    // Read sequences hold exactly their stored elements: no reserved room is left over.
    EXPECT_EQ(1u, readFirst.m_VectorParams.capacity());
    EXPECT_EQ(0u, readFirst.m_MatrixParams.capacity());
    EXPECT_EQ(0u, readSecond.m_TextureParams.capacity());
}

TEST(SerializedShaderFormat, UnknownNameIndicesLeaveNamesAndKeywordsAlone)
{
    SerializedPass pass;
    pass.m_NameIndices.emplace("_Color", 0);
    SerializedSubProgram& variant = AddVertexVariant(pass);
    variant.m_VectorParams.emplace_back().m_NameIndex = 9;
    variant.m_VectorParams.emplace_back().m_NameIndex = -1;
    variant.m_KeywordIndices.push_back(9);
    pass.ResolveNameIndices();
    EXPECT_EQ("", variant.m_VectorParams[0].m_Name);
    EXPECT_EQ("", variant.m_VectorParams[1].m_Name);
    EXPECT_TRUE(variant.m_KeywordSet.IsEmpty());
}

TEST(SerializedShaderFormat, TagsTravelAsTextAndTheEmptyTagIsZero)
{
    SerializedPass pass;
    pass.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ShadowCaster");
    pass.m_Tags.tags[GetShaderTagID("Empty")] = 0;
    SerializedPass read;
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(pass)));
    EXPECT_EQ(pass.m_Tags.tags, read.m_Tags.tags);
    EXPECT_EQ(8, read.GetLightModeIndex(-1));

    SerializedPass plain;
    EXPECT_EQ(4, plain.GetLightModeIndex(4));
    plain.m_Tags.tags[g_ShaderTagLightMode] = GetShaderTagID("Whatever");
    EXPECT_EQ(13, plain.GetLightModeIndex(4));
}

// Buffer parameters are numbered right after textures, UAV parameters last.
TEST(SerializedShaderFormat, BufferParametersComeBeforeTheConstantBuffersAndUAVsLast)
{
    SerializedPass pass;
    SerializedSubProgram& variant = AddVertexVariant(pass);
    variant.AddUAVParam("_Output", 0, 0);
    variant.AddConstantBufferBinding("CB", 1);
    variant.AddConstantBuffer("CB", 16);
    variant.AddBufferParam("_Input", 2);
    variant.AddTextureParam("_MainTex", 0, 0, false, 2);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(pass);
    SerializedPass read;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ((std::map<core::string, int32_t>{{"_MainTex", 0}, {"_Input", 1}, {"CB", 2}, {"_Output", 3}}), read.m_NameIndices);
}
