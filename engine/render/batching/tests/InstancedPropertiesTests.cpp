#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/batching/InstancedProperties.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// One buffer, one entry per call, each in its own 64-byte slot of a 256-byte instance stride.
class InstancedFillTest : public testing::Test
{
protected:
    InstancedFillTest() : m_Buffer(256 * 16, 0xCD) {}
    ~InstancedFillTest() override { ClearLogStringOnce(); }

    void Add(const char* name, int32_t dataType, int rows, int columns)
    {
        ASSERT_NE(nullptr, AddInstancedProperty(m_Entries, GetShaderPropertyID(name), 0, dataType, rows, columns, 256, 64 * int(m_Entries.size())));
    }
    InstancingLayoutView Layout()
    {
        uint32_t groups = 0;
        FindInstancedPropertyGroups(m_Entries.data(), m_Entries.size(), groups);
        return {m_Entries.data(), m_Entries.size(), groups};
    }
    void FillNodes(std::vector<RenderNode>& nodes, const ShaderPropertySheet* material = nullptr)
    {
        m_References.resize(nodes.size());
        for (uint32_t i = 0; i < nodes.size(); ++i)
            m_References[i].words[0] = i, m_References[i].words[1] = 0;
        InstancedNodeBatch batch;
        batch.entries = m_References.data();
        batch.nodes = nodes.data();
        uint8_t* buffers[] = {m_Buffer.data()};
        FillInstancedPropertiesFromRenderNodes(Layout(), buffers, 0, int(nodes.size()), material, batch);
    }
    void FillArrays(const InstancingDrawData& data, uint32_t first, int count, const ShaderPropertySheet* material = nullptr)
    {
        uint8_t* buffers[] = {m_Buffer.data()};
        FillInstancedPropertiesFromArrays(Layout(), buffers, first, count, material, data);
    }
    std::vector<float> Floats(int instance, int slot, int n) const
    {
        std::vector<float> values(static_cast<size_t>(n));
        std::memcpy(values.data(), m_Buffer.data() + instance * 256 + slot * 64, size_t(n) * 4);
        return values;
    }

    dynamic_array<InstancedProperty> m_Entries{kMemTempAlloc};
    std::vector<InstanceEntry> m_References;
    std::vector<uint8_t> m_Buffer;
};

TEST_F(InstancedFillTest, RenderNodeBuiltinsFollowTheirConversions)
{
    Add("reder_LODFadeArray", kShaderParamFloat, 1, 2);
    Add("reder_RenderingLayerArray", kShaderParamFloat, 1, 1);
    Add("reder_ObjectToWorldArray", kShaderParamFloat, 4, 4);
    struct Case
    {
        float fade;
        std::vector<float> expected;
    };
    const Case cases[] = {{-0.3f, {0.3f, 0.25f}}, {1.0f, {1.0f, 0.9375f}}, {0.0f, {0.0f, 0.0f}}};
    std::vector<RenderNode> nodes(3);
    for (size_t i = 0; i < 3; ++i)
    {
        nodes[i].lodFade = cases[i].fade;
        nodes[i].rendererData.renderingLayerMask = 0x80000001u;
        nodes[i].worldMatrix.Get(1, 3) = float(i);
    }
    FillNodes(nodes);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cases[i].expected, Floats(i, 0, 2)) << cases[i].fade;
        uint32_t layer = 0;
        std::memcpy(&layer, m_Buffer.data() + i * 256 + 64, 4);
        EXPECT_EQ(0x80000001u, layer);
        EXPECT_EQ(float(i), Floats(i, 2, 16)[13]);
    }
}

TEST_F(InstancedFillTest, SpritePropertiesNeedSpriteRenderers)
{
    Add("reder_SpriteFlipArray", kShaderParamFloat, 1, 2);
    SpriteNodeData flipped;
    flipped.flipX = 1;
    std::vector<RenderNode> sprites(1);
    sprites[0].rendererData.m_RendererFlags = kRendererSprite;
    sprites[0].drawData = &flipped;
    FillNodes(sprites);
    EXPECT_EQ((std::vector<float>{-1.0f, 1.0f}), Floats(0, 0, 2));

    std::vector<RenderNode> meshes(2);
    meshes[0].rendererInstanceID = 42;
    LogCapture log;
    FillNodes(meshes);
    FillNodes(meshes);
    EXPECT_EQ(2u, log.Count()) << "once per fill";
    EXPECT_TRUE(log.HasMessage("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined."));
    ASSERT_EQ(2u, log.Records().size());
    EXPECT_EQ(42, log.Records()[0].instanceID) << "the warning names the run's first renderer";
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), Floats(1, 0, 2));   // zeroed, not left as it was
}

TEST_F(InstancedFillTest, ValuesConvertToHalfAndInt)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    auto bits = [](uint32_t word) {
        float value;
        std::memcpy(&value, &word, 4);
        return value;
    };
    const Case halves[] = {
        {65520.0f, 0x7C00}, {1.0f, 0x3C00}, {std::ldexp(1.0f, -25), 0x0001}, {-2.0f, 0xC000},
        {65504.0f, 0x7BFF}, {65519.0f, 0x7BFF}, {INFINITY, 0x7C00}, {-1e10f, 0xFC00},                 // largest half, then infinity
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, {-(1.0f + std::ldexp(1.0f, -11)), 0xBC01},           // ties away from zero
        {bits(0x3F800FFF), 0x3C00}, {bits(0x3F801001), 0x3C01},                                         // either side of a tie
        {std::ldexp(1.0f, -24), 0x0001}, {std::nextafter(std::ldexp(1.0f, -25), 0.0f), 0x0000},        // smallest subnormal, zero
        {std::ldexp(1.0f, -14) - std::ldexp(1.0f, -24), 0x03FF}, {std::ldexp(3.0f, -26), 0x0001},      // largest subnormal, rounding
        {-0.0f, 0x8000}, {bits(0x7FC00000), 0x7F00}, {bits(0xFF800001), 0xFD00},                        // NaNs keep ten bits, bit 8 set
    };
    for (const Case& c : halves)
        EXPECT_EQ(c.half, InstancedFloatToHalf(c.value)) << c.value;
    for (const auto& [value, truncated] : {std::pair{-2.7f, -2}, std::pair{2.9f, 2}, std::pair{3e9f, INT32_MAX}, std::pair{-3e9f, INT32_MIN},
                                           std::pair{INFINITY, INT32_MAX}, std::pair{-INFINITY, INT32_MIN}, std::pair{float(NAN), 0}})
        EXPECT_EQ(truncated, InstancedFloatToInt(value)) << value;

    Add("_Count", kShaderParamInt, 1, 1);
    ShaderPropertySheet material(kMemTempAlloc);
    material.SetFloat(GetShaderPropertyID("_Count"), -2.7f);
    std::vector<RenderNode> nodes(1);
    FillNodes(nodes, &material);
    int32_t written = 0;
    std::memcpy(&written, m_Buffer.data(), 4);
    EXPECT_EQ(-2, written);
}

TEST_F(InstancedFillTest, UnsupportedSizesAreZeroedAndReportedByEveryFill)
{
    Add("_Basis", kShaderParamFloat, 3, 3);
    std::vector<RenderNode> nodes(2);
    LogCapture log;
    FillNodes(nodes);
    FillNodes(nodes);
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.HasMessage("Instancing: Ignore property '_Basis' because the data type is not supported. Values are undefined."));
    EXPECT_EQ(std::vector<float>(9, 0.0f), Floats(1, 0, 9));
    EXPECT_EQ(nullptr, AddInstancedProperty(m_Entries, GetShaderPropertyID("_Flag"), 0, kShaderParamBool, 1, 1, 256, 128));
}

TEST_F(InstancedFillTest, NodeBlocksWithTheSameLayoutReadTheirOwnValues)
{
    Add("_Color", kShaderParamFloat, 1, 4);
    const int32_t color = GetShaderPropertyID("_Color");
    ShaderPropertySheet a(kMemTempAlloc), b(kMemTempAlloc), c(kMemTempAlloc);
    a.SetVector(color, Vector4f(1, 0, 0, 1));
    b.SetVector(color, Vector4f(0, 1, 0, 1));
    c.SetFloat(GetShaderPropertyID("_Other"), 1.0f);
    c.SetVector(color, Vector4f(0, 0, 1, 1));
    std::vector<RenderNode> nodes(4);
    ShaderPropertySheet* sheets[] = {&a, &b, &c, nullptr};
    for (size_t i = 0; i < 4; ++i)
    {
        nodes[i].customProperties.pointer = sheets[i];
        if (sheets[i] != nullptr)
        {
            sheets[i]->ComputeHash();
            nodes[i].customProperties.layoutHash = sheets[i]->GetLayoutHash();
        }
    }
    ShaderPropertySheet material(kMemTempAlloc);
    material.SetVector(color, Vector4f(0.5f, 0.5f, 0.5f, 1));
    FillNodes(nodes, &material);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), Floats(0, 0, 4));
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1}), Floats(1, 0, 4));
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1}), Floats(2, 0, 4));
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 1}), Floats(3, 0, 4));
}

TEST_F(InstancedFillTest, ArrayDrawsTakeBlockElementsThenTheMaterialOrDefaults)
{
    Add("_Color", kShaderParamFloat, 1, 4);
    Add("reder_ProbesOcclusionArray", kShaderParamFloat, 1, 4);
    ShaderPropertySheet* block = REDER_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    std::vector<Vector4f> colors(10);
    for (int i = 0; i < 10; ++i)
        colors[size_t(i)] = Vector4f(float(i), 0, 0, 1);
    block->SetArray(GetShaderPropertyID("_Color"), kShaderPropVector, colors.data(), 10);
    InstancingDrawData data;
    SetInstancingDrawData(data, block, nullptr, nullptr, nullptr, -1);
    block->Release();
    SetInstancingDrawData(data, block, nullptr, nullptr, nullptr, -1);   // the block it holds alone
    ASSERT_EQ(block, data.block);
    EXPECT_EQ(1, block->GetRefCount());

    ShaderPropertySheet material(kMemTempAlloc);
    material.SetVector(GetShaderPropertyID("_Color"), Vector4f(7, 7, 7, 7));
    for (const ShaderPropertySheet* source : {static_cast<const ShaderPropertySheet*>(&material), static_cast<const ShaderPropertySheet*>(nullptr)})
    {
        FillArrays(data, 8, 4, source);
        const float fallback = source != nullptr ? 7.0f : 0.0f;
        EXPECT_EQ((std::vector<float>{8, 0, 0, 1}), Floats(0, 0, 4));
        EXPECT_EQ((std::vector<float>{9, 0, 0, 1}), Floats(1, 0, 4));
        EXPECT_EQ(std::vector<float>(4, fallback), Floats(2, 0, 4));
        EXPECT_EQ(std::vector<float>(4, fallback), Floats(3, 0, 4));
        EXPECT_EQ(std::vector<float>(4, 1.0f), Floats(3, 1, 4));   // unsupplied occlusion is one
    }
}

TEST_F(InstancedFillTest, OcclusionChannelLandsInTheFourthComponentOfSHC)
{
    Add("reder_SHCArray", kShaderParamFloat, 1, 4);
    ShaderPropertySheet* block = REDER_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    const Vector4f shc[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    const Vector4f occlusion[2] = {Vector4f(0.1f, 0.2f, 0.3f, 0.4f), Vector4f(0.5f, 0.6f, 0.7f, 0.8f)};
    block->SetArray(GetShaderPropertyID("reder_SHC"), kShaderPropVector, shc, 2);
    block->SetArray(GetShaderPropertyID("reder_ProbesOcclusion"), kShaderPropVector, occlusion, 2);
    InstancingDrawData data;
    SetInstancingDrawData(data, block, nullptr, nullptr, nullptr, 2);
    block->Release();
    FillArrays(data, 0, 2);
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0.3f}), Floats(0, 0, 4));
    EXPECT_EQ((std::vector<float>{5, 6, 7, 0.7f}), Floats(1, 0, 4));
}

TEST_F(InstancedFillTest, ArrayMatricesPastTheBlockAreZero)
{
    Add("reder_ObjectToWorldArray", kShaderParamFloat, 4, 4);
    Add("reder_WorldToObjectArray", kShaderParamFloat, 4, 4);
    ShaderPropertySheet* block = REDER_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    Matrix4x4f moved;
    moved.Get(0, 3) = 2.0f;
    block->SetArray(GetShaderPropertyID("reder_ObjectToWorldArray"), kShaderPropMatrix, &moved, 1);
    InstancingDrawData data;
    SetInstancingDrawData(data, block, nullptr, nullptr, nullptr, -1);
    block->Release();
    ASSERT_EQ(1u << 14, Layout().groupMask);
    FillArrays(data, 0, 2);
    EXPECT_EQ(2.0f, Floats(0, 0, 16)[12]);
    EXPECT_EQ(-2.0f, Floats(0, 1, 16)[12]);
    EXPECT_EQ(std::vector<float>(32, 0.0f), Floats(1, 0, 32));
}
// Entries sort by buffer and offset whatever order members come in; a group is one block only
// when its members lie back to back with one type and stride.
TEST(InstancedLayoutTest, EntriesSortDropDuplicatesAndGroupOnlyContiguousRows)
{
    dynamic_array<InstancedProperty> entries(kMemTempAlloc);
    auto add = [&](const char* name, int buffer, int32_t type, int rows, int columns, int structSize, int offset) {
        return AddInstancedProperty(entries, GetShaderPropertyID(name), buffer, type, rows, columns, structSize, offset);
    };
    ASSERT_NE(nullptr, add("_Other", 1, kShaderParamUInt, 1, 1, 0, 0));
    ASSERT_NE(nullptr, add("reder_SHAgArray", 0, kShaderParamFloat, 1, 4, 48, 16));
    ASSERT_NE(nullptr, add("reder_SHArArray", 0, kShaderParamFloat, 1, 4, 48, 0));
    ASSERT_NE(nullptr, add("reder_SHAbArray", 0, kShaderParamFloat, 1, 4, 48, 32));
    EXPECT_EQ(nullptr, add("_Twin", 0, kShaderParamFloat, 1, 4, 48, 16)) << "same place as an entry";
    ASSERT_NE(nullptr, add("reder_LightmapSTArray", 2, kShaderParamFloat, 1, 4, 48, 0));
    ASSERT_NE(nullptr, add("reder_DynamicLightmapSTArray", 2, kShaderParamFloat, 1, 4, 48, 32));   // a gap after the first
    ASSERT_NE(nullptr, add("reder_ObjectToWorldArray", 3, kShaderParamFloat, 4, 4, 0, 0));
    ASSERT_NE(nullptr, add("reder_WorldToObjectArray", 3, kShaderParamHalf, 4, 4, 0, 64));         // another type
    ASSERT_NE(nullptr, add("_Basis", 4, kShaderParamHalf, 3, 4, 0, 0));

    struct Expected
    {
        const char* name;
        int buffer, builtin, type, components, offset, stride;
    };
    const Expected expected[] = {
        {"reder_SHAr", 0, 4, kInstancedFloat | kInstancedVector << 4, 4, 0, 48},
        {"reder_SHAg", 0, 5, kInstancedFloat | kInstancedVector << 4, 4, 16, 48},
        {"reder_SHAb", 0, 6, kInstancedFloat | kInstancedVector << 4, 4, 32, 48},
        {"_Other", 1, kNotBuiltinInstanced, kInstancedInt | kInstancedScalar << 4, 1, 0, 4},
        {"reder_LightmapST", 2, 12, kInstancedFloat | kInstancedVector << 4, 4, 0, 48},
        {"reder_DynamicLightmapST", 2, 13, kInstancedFloat | kInstancedVector << 4, 4, 32, 48},
        {"reder_ObjectToWorldArray", 3, 14, kInstancedFloat | kInstancedMatrix << 4, 16, 0, 64},
        {"reder_WorldToObjectArray", 3, 15, kInstancedHalf | kInstancedMatrix << 4, 16, 64, 32},
        {"_Basis", 4, kNotBuiltinInstanced, kInstancedHalf | kInstancedMatrix << 4, 12, 0, 24},
    };
    ASSERT_EQ(std::size(expected), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Expected& e = expected[i];
        EXPECT_EQ(GetShaderPropertyID(e.name), entries[i].name) << i;
        EXPECT_EQ(e.buffer, entries[i].bufferIndex) << i;
        EXPECT_EQ(e.builtin, entries[i].builtinIndex) << i;
        EXPECT_EQ(e.type, entries[i].type) << i;
        EXPECT_EQ(e.components, entries[i].componentCount) << i;
        EXPECT_EQ(e.offset, entries[i].offset) << i;
        EXPECT_EQ(e.stride, entries[i].stride) << i;
    }
    uint32_t groups = 0;
    FindInstancedPropertyGroups(entries.data(), entries.size(), groups);
    EXPECT_EQ(1u << 4, groups) << "only the first-order coefficients lie back to back";
}
} // namespace
