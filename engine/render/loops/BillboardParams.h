// The per-camera vectors billboard shaders orient their quads with ("reder_BillboardNormal",
// "reder_BillboardTangent", "reder_BillboardCameraParams") and the keyword that makes them face the
// camera position. Shadow rendering sets them for a light's view inside a scope that puts the
// camera's values back.
#pragma once
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/shaders/ShaderKeywords.h"

inline constexpr int kBuiltinVectorBillboardNormal = 108;
inline constexpr int kBuiltinVectorBillboardTangent = 109;
inline constexpr int kBuiltinVectorBillboardCameraParams = 110;

ShaderKeyword GetBillboardFaceCameraPositionKeyword();
void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition, const Matrix4x4f& matrix,
                              const Vector3f& cameraPosition);

class BillboardParamsScope
{
public:
    BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
    ~BillboardParamsScope();
    BillboardParamsScope(const BillboardParamsScope&) = delete;
    BillboardParamsScope& operator=(const BillboardParamsScope&) = delete;

    void Setup(bool faceCameraPosition, const Matrix4x4f& matrix, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Builtins;
    Vector4f m_Saved[3];
    bool m_SavedKeyword;
    bool m_Changed = false;
};
