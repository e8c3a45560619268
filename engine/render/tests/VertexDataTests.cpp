#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/mesh/VertexData.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzRegression.h"

namespace
{
VertexChannelOrder PlainOrder(uint8_t streamOfChannel1 = 0)
{
    VertexChannelOrder order{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        order[c] = uint8_t(c == 1 ? (streamOfChannel1 << 4) | c : c);
    return order;
}

uint32_t Bit(int channel)
{
    return 1u << channel;
}

// One channel of one vertex in a fresh block, converted to (format, dimension).
template<class T, size_t N>
void ConvertOneVertex(ShaderChannel channel, VertexChannelFormat from, const T (&values)[N], VertexChannelFormat to, uint8_t* out, size_t outSize)
{
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[channel] = from;
    VertexData source;
    source.SetLayout(1, Bit(channel), 0, PlainOrder(), formats);
    source.AllocateData();
    uint32_t stride;
    std::memcpy(source.GetChannelData(channel, 0, stride), values, sizeof(values));
    formats[channel] = to;
    VertexData converted(kMemVertexData, source, Bit(channel), PlainOrder(), formats);
    std::memcpy(out, converted.GetChannelData(channel, 0, stride), outSize);
}

dynamic_array<uint8_t> WriteVertexData(VertexData& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    data.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadVertexData(VertexData& data, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    data.Transfer(transfer);
    const bool ok = !transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return ok;
}
} // namespace

TEST(VertexDataLayout, SecondStreamStartsOnSixteenAndEmptyLayoutIsStandard)
{
    VertexData data;
    // Positions (12 bytes) × 3 vertices = 36 bytes in stream 0; normals in stream 1.
    data.SetLayout(3, Bit(kMeshChannelPosition) | Bit(kMeshChannelNormal), 0, PlainOrder(1), kDefaultVertexChannelFormats);
    EXPECT_EQ(0u, data.GetStream(0).offset);
    EXPECT_EQ(48u, data.GetStream(1).offset);
    EXPECT_EQ(84u, data.GetDataSize());
    EXPECT_EQ(24u, data.GetVertexSize());
    EXPECT_FALSE(data.HasPackedStream0Layout()); // normals are not behind positions in stream 0

    data.SetLayout(3, 0, kAllShaderChannels, PlainOrder(), kDefaultVertexChannelFormats);
    EXPECT_EQ(0u, data.GetDataSize());
    EXPECT_EQ(0u, data.GetChannelMask());
    EXPECT_TRUE(data.HasPackedStream0Layout());
}

TEST(VertexDataLayout, ResizeKeepsDataAndFreesAtZeroVertices)
{
    VertexData data;
    data.SetLayout(2, Bit(kMeshChannelPosition), 0, PlainOrder(), kDefaultVertexChannelFormats);
    data.AllocateData();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetData()) % 32);
    uint32_t stride;
    float* p = reinterpret_cast<float*>(data.GetChannelData(kMeshChannelPosition, 1, stride));
    p[0] = 7.0f;
    // Adding colour changes the layout: positions move through a conversion, colour starts zero.
    data.Resize(4, Bit(kMeshChannelColor), 0, PlainOrder(), kDefaultVertexChannelFormats);
    EXPECT_EQ(7.0f, *reinterpret_cast<float*>(data.GetChannelData(kMeshChannelPosition, 1, stride)));
    EXPECT_EQ(16u, stride);
    EXPECT_EQ(0u, *reinterpret_cast<uint32_t*>(data.GetChannelData(kMeshChannelColor, 3, stride)));
    data.FillDefaults(0, 4, Bit(kMeshChannelColor));
    EXPECT_EQ(0xffffffffu, *reinterpret_cast<uint32_t*>(data.GetChannelData(kMeshChannelColor, 3, stride)));
    // Same layout, more vertices: reallocated, the new vertices zero.
    data.Resize(6, 0, 0, PlainOrder(), kDefaultVertexChannelFormats);
    EXPECT_EQ(7.0f, *reinterpret_cast<float*>(data.GetChannelData(kMeshChannelPosition, 1, stride)));
    EXPECT_EQ(0u, *reinterpret_cast<uint32_t*>(data.GetChannelData(kMeshChannelColor, 5, stride)));

    data.Resize(0, 0, 0, PlainOrder(), kDefaultVertexChannelFormats);
    EXPECT_EQ(nullptr, data.GetData());
    EXPECT_EQ(nullptr, data.GetChannelData(kMeshChannelPosition, 0, stride));
    EXPECT_EQ(1u, stride);
}

TEST(VertexDataLayout, ChannelOrderFollowsOffsetsWhenTheyDoNotRise)
{
    VertexChannelOrder order = PlainOrder();
    std::swap(order[0], order[3]); // colour packed before positions
    VertexData data;
    data.SetLayout(1, Bit(kMeshChannelPosition) | Bit(kMeshChannelColor), 0, order, kDefaultVertexChannelFormats);
    EXPECT_EQ(4, data.GetChannel(kMeshChannelPosition).offset);
    const VertexChannelOrder back = data.GetChannelOrder();
    EXPECT_EQ(kMeshChannelColor, back[0]);
    EXPECT_EQ(kMeshChannelPosition, back[1]);
    EXPECT_EQ(kMeshChannelNormal, back[2]);
    EXPECT_FALSE(data.HasPackedStream0Layout());
}

TEST(VertexDataConversion, ExtraComponentsTakeOneOnlyForPositions)
{
    const float xyz[3] = {0.5f, -0.25f, 2.0f};
    uint16_t halves[4];
    ConvertOneVertex(kMeshChannelPosition, {kVertexFmtFloat32, 3}, xyz, {kVertexFmtFloat16, 4}, reinterpret_cast<uint8_t*>(halves), 8);
    EXPECT_EQ(0x3800, halves[0]);
    EXPECT_EQ(0xb400, halves[1]);
    EXPECT_EQ(0x4000, halves[2]);
    EXPECT_EQ(0x3c00, halves[3]);

    int8_t snorm[4];
    ConvertOneVertex(kMeshChannelPosition, {kVertexFmtFloat32, 3}, xyz, {kVertexFmtSNorm8, 4}, reinterpret_cast<uint8_t*>(snorm), 4);
    EXPECT_EQ(127, snorm[3]);
    ConvertOneVertex(kMeshChannelNormal, {kVertexFmtFloat32, 3}, xyz, {kVertexFmtSNorm8, 4}, reinterpret_cast<uint8_t*>(snorm), 4);
    EXPECT_EQ(0, snorm[3]);

    // Same format: plain copy, the new component zero.
    float wide[4];
    ConvertOneVertex(kMeshChannelPosition, {kVertexFmtFloat32, 3}, xyz, {kVertexFmtFloat32, 4}, reinterpret_cast<uint8_t*>(wide), 16);
    EXPECT_EQ(2.0f, wide[2]);
    EXPECT_EQ(0.0f, wide[3]);
}

TEST(VertexDataConversion, ScalarRules)
{
    struct Case
    {
        float in;
        uint8_t format;
        int expected;
    };
    const Case cases[] = {
        {1.5f, kVertexFmtUNorm8, 255}, {-1.5f, kVertexFmtUNorm8, 0}, {-0.5f, kVertexFmtSNorm8, -63},
        {0.3f, kVertexFmtSNorm8, 38},  {-2.0f, kVertexFmtSNorm8, -127}, {0.5f, kVertexFmtColor8, 128},
        {std::nanf(""), kVertexFmtColor8, 0}, {std::nanf(""), kVertexFmtUNorm8, 0}, {HUGE_VALF, kVertexFmtColor8, 255},
    };
    for (const Case& c : cases)
    {
        const float in[1] = {c.in};
        uint8_t out = 0;
        ConvertOneVertex(kMeshChannelUV0, {kVertexFmtFloat32, 1}, in, {c.format, 1}, &out, 1);
        EXPECT_EQ(c.expected, c.format == kVertexFmtSNorm8 ? int(int8_t(out)) : int(out)) << c.in << " to format " << int(c.format);
    }

    // Integers: sign-extended from signed sources, truncated without saturation.
    const int8_t signedBytes[2] = {-2, 5};
    int32_t wide[2];
    ConvertOneVertex(kMeshChannelBoneIndices, {kVertexFmtSInt8, 2}, signedBytes, {kVertexFmtSInt32, 2}, reinterpret_cast<uint8_t*>(wide), 8);
    EXPECT_EQ(-2, wide[0]);
    EXPECT_EQ(5, wide[1]);
    const uint32_t big[1] = {0x1234u};
    uint8_t low = 0;
    ConvertOneVertex(kMeshChannelBoneIndices, {kVertexFmtUInt32, 1}, big, {kVertexFmtUInt8, 1}, &low, 1);
    EXPECT_EQ(0x34, low);

    // Bytes back to float and half.
    const uint8_t snormBytes[2] = {uint8_t(-127), 127};
    float back[2];
    ConvertOneVertex(kMeshChannelUV0, {kVertexFmtSNorm8, 2}, snormBytes, {kVertexFmtFloat32, 2}, reinterpret_cast<uint8_t*>(back), 8);
    EXPECT_NEAR(-1.0f, back[0], 1e-6f);
    EXPECT_NEAR(1.0f, back[1], 1e-6f);
    const uint8_t unormBytes[2] = {255, 0};
    uint16_t halfBack[2];
    ConvertOneVertex(kMeshChannelUV0, {kVertexFmtUNorm8, 2}, unormBytes, {kVertexFmtFloat16, 2}, reinterpret_cast<uint8_t*>(halfBack), 4);
    EXPECT_EQ(0x3c00, halfBack[0]);
    EXPECT_EQ(0, halfBack[1]);
}

TEST(VertexDataConversion, ByteWeightsAreNudgedBackToFullSum)
{
    struct Case
    {
        float weights[4];
        uint8_t expected[4];
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 0.25f, 0.0f}, {128, 64, 63, 0}},                       // 256 lowered from the last non-zero byte
        {{0.33f, 0.33f, 0.33f, 0.0f}, {85, 85, 85, 0}},                       // 252 raised to 255
        {{84.0f / 255, 84.0f / 255, 83.0f / 255, 0.0f}, {84, 84, 83, 0}},     // 251 left alone
    };
    for (const Case& c : cases)
    {
        uint8_t out[4];
        ConvertOneVertex(kMeshChannelBoneWeights, {kVertexFmtFloat32, 4}, c.weights, {kVertexFmtUNorm8, 4}, out, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], out[i]) << c.weights[0] << " byte " << i;
    }
}

TEST(VertexDataConversion, UnsupportedPairLogsAndLeavesOnlyThatChannelZero)
{
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    VertexData source;
    source.SetLayout(1, Bit(kMeshChannelPosition) | Bit(kMeshChannelColor), 0, PlainOrder(), formats);
    source.AllocateData();
    uint32_t stride;
    std::memset(source.GetChannelData(kMeshChannelColor, 0, stride), 0x80, 4);
    const float one = 1.0f;
    std::memcpy(source.GetChannelData(kMeshChannelPosition, 0, stride), &one, 4);

    formats[kMeshChannelColor] = {kVertexFmtUNorm8, 4};
    formats[kMeshChannelPosition] = {kVertexFmtFloat16, 3};
    LogCapture log;
    VertexData converted(kMemVertexData, source, source.GetChannelMask(), PlainOrder(), formats);
    EXPECT_TRUE(log.HasMessage("Unsupported conversion of vertex data (format 2 to 3, dimensions 4 to 4)"));
    uint32_t color;
    uint16_t x;
    std::memcpy(&color, converted.GetChannelData(kMeshChannelColor, 0, stride), 4); // at offset 6: unaligned
    std::memcpy(&x, converted.GetChannelData(kMeshChannelPosition, 0, stride), 2);
    EXPECT_EQ(0u, color);
    EXPECT_EQ(0x3c00, x);
}

TEST(VertexDataDevice, FallbacksAndSkinnedPositionsWithoutAttributeSkinning)
{
    VertexFormatSupport support;
    support.attributeSkinning = true;
    support.dimensionMasks.fill(0xf);
    support.dimensionMasks[kVertexFmtUInt8] = 0;     // UInt8 widens to UInt16
    support.dimensionMasks[kVertexFmtFloat16] = 0x8; // half only as four components: ×2 is not ×3 + 1
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[kMeshChannelPosition] = {kVertexFmtFloat16, 3};
    formats[kMeshChannelNormal] = {kVertexFmtSNorm8, 4};
    formats[kMeshChannelUV0] = {kVertexFmtFloat16, 2};
    formats[kMeshChannelBoneIndices] = {kVertexFmtUInt8, 4};
    VertexData data;
    const uint32_t mask = Bit(kMeshChannelPosition) | Bit(kMeshChannelNormal) | Bit(kMeshChannelUV0) | Bit(kMeshChannelBoneIndices);
    data.SetLayout(1, mask, 0, PlainOrder(), formats);

    VertexChannelFormats adapted = data.GetChannelFormats();
    uint32_t changed = 0;
    AdaptVertexFormatsToDevice(support, data, adapted, changed);
    EXPECT_EQ(kVertexFmtFloat16, adapted[kMeshChannelPosition].format); // 3 + 1 supported: widened
    EXPECT_EQ(4, adapted[kMeshChannelPosition].dimension);
    EXPECT_EQ(kVertexFmtFloat32, adapted[kMeshChannelUV0].format);
    EXPECT_EQ(kVertexFmtUInt16, adapted[kMeshChannelBoneIndices].format);
    EXPECT_EQ(kVertexFmtSNorm8, adapted[kMeshChannelNormal].format);
    EXPECT_EQ(Bit(kMeshChannelPosition) | Bit(kMeshChannelUV0) | Bit(kMeshChannelBoneIndices), changed);

    support.attributeSkinning = false;
    adapted = data.GetChannelFormats();
    support.dimensionMasks.fill(0xf);
    AdaptVertexFormatsToDevice(support, data, adapted, changed);
    EXPECT_EQ(kVertexFmtFloat32, adapted[kMeshChannelPosition].format);
    EXPECT_EQ(3, adapted[kMeshChannelPosition].dimension);
    EXPECT_EQ(kVertexFmtFloat32, adapted[kMeshChannelNormal].format);
    EXPECT_EQ(3, adapted[kMeshChannelNormal].dimension);
    EXPECT_EQ(Bit(kMeshChannelPosition) | Bit(kMeshChannelNormal), changed);
    support.attributeSkinning = true;
    adapted = data.GetChannelFormats();
    AdaptVertexFormatsToDevice(support, data, adapted, changed);
    EXPECT_EQ(0u, changed);
}

TEST(VertexDataSkin, WeightsFromTheChannels)
{
    SharedMeshGeometry mesh;
    EXPECT_EQ(nullptr, mesh.GetSkinWeights(4));
    VertexData& data = mesh.GetVertexData();
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[kMeshChannelBoneIndices] = {kVertexFmtUInt8, 4};
    data.SetLayout(2, Bit(kMeshChannelPosition) | Bit(kMeshChannelBoneIndices), 0, PlainOrder(), formats);
    data.AllocateData();
    uint32_t stride;
    uint8_t* indices = data.GetChannelData(kMeshChannelBoneIndices, 1, stride);
    indices[0] = 3;
    indices[1] = 9;

    EXPECT_EQ(nullptr, mesh.GetSkinWeights(3));
    const BoneWeights4* four = static_cast<const BoneWeights4*>(mesh.GetSkinWeights(4));
    ASSERT_NE(nullptr, four);
    EXPECT_EQ(1.0f, four[1].weight[0]);
    EXPECT_EQ(0.0f, four[1].weight[1]);
    EXPECT_EQ(3, four[1].boneIndex[0]);
    EXPECT_EQ(9, four[1].boneIndex[1]);
    const int32_t* one = static_cast<const int32_t*>(mesh.GetSkinWeights(1));
    EXPECT_EQ(3, one[1]);
}

TEST(VertexDataSkin, TwoBoneWeightsWithZeroSumFollowTheFirstBone)
{
    SharedMeshGeometry mesh;
    VertexData& data = mesh.GetVertexData();
    data.SetLayout(1, Bit(kMeshChannelBoneWeights) | Bit(kMeshChannelBoneIndices), 0, PlainOrder(), kDefaultVertexChannelFormats);
    data.AllocateData();
    uint32_t stride;
    float* weights = reinterpret_cast<float*>(data.GetChannelData(kMeshChannelBoneWeights, 0, stride));
    weights[2] = 1.0f; // only the third bone: the first two sum to zero
    const BoneWeights2* two = static_cast<const BoneWeights2*>(mesh.GetSkinWeights(2));
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(1.0f, two[0].weight[0]);
    EXPECT_EQ(0.0f, two[0].weight[1]);
    // Float × 4 weights and UInt32 × 4 indices alone in their stream are used in place.
    EXPECT_EQ(static_cast<const void*>(data.GetData()), mesh.GetSkinWeights(4));
}

TEST(VertexDataStored, BinaryRoundTripAndSwappedBytes)
{
    VertexData data;
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[kMeshChannelUV0] = {kVertexFmtSInt16, 2};
    data.SetLayout(2, Bit(kMeshChannelPosition) | Bit(kMeshChannelUV0), 0, PlainOrder(), formats);
    data.AllocateData();
    uint32_t stride;
    const float position = 3.5f;
    std::memcpy(data.GetChannelData(kMeshChannelPosition, 1, stride), &position, 4);
    const int16_t uv = 0x0102;
    std::memcpy(data.GetChannelData(kMeshChannelUV0, 1, stride), &uv, 2);

    dynamic_array<uint8_t> bytes = WriteVertexData(data);
    // count, 14 channels, byte count, the bytes
    ASSERT_EQ(4u + 4u + 14u * 4u + 4u + data.GetDataSize() + (4 - data.GetDataSize() % 4) % 4, bytes.size());
    VertexData back;
    ASSERT_TRUE(ReadVertexData(back, bytes));
    EXPECT_TRUE(VertexData::LayoutEquals(data, back));
    EXPECT_EQ(0, std::memcmp(data.GetData(), back.GetData(), size_t(data.GetDataSize())));

    // Every multi-byte component swaps, integers included.
    back.SwapEndianData();
    int16_t swappedUV;
    std::memcpy(&swappedUV, back.GetChannelData(kMeshChannelUV0, 1, stride), 2);
    EXPECT_EQ(0x0201, swappedUV);
    float swappedPosition;
    back.SwapEndianData();
    std::memcpy(&swappedPosition, back.GetChannelData(kMeshChannelPosition, 1, stride), 4);
    EXPECT_EQ(3.5f, swappedPosition);
}

TEST(VertexDataStored, BadLayoutsFailTheRead)
{
    VertexData data;
    data.SetLayout(2, Bit(kMeshChannelPosition), 0, PlainOrder(), kDefaultVertexChannelFormats);
    data.AllocateData();
    const dynamic_array<uint8_t> good = WriteVertexData(data);
    const size_t channel0 = 8; // after the vertex count and the channel count
    struct Case
    {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"format past the last", channel0 + 2, 13},
        {"five components", channel0 + 3, 5},
        {"stream 4", channel0 + 0, 4},
        {"offset past the stride", channel0 + 1, 4},
        {"too few bytes for the vertices", 0, 3},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        LogCapture log;
        VertexData back;
        EXPECT_FALSE(ReadVertexData(back, bytes)) << c.what;
        EXPECT_EQ(1u, log.Count()) << c.what;
        EXPECT_EQ(nullptr, back.GetData()) << c.what;
        EXPECT_EQ(0u, back.GetChannelMask()) << c.what;
    }
}

namespace
{
// The version-1 stored layout: six channels in the old order, tangent last.
struct OldVertexDataRecord
{
    uint32_t m_VertexCount = 1;
    dynamic_array<ChannelInfo> m_Channels{kMemTempAlloc};
    dynamic_array<uint8_t> m_Bytes{kMemTempAlloc};

    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_VertexCount, "m_VertexCount");
        TransferArray(transfer, m_Channels, "m_Channels", sizeof(ChannelInfo));
        int32_t size = int32_t(m_Bytes.size());
        transfer.TransferTypeless(size, "m_DataSize");
        transfer.TransferTypelessData(size_t(size), m_Bytes.data());
    }
};
} // namespace

// A stored float colour of NaN widened to bytes, as the harness uses the data (bit 0 of the first
// byte swaps the byte order).
TEST(VertexDataStored, ANaNColourBecomesADefinedByte)
{
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_vertex_data-1");
    ASSERT_FALSE(input.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data() + 1, input.data() + input.size());
    VertexData stored;
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer((input[0] & 1) != 0 ? uint32_t(kTransferSwapEndian) : 0u, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        stored.Transfer(transfer);
        transfer.GetReader().End();
    }
    ASSERT_NE(nullptr, stored.GetData());
    ASSERT_TRUE(stored.HasChannel(kMeshChannelColor));
    VertexData widened(kMemVertexData, stored, stored.GetChannelMask(), stored.GetChannelOrder(), kDefaultVertexChannelFormats);
    EXPECT_EQ(kVertexFmtColor8, widened.GetChannel(kMeshChannelColor).format);
}

TEST(VertexDataStored, VersionOneChannelsMoveTangentAndWidenColour)
{
    OldVertexDataRecord record;
    // position Float×3 @0, normal absent, colour Color×1 @12, uv0 Float×2 @16, uv1 absent, tangent Float×4 @24
    record.m_Channels.push_back({0, 0, kVertexFmtFloat32, 3});
    record.m_Channels.push_back({});
    record.m_Channels.push_back({0, 12, kVertexFmtColor8, 1});
    record.m_Channels.push_back({0, 16, kVertexFmtFloat32, 2});
    record.m_Channels.push_back({});
    record.m_Channels.push_back({0, 24, kVertexFmtFloat32, 4});
    record.m_Bytes.resize_initialized(40);
    const float tangentW = -1.0f;
    std::memcpy(record.m_Bytes.data() + 36, &tangentW, 4);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        record.Transfer(transfer);
        transfer.GetWriter().Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &record, sizeof(record));
        transfer.BeginTransfer("Base", "VertexData", &record, 0);
        record.Transfer(transfer);
        transfer.EndTransfer();
    }
    VertexData data;
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    ASSERT_NE(kStoredFieldAbsent, transfer.BeginTransfer("Base", "VertexData", nullptr, false));
    data.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetReader().End();

    EXPECT_EQ(Bit(kMeshChannelPosition) | Bit(kMeshChannelTangent) | Bit(kMeshChannelColor) | Bit(kMeshChannelUV0), data.GetChannelMask());
    EXPECT_EQ(4u, data.GetChannel(kMeshChannelColor).GetComponents());
    EXPECT_EQ(kVertexFmtFloat32, data.GetChannel(kMeshChannelUV0).format);
    // Re-packed after the widening: tangent data kept, read at its new place.
    uint32_t stride;
    const uint8_t* tangent = data.GetChannelData(kMeshChannelTangent, 0, stride);
    ASSERT_NE(nullptr, tangent);
    float w;
    std::memcpy(&w, tangent + 12, 4);
    EXPECT_EQ(-1.0f, w);
}

TEST(MeshBuffersTests, IndexBufferUpdatesInPlaceOnlyWhenDynamicAndEqual)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDevice();
    SetGfxDevice(&device);
    const uint16_t indices[3] = {0, 1, 2};
    GfxBufferDesc desc;
    desc.size = sizeof(indices);
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    desc.usage = 1;
    MeshGPUData buffers(kMemVertexData);
    buffers.SetIndexBuffer(desc, indices, 0);
    GfxBuffer* first = buffers.GetIndexBuffer();
    buffers.SetIndexBuffer(desc, indices, 0);
    EXPECT_EQ(first, buffers.GetIndexBuffer());
    desc.usage = 0; // static: replaced
    buffers.SetIndexBuffer(desc, indices, 0);
    EXPECT_EQ((std::vector<std::string>{"CreateBuffer", "InitBuffer", "UpdateBufferRanges", "DeleteBuffer", "CreateBuffer", "InitBuffer"}),
              [&] {
                  std::vector<std::string> names;
                  for (const std::string& line : device.TraceOf({"CreateBuffer", "InitBuffer", "UpdateBufferRanges", "DeleteBuffer"}))
                      names.push_back(line.substr(0, line.find('(')));
                  return names;
              }());
    buffers.SetVertexBuffer(2, device.CreateBuffer(desc), 8);
    buffers.ReleaseBuffers();
    EXPECT_EQ(nullptr, buffers.GetIndexBuffer());
    EXPECT_EQ(nullptr, buffers.GetVertexBuffer(2).buffer);
    EXPECT_EQ(0u, buffers.GetVertexBuffer(2).stride);
    SetGfxDevice(previous);
}
