#include "game/characters/ropes/StripMesh.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngine::BoneWeight;
using RederEngine::Color;
using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace StripMesh
{
namespace
{
// Triangle indices of segment i: its own quad, then the join to segment i + 1.
void WriteSegmentTriangles(System::Array<int32_t>& triangles, int32_t i, bool joinsNext)
{
    const int32_t v = 4 * i, at = 12 * i;
    const int32_t quad[6] = {v, v + 3, v + 1, v, v + 2, v + 3};
    for (int32_t j = 0; j < 6; ++j)
        triangles[at + j] = quad[j];
    if (!joinsNext)
        return;
    const int32_t join[6] = {v + 2, v + 5, v + 3, v + 2, v + 4, v + 5};
    for (int32_t j = 0; j < 6; ++j)
        triangles[at + 6 + j] = join[j];
}

BoneWeight TwoBones(int32_t own, int32_t other)
{
    BoneWeight weight{};
    weight.m_Weight0 = 0.8f;
    weight.m_Weight1 = 0.2f;
    weight.m_BoneIndex0 = own;
    weight.m_BoneIndex1 = other;
    return weight;
}
} // namespace

float BuildStripMesh(Ref<RederEngine::SkinnedMeshRenderer> renderer, int32_t n, Ref<SegmentLength> lengthOf, bool vertexColors, float w, float T, float c,
                     float h, Vector3 side, float t0, float k, float vs, Color colour)
{
    Ref<RederEngine::Mesh> mesh = renderer->get_sharedMesh();
    if (RederEngine::Object::OperatorBool(mesh))
        mesh->Clear();
    else
        mesh = New<RederEngine::Mesh>();

    auto vertices = System::Array<Vector3>::New(4 * n);
    auto uvs = System::Array<Vector2>::New(4 * n);
    auto normals = System::Array<Vector3>::New(4 * n);
    auto triangles = System::Array<int32_t>::New(12 * n);
    auto bindPoses = System::Array<Matrix4x4>::New(n);
    auto weights = System::Array<BoneWeight>::New(4 * n);

    const float D = c * k * 0.25f / T;
    const float du = w * 0.5f / T;
    const float a0 = (t0 - 0.5f) * w, a1 = (t0 + 0.5f) * w;
    float runningV = vs + D;
    float y = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        Matrix4x4 pose = Matrix4x4::get_identity();
        pose.e13 = -y;
        (*bindPoses)[i] = pose;
        const bool joinsNext = i + 1 < n;
        WriteSegmentTriangles(*triangles, i, joinsNext);
        const int32_t next = joinsNext ? i + 1 : n - 1;
        const int32_t previous = i > 0 ? i - 1 : 0;
        const float s = lengthOf->Invoke(i);

        const int32_t v = 4 * i;
        const float low = y + 0.25f * s, high = y + 0.75f * s;
        (*vertices)[v] = {side.x * a0, low, side.z * a0};
        (*vertices)[v + 1] = {side.x * a1, low, side.z * a1};
        (*vertices)[v + 2] = {side.x * a0, high, side.z * a0};
        (*vertices)[v + 3] = {side.x * a1, high, side.z * a1};

        const float F = runningV, dv = s * k * 0.5f / T;
        (*uvs)[v] = {h - du, F};
        (*uvs)[v + 1] = {h + du, F};
        (*uvs)[v + 2] = {h - du, F + dv};
        (*uvs)[v + 3] = {h + du, F + dv};
        runningV = F + 2.0f * dv;

        for (int32_t j = 0; j < 4; ++j)
            (*normals)[v + j] = {0.0f, 0.0f, -1.0f};
        (*weights)[v] = (*weights)[v + 1] = TwoBones(i, previous);
        (*weights)[v + 2] = (*weights)[v + 3] = TwoBones(i, next);
        y += s;
    }
    if (n > 0)
    {
        // Stretch the band to the chain's ends.
        for (int32_t j : {0, 1})
        {
            (*vertices)[j].y = 0.0f;
            (*uvs)[j].y -= D;
        }
        for (int32_t j : {4 * n - 2, 4 * n - 1})
        {
            (*vertices)[j].y = y;
            (*uvs)[j].y += D;
        }
    }

    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_normals(normals);
    mesh->set_uv(uvs);
    mesh->set_bindposes(bindPoses);
    mesh->set_boneWeights(weights);
    if (vertexColors)
        SetMeshColors(mesh, colour);
    renderer->set_sharedMesh(mesh);
    return y;
}

float BuildUniformStripMesh(Ref<RederEngine::SkinnedMeshRenderer> renderer, int32_t n, bool vertexColors, float w, float T, float c, float s, float h,
                            Vector3 side, float t0, float k, float vs, Color colour)
{
    return BuildStripMesh(renderer, n, SegmentLength::FromLambda([s](int32_t) { return s; }), vertexColors, w, T, c, h, side, t0, k, vs, colour);
}

float BuildStripMeshOverBones(Ref<RederEngine::SkinnedMeshRenderer> renderer, bool vertexColors, float w, float Lt, float T, float u0, float topInset,
                              Color colour)
{
    const int32_t n = renderer->get_bones()->get_Length();
    const float s = Lt / static_cast<float>(n);
    return BuildUniformStripMesh(renderer, n, vertexColors, w, T, s, s, u0 + w * 0.5f / T, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 1.0f - topInset - Lt / T, colour);
}

void SetMeshColors(Ref<RederEngine::Mesh> mesh, Color colour)
{
    const int32_t count = mesh->get_vertexCount();
    auto colours = System::Array<Color>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*colours)[i] = colour;
    mesh->set_colors(colours);
}
} // namespace StripMesh
