#include <cstddef>
#include <cstring>
#include <vector>
#include "engine/render/sprites/BatchTransformVertices.h"
#include "gtest/gtest.h"

namespace
{
struct SpriteSourceVertex
{
    float position[3];
    uint32_t extra[2]; // interleaved: the UV
};

float AsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

Matrix4x4f RotationZ90()
{
    Matrix4x4f m; // columns: x -> (0, 1, 0), y -> (-1, 0, 0)
    m.Get(0, 0) = 0, m.Get(1, 0) = 1;
    m.Get(0, 1) = -1, m.Get(1, 1) = 0;
    return m;
}
} // namespace

TEST(SpriteBatchTransformTest, LayoutFollowsTheFlags)
{
    const SpriteSourceVertex source[2] = {{{1, 2, 3}, {0xAAAA, 0xBBBB}}, {{4, 5, 6}, {0xCCCC, 0xDDDD}}};
    Matrix4x4f move;
    move.Get(0, 3) = 10;
    std::vector<uint32_t> out(32, 0xFFFFFFFF);

    // Flags 0 with 8 interleaved extra bytes: 5 words per vertex.
    BatchTransformVertices(out.data(), move, 2, source, sizeof(SpriteSourceVertex), &source[0].extra, sizeof(SpriteSourceVertex), 8, 0, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[0]), 11.0f);
    EXPECT_EQ(out[3], 0xAAAAu);
    EXPECT_FLOAT_EQ(AsFloat(out[5]), 14.0f);
    EXPECT_EQ(out[9], 0xDDDDu);
    EXPECT_EQ(out[10], 0xFFFFFFFFu);

    // Constant normal negated, then the colour, the extra words and the zero words.
    BatchTransformVertices(out.data(), Matrix4x4f(), 1, source, sizeof(SpriteSourceVertex), &source[0].extra, sizeof(SpriteSourceVertex), 8,
                           kBatchWriteConstantNormal | kBatchWriteColor | kBatchNegateConstants | kBatchWriteZeros, 0x11223344);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 0.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[5]), -1.0f);
    EXPECT_EQ(out[6], 0x11223344u);
    EXPECT_EQ(out[7], 0xAAAAu);
    EXPECT_EQ(out[9], 0u);
    EXPECT_EQ(out[10], 0u);

    // The constant tangent under a quarter turn about z.
    BatchTransformVertices(out.data(), RotationZ90(), 1, source, sizeof(SpriteSourceVertex), nullptr, 0, 0, kBatchWriteConstantTangent, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 0.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[4]), 1.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[6]), 1.0f);
}

TEST(SpriteBatchTransformTest, MirrorsMovePositionsOnlyAndNormalsUseTheInverseTranspose)
{
    const float source[10] = {1, 2, 3, 1, 0, 0, 7, 8, 9, -1}; // position, normal, tangent
    uint32_t out[16] = {};
    BatchTransformVertices(out, Matrix4x4f(), 1, source, sizeof(source), nullptr, 0, 0, kBatchMirrorX | kBatchWriteSourceNormal, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[0]), -1.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[1]), 2.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 1.0f);

    Matrix4x4f scale;
    scale.Get(0, 0) = 2;
    const float tilted[6] = {0, 0, 0, 1, 1, 0};
    BatchTransformVertices(out, scale, 1, tilted, sizeof(tilted), nullptr, 0, 0, kBatchWriteSourceNormal | kBatchNormalsInverseTranspose, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 0.5f);
    EXPECT_FLOAT_EQ(AsFloat(out[4]), 1.0f);

    // The tangent sits at 24 when the source has normals, at 12 otherwise.
    BatchTransformVertices(out, Matrix4x4f(), 1, source, sizeof(source), nullptr, 0, 0, kBatchWriteSourceTangent | kBatchSourceHasNormals, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 7.0f);
    EXPECT_FLOAT_EQ(AsFloat(out[6]), -1.0f);
    BatchTransformVertices(out, Matrix4x4f(), 1, source, sizeof(source), nullptr, 0, 0, kBatchWriteSourceTangent, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[3]), 1.0f);
}

TEST(SpriteBatchTransformTest, StreamDescriptionUnpacks)
{
    const SpriteSourceVertex source[2] = {{{1, 2, 3}, {0xAAAA, 0xBBBB}}, {{4, 5, 6}, {0xCCCC, 0xDDDD}}};
    const uint64_t streams = (uint64_t(sizeof(SpriteSourceVertex)) << 48) | (uint64_t(sizeof(SpriteSourceVertex)) << 40) | (8ull << 32) | 12;
    uint32_t out[5] = {};
    BatchTransformVerticesFromStreams(out, Matrix4x4f(), reinterpret_cast<const uint8_t*>(source), 1, 1, streams, 0, 0);
    EXPECT_FLOAT_EQ(AsFloat(out[0]), 4.0f);
    EXPECT_EQ(out[3], 0xCCCCu);
}

// Interleaved sprites and plain position batches take the core kernels; a separate copy of the same
// extra data takes the general path. Both must write the same words and nothing past the batch.
TEST(SpriteBatchTransformTest, KernelPathsWriteWhatTheGeneralPathWrites)
{
    struct Source
    {
        float position[3];
        uint32_t extra[5];
    };
    Source source[3];
    for (int v = 0; v < 3; ++v)
    {
        for (int i = 0; i < 3; ++i)
            source[v].position[i] = float(v * 3 + i + 1);
        for (int i = 0; i < 5; ++i)
            source[v].extra[i] = 0x100u * uint32_t(v + 1) + uint32_t(i);
    }
    Matrix4x4f m = RotationZ90();
    m.Get(0, 0) = 2, m.Get(2, 2) = 3, m.Get(0, 3) = 5, m.Get(1, 3) = -4, m.Get(2, 3) = 1;

    struct Case
    {
        size_t stride;
        size_t extraSize;
        uint32_t flags;
    };
    const Case cases[] = {
        {20, 8, kBatchNegateConstants | kBatchWriteColor},
        {20, 11, kBatchNegateConstants | kBatchWriteColor | kBatchWriteConstantNormal | kBatchMirrorY},
        {20, 8, kBatchNegateConstants | kBatchWriteColor | kBatchWriteConstantNormal | kBatchWriteConstantTangent | kBatchMirrorY},
        {20, 8, kBatchNegateConstants | kBatchWriteColor | kBatchWriteConstantNormal | kBatchWriteConstantTangent | kBatchMirrorX},
        {32, 0, 0},
        {32, 4, 0},
        {32, 20, 0},
        {32, 23, 0},
    };
    for (const Case& c : cases)
    {
        const uint8_t* base = reinterpret_cast<const uint8_t*>(source);
        std::vector<uint8_t> strided(3 * c.stride);
        std::vector<uint32_t> separate(3 * 5);
        for (int v = 0; v < 3; ++v)
        {
            std::memcpy(strided.data() + v * c.stride, base + v * sizeof(Source), c.stride);
            std::memcpy(&separate[size_t(v) * 5], source[v].extra, 20);
        }
        std::vector<uint32_t> fast(48, 0xFFFFFFFF), general(48, 0xFFFFFFFF);
        BatchTransformVertices(fast.data(), m, 3, strided.data(), c.stride, strided.data() + 12, c.stride, c.extraSize, c.flags, 0x55667788);
        BatchTransformVertices(general.data(), m, 3, strided.data(), c.stride, separate.data(), 20, c.extraSize, c.flags, 0x55667788);
        EXPECT_EQ(fast, general) << "stride " << c.stride << " extra " << c.extraSize << " flags " << c.flags;
    }
    // An empty batch writes nothing.
    std::vector<uint32_t> out(4, 0xFFFFFFFF);
    BatchTransformVertices(out.data(), m, 0, source, 20, &source[0].extra, 20, 8, kBatchNegateConstants | kBatchWriteColor, 1);
    EXPECT_EQ(out, std::vector<uint32_t>(4, 0xFFFFFFFF));
}

// Source normals and tangents take the kernel rows with normals (and tangents) when the extra data
// lies at the source stride; the general path, given the extra data apart, writes the same.
TEST(SpriteBatchTransformTest, SourceNormalsAndTangentsWriteWhatTheGeneralPathWrites)
{
    struct Source
    {
        float position[3];
        float normal[3];
        float tangent[4];
        uint32_t extra[2];
    };
    Source source[3];
    std::vector<uint32_t> separate(3 * 2);
    for (int v = 0; v < 3; ++v)
    {
        for (int i = 0; i < 3; ++i)
        {
            source[v].position[i] = float(v * 3 + i + 1);
            source[v].normal[i] = float(i == v);
            source[v].tangent[i] = float(i + v);
        }
        source[v].tangent[3] = v == 1 ? -1.0f : 1.0f;
        source[v].extra[0] = separate[size_t(v) * 2] = 0xA0u + uint32_t(v);
        source[v].extra[1] = separate[size_t(v) * 2 + 1] = 0xB0u + uint32_t(v);
    }
    Matrix4x4f m = RotationZ90();
    m.Get(0, 0) = 2, m.Get(2, 2) = 3, m.Get(0, 3) = 5, m.Get(1, 3) = -4, m.Get(2, 3) = 1;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(source);
    const struct
    {
        uint32_t flags;
        size_t extraOffset;
    } cases[] = {
        {kBatchWriteSourceNormal | kBatchSourceHasNormals, offsetof(Source, extra)},
        {kBatchWriteSourceNormal | kBatchSourceHasNormals | kBatchWriteSourceTangent, offsetof(Source, extra)},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> fast(48, 0xFFFFFFFF), general(48, 0xFFFFFFFF);
        BatchTransformVertices(fast.data(), m, 3, source, sizeof(Source), base + c.extraOffset, sizeof(Source), 8, c.flags, 0);
        BatchTransformVertices(general.data(), m, 3, source, sizeof(Source), separate.data(), 8, 8, c.flags, 0);
        EXPECT_EQ(fast, general) << "flags " << c.flags;
        // The first vertex's normal (1, 0, 0) goes through the matrix's first column.
        EXPECT_EQ(AsFloat(fast[3]), 2.0f);
        EXPECT_EQ(AsFloat(fast[4]), 1.0f);
    }
}
