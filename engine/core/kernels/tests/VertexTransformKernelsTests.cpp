#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/kernels/VertexTransformKernels.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
constexpr uint8_t kCanaryByte = 0xCD;

Matrix4x4f SampleMatrix()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i % 5) - 1.5f;
    return m;
}

// Every table entry: packed output of the row's fields plus the column's extra bytes, read
// from the source stride, and nothing written past the last vertex.
TEST(StridedTransformKernels, EveryEntryWritesPackedFieldsAndExtraBytes)
{
    const Matrix4x4f m = SampleMatrix();
    const size_t stride = 44; // room for PNT and more, so only the needed bytes are read
    const int count = 3;
    std::vector<float> src(stride / 4 * count);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = float(int(i % 9) - 4) * 0.5f;
    std::vector<uint8_t> extra(stride * count);
    for (size_t i = 0; i < extra.size(); ++i)
        extra[i] = uint8_t(i * 7 + 1);

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < kStridedTransformColumns; ++column)
        {
            const size_t fields = row == 0 ? 12 : row == 1 ? 24 : 40;
            const size_t outSize = fields + 4 * size_t(column);
            std::vector<uint8_t> out(outSize * count + 16, kCanaryByte);
            StridedTransformKernels[row * 6 + column](src.data(), reinterpret_cast<const char*>(src.data()) + stride * count, extra.data(), &m,
                                                      out.data(), stride);
            for (int v = 0; v < count; ++v)
            {
                const float* s = &src[v * stride / 4];
                float o[10];
                std::memcpy(o, &out[v * outSize], fields);
                const Vector3f p = m.MultiplyPoint3({s[0], s[1], s[2]});
                EXPECT_TRUE(CompareApproximately(Vector3f(o[0], o[1], o[2]), p, 1e-5f)) << row << "/" << column << " vertex " << v;
                if (row >= 1)
                {
                    EXPECT_TRUE(CompareApproximately(Vector3f(o[3], o[4], o[5]), m.MultiplyVector3({s[3], s[4], s[5]}), 1e-5f));
                }
                if (row == 2)
                {
                    EXPECT_TRUE(CompareApproximately(Vector3f(o[6], o[7], o[8]), m.MultiplyVector3({s[6], s[7], s[8]}), 1e-5f));
                    EXPECT_EQ(o[9], s[9]);
                }
                EXPECT_EQ(std::memcmp(&out[v * outSize + fields], &extra[v * stride], 4 * size_t(column)), 0) << row << "/" << column;
            }
            for (size_t i = outSize * count; i < out.size(); ++i)
                ASSERT_EQ(out[i], kCanaryByte) << row << "/" << column;
        }
}

TEST(StridedTransformKernels, PositionsOnlyReadTheFirstTwelveBytesOfEachVertex)
{
    Matrix4x4f m;
    m.SetTranslate({10, 20, 30});
    float src[20] = {};
    src[0] = 1, src[1] = 2, src[2] = 3;
    src[10] = 4, src[11] = 5, src[12] = 6;
    for (int i : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19})
        src[i] = std::nanf("");
    float out[6];
    StridedTransformKernels[0](src, src + 20, nullptr, &m, out, 40);
    const float expected[6] = {11, 22, 33, 14, 25, 36};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]);
}

struct SpriteVertex
{
    float x, y, z, u, v;
};

TEST(SpriteKernels, NormalsFollowMinusZAndTangentsTheXAxis)
{
    Matrix4x4f m;
    m.SetScale({2, 3, 5});
    m.SetPosition({1, 1, 1});
    const SpriteVertex src[2] = {{1, 1, 0, 0.25f, 0.75f}, {-1, 2, 0, 1, 0}};
    const uint32_t color = 0x80FF4020;
    for (int kind = 0; kind < 3; ++kind)
    {
        const size_t floats = kind == 0 ? 3 : kind == 1 ? 6 : 10;
        const size_t size = 4 * floats + 12;
        std::vector<uint8_t> out(size * 2 + 8, kCanaryByte);
        auto* kernel = kind == 0 ? &TransformSpriteVertices : kind == 1 ? &TransformSpriteVerticesNormals : &TransformSpriteVerticesNormalsTangents;
        kernel(src, src + 2, &m, out.data(), color);
        for (int v = 0; v < 2; ++v)
        {
            float f[13];
            std::memcpy(f, &out[v * size], size);
            EXPECT_EQ(Vector3f(f[0], f[1], f[2]), m.MultiplyPoint3({src[v].x, src[v].y, src[v].z}));
            if (kind >= 1)
            {
                EXPECT_EQ(Vector3f(f[3], f[4], f[5]), Vector3f(0, 0, -5)); // length = the Z scale
            }
            if (kind == 2)
            {
                EXPECT_EQ(Vector3f(f[6], f[7], f[8]), Vector3f(2, 0, 0));
                EXPECT_EQ(f[9], -1.0f);
            }
            uint32_t c;
            std::memcpy(&c, &f[floats], 4);
            EXPECT_EQ(c, color);
            EXPECT_EQ(f[floats + 1], src[v].u);
            EXPECT_EQ(f[floats + 2], src[v].v);
        }
        for (size_t i = size * 2; i < out.size(); ++i)
            EXPECT_EQ(out[i], kCanaryByte) << kind;
    }
}
}
