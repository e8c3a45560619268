#include "engine/core/kernels/SkinningKernels.h"
#include "engine/core/kernels/MatrixColumns.h"

using namespace simd4;

namespace
{
MatrixColumns Blend(const Matrix4x4f* bones, const int32_t* index)
{
    return LoadColumns(bones[*index]);
}

MatrixColumns Blend(const Matrix4x4f* bones, const BoneWeights2* w)
{
    const MatrixColumns a = LoadColumns(bones[w->boneIndex[0]]);
    const MatrixColumns b = LoadColumns(bones[w->boneIndex[1]]);
    const Float4 wa = Splat(w->weight[0]), wb = Splat(w->weight[1]);
    return {a.c0 * wa + b.c0 * wb, a.c1 * wa + b.c1 * wb, a.c2 * wa + b.c2 * wb, a.c3 * wa + b.c3 * wb};
}

MatrixColumns Blend(const Matrix4x4f* bones, const BoneWeights4* w)
{
    MatrixColumns r = LoadColumns(bones[w->boneIndex[0]]);
    const Float4 w0 = Splat(w->weight[0]);
    r = {r.c0 * w0, r.c1 * w0, r.c2 * w0, r.c3 * w0};
    for (int k = 1; k < 4; ++k)
    {
        const MatrixColumns m = LoadColumns(bones[w->boneIndex[k]]);
        const Float4 wk = Splat(w->weight[k]);
        r = {r.c0 + m.c0 * wk, r.c1 + m.c1 * wk, r.c2 + m.c2 * wk, r.c3 + m.c3 * wk};
    }
    return r;
}

// kFloats: 3 (P), 6 (PN) or 10 (PNT). Before the last vertex the 16-byte stores run into the
// next field or vertex, which is written afterwards; the last vertex is written exactly.
template<int kFloats, bool kLast, class Influence>
void SkinOne(const Matrix4x4f* bones, const float* src, const Influence* influence, float* dst)
{
    const MatrixColumns m = Blend(bones, influence);
    const Float4 position = TransformDirection(m, src) + m.c3;
    if (kFloats == 3 && kLast)
        Store3(dst, position);
    else
        Store4(dst, position);
    if constexpr (kFloats >= 6)
    {
        const Float4 normal = TransformDirection(m, src + 3);
        if (kFloats == 6 && kLast)
            Store3(dst + 3, normal);
        else
            Store4(dst + 3, normal);
    }
    if constexpr (kFloats == 10)
    {
        Store4(dst + 6, TransformDirection(m, src + 6));
        dst[9] = src[9];
    }
}

template<int kFloats, class Influence>
void Skin(const Matrix4x4f* bones, const void* begin, const void* end, const Influence* influence, void* destination)
{
    const float* src = static_cast<const float*>(begin);
    const float* last = static_cast<const float*>(end) - kFloats;
    float* dst = static_cast<float*>(destination);
    for (; src != last; src += kFloats, dst += kFloats, ++influence)
        SkinOne<kFloats, false>(bones, src, influence, dst);
    SkinOne<kFloats, true>(bones, src, influence, dst);
}
}

void SkinVertices1Bone(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination)
{
    Skin<3>(bones, begin, end, boneIndices, destination);
}
void SkinVertices1BoneNormals(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination)
{
    Skin<6>(bones, begin, end, boneIndices, destination);
}
void SkinVertices1BoneNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination)
{
    Skin<10>(bones, begin, end, boneIndices, destination);
}
void SkinVertices2Bones(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination)
{
    Skin<3>(bones, begin, end, weights, destination);
}
void SkinVertices2BonesNormals(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination)
{
    Skin<6>(bones, begin, end, weights, destination);
}
void SkinVertices2BonesNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination)
{
    Skin<10>(bones, begin, end, weights, destination);
}
void SkinVertices4Bones(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination)
{
    Skin<3>(bones, begin, end, weights, destination);
}
void SkinVertices4BonesNormals(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination)
{
    Skin<6>(bones, begin, end, weights, destination);
}
void SkinVertices4BonesNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination)
{
    Skin<10>(bones, begin, end, weights, destination);
}
