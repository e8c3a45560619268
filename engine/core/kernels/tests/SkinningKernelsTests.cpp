#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/kernels/SkinningKernels.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
// Small integers keep every product and sum exact, whatever the order.
Matrix4x4f Bone(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float((int(seed) * 7 + i * 3) % 5 - 2);
    return m;
}

void Reference(const Matrix4x4f& m, const float* src, int floats, float* dst)
{
    const Vector3f p = m.MultiplyPoint3({src[0], src[1], src[2]});
    dst[0] = p.x, dst[1] = p.y, dst[2] = p.z;
    for (int v = 3; v + 3 <= floats; v += 3 + (v == 6 ? 1 : 0))
    {
        const Vector3f d = m.MultiplyVector3({src[v], src[v + 1], src[v + 2]});
        dst[v] = d.x, dst[v + 1] = d.y, dst[v + 2] = d.z;
    }
    if (floats == 10)
        dst[9] = src[9];
}

Matrix4x4f Blend(const Matrix4x4f& a, float wa, const Matrix4x4f& b, float wb)
{
    Matrix4x4f r;
    for (int i = 0; i < 16; ++i)
        r.m_Data[i] = a.m_Data[i] * wa + b.m_Data[i] * wb;
    return r;
}

constexpr float kCanary = -12345.0f;

struct KernelCase
{
    const char* name;
    int floats;
    int bones;
    void (*run)(const Matrix4x4f*, const void*, const void*, const void*, void*);
};

template<class W, void (*F)(const Matrix4x4f*, const void*, const void*, const W*, void*)>
void Call(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d)
{
    F(bones, b, e, static_cast<const W*>(w), d);
}

const KernelCase kKernels[] = {
    {"1", 3, 1, &Call<int32_t, SkinVertices1Bone>},
    {"1N", 6, 1, &Call<int32_t, SkinVertices1BoneNormals>},
    {"1NT", 10, 1, &Call<int32_t, SkinVertices1BoneNormalsTangents>},
    {"2", 3, 2, &Call<BoneWeights2, SkinVertices2Bones>},
    {"2N", 6, 2, &Call<BoneWeights2, SkinVertices2BonesNormals>},
    {"2NT", 10, 2, &Call<BoneWeights2, SkinVertices2BonesNormalsTangents>},
    {"4", 3, 4, &Call<BoneWeights4, SkinVertices4Bones>},
    {"4N", 6, 4, &Call<BoneWeights4, SkinVertices4BonesNormals>},
    {"4NT", 10, 4, &Call<BoneWeights4, SkinVertices4BonesNormalsTangents>},
};

// Every kernel matches the blended-matrix reference and writes nothing past its last vertex,
// for a single vertex and for a longer batch.
TEST(SkinningKernels, EveryKernelSkinsLikeTheBlendedMatrixAndStopsAtTheEnd)
{
    const Matrix4x4f bones[3] = {Bone(1), Bone(2), Bone(3)};
    for (const KernelCase& k : kKernels)
        for (int count : {1, 5})
        {
            std::vector<float> src(size_t(count * k.floats));
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = float(int(i % 7) - 3);
            std::vector<int32_t> indices;
            std::vector<BoneWeights2> w2;
            std::vector<BoneWeights4> w4;
            std::vector<Matrix4x4f> blended;
            for (int v = 0; v < count; ++v)
            {
                indices.push_back(v % 3);
                w2.push_back({{0.5f, 0.25f}, {v % 3, (v + 1) % 3}});
                w4.push_back({{0.5f, 0.25f, 0.125f, 2.0f}, {v % 3, (v + 1) % 3, (v + 2) % 3, v % 3}});
                if (k.bones == 1)
                    blended.push_back(bones[v % 3]);
                else if (k.bones == 2)
                    blended.push_back(Blend(bones[v % 3], 0.5f, bones[(v + 1) % 3], 0.25f));
                else
                    blended.push_back(Blend(Blend(Blend(bones[v % 3], 0.5f, bones[(v + 1) % 3], 0.25f), 1.0f, bones[(v + 2) % 3], 0.125f), 1.0f,
                                            bones[v % 3], 2.0f));
            }
            const void* influences = k.bones == 1 ? static_cast<const void*>(indices.data())
                                   : k.bones == 2 ? static_cast<const void*>(w2.data())
                                                  : static_cast<const void*>(w4.data());
            std::vector<float> out(src.size() + 4, kCanary);
            k.run(bones, src.data(), src.data() + src.size(), influences, out.data());

            for (int v = 0; v < count; ++v)
            {
                float expected[10];
                Reference(blended[size_t(v)], &src[size_t(v * k.floats)], k.floats, expected);
                for (int f = 0; f < k.floats; ++f)
                    EXPECT_EQ(out[size_t(v * k.floats + f)], expected[f]) << k.name << " vertex " << v << " float " << f;
            }
            for (size_t i = src.size(); i < out.size(); ++i)
                EXPECT_EQ(out[i], kCanary) << k.name << " count " << count;
        }
}

TEST(SkinningKernels, WeightsAreNotRenormalised)
{
    Matrix4x4f bone;
    bone.SetTranslate({4, 8, 12});
    const BoneWeights2 w = {{0.5f, 0.25f}, {0, 0}};
    const float src[3] = {1, 2, 3};
    float out[3];
    SkinVertices2Bones(&bone, src, src + 3, &w, out);
    EXPECT_EQ(out[0], 0.75f * (1 + 4));
    EXPECT_EQ(out[1], 0.75f * (2 + 8));
    EXPECT_EQ(out[2], 0.75f * (3 + 12));
}

TEST(SkinningKernels, ScaleLengthensDirectionsAndKeepsTangentW)
{
    Matrix4x4f bone;
    bone.SetScale({2, 2, 2});
    const int32_t index = 0;
    const float src[10] = {0, 0, 0, 0, 1, 0, 1, 0, 0, -1};
    float out[10];
    SkinVertices1BoneNormalsTangents(&bone, src, src + 10, &index, out);
    EXPECT_EQ(Vector3f(out[3], out[4], out[5]), Vector3f(0, 2, 0));
    EXPECT_EQ(Vector3f(out[6], out[7], out[8]), Vector3f(2, 0, 0));
    EXPECT_EQ(out[9], -1.0f);
}
}
