#include "engine/render/loops/BillboardParams.h"
#include <cmath>

namespace
{
Vector3f Normalized(const Vector3f& v)
{
    float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Row r of the matrix, first three elements.
Vector3f MatrixRow(const Matrix4x4f& m, int r)
{
    return Vector3f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2));
}
} // namespace

ShaderKeyword GetBillboardFaceCameraPositionKeyword()
{
    static const ShaderKeyword s_Keyword = CreateShaderKeyword("BILLBOARD_FACE_CAMERA_POS", kShaderKeywordModule);
    return s_Keyword;
}

void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition, const Matrix4x4f& matrix,
                              const Vector3f& cameraPosition)
{
    ShaderKeyword keyword = GetBillboardFaceCameraPositionKeyword();
    if (faceCameraPosition)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    Vector3f forward = MatrixRow(matrix, 2);
    // cross(forward, up) with up = (0, 1, 0); a camera looking along y has none.
    Vector3f tangent(-forward.z, 0.0f, forward.x);
    if (Dot(tangent, tangent) <= 0.000001f)
        tangent = MatrixRow(matrix, 0);
    else
        tangent = Normalized(tangent);
    Vector3f normal = Normalized(Vector3f(tangent.z, 0.0f, -tangent.x));
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += 6.2831855f;
    builtins.vectors[kBuiltinVectorBillboardTangent] = Vector4f(tangent, 0.0f);
    builtins.vectors[kBuiltinVectorBillboardNormal] = Vector4f(normal, 0.0f);
    builtins.vectors[kBuiltinVectorBillboardCameraParams] = Vector4f(cameraPosition, angle);
    builtins.dirty = true;
}

BillboardParamsScope::BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins), m_SavedKeyword(keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword()))
{
    for (int i = 0; i < 3; ++i)
        m_Saved[i] = builtins.vectors[kBuiltinVectorBillboardNormal + i];
}

BillboardParamsScope::~BillboardParamsScope()
{
    if (!m_Changed)
        return;
    if (m_SavedKeyword)
        m_Keywords.Enable(GetBillboardFaceCameraPositionKeyword());
    else
        m_Keywords.Disable(GetBillboardFaceCameraPositionKeyword());
    for (int i = 0; i < 3; ++i)
        m_Builtins.vectors[kBuiltinVectorBillboardNormal + i] = m_Saved[i];
    m_Builtins.dirty = true;
}

void BillboardParamsScope::Setup(bool faceCameraPosition, const Matrix4x4f& matrix, const Vector3f& cameraPosition)
{
    SetBillboardShaderParams(m_Keywords, m_Builtins, faceCameraPosition, matrix, cameraPosition);
    m_Changed = true;
}
