// Base bodies of the transform operations: world, view and projection, the matrices derived from
// them, the device's projection conventions and the render-to-texture flip.
#include "engine/gfx/GfxDevice.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
void NegateRow(Matrix4x4f& m, int row)
{
    for (int column = 0; column < 4; ++column)
        m.Get(row, column) = -m.Get(row, column);
}
} // namespace

void GfxDevice::SetWorldMatrix(const Matrix4x4f& world)
{
    m_WorldViewDirty = true;
    m_WorldMatrix = world;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& world, int type)
{
    SetWorldMatrix(world);
    SetOddNegativeScale((type & 4) != 0);
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& view)
{
    m_WorldViewDirty = true;
    m_BuiltinParams.dirty = true;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    matrices[kShaderMatView] = view;
    Matrix4x4f::InvertAffine(view, matrices[kShaderMatInvView]);
    m_WorldMatrix.SetIdentity();
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
    m_MatrixChangeFlags |= 1;
    if (m_SinglePassStereoState.GetStereoFollowsMatrices())
    {
        SetStereoMatrix(0, 1, view);
        SetStereoMatrix(1, 1, view);
    }
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& projection)
{
    m_BuiltinParams.dirty = true;
    Matrix4x4f& device = m_BuiltinParams.matrices[kShaderMatProj];
    device = projection;
    GfxDevice* real = GetRealGfxDevice();
    (real != nullptr ? real : this)->CalculateDeviceProjection(device, GetGraphicsCaps().usesOpenGLTextureCoords, m_InvertProjection);
    m_ProjectionMatrix = projection;
    m_MatrixChangeFlags |= 2;
    if (m_SinglePassStereoState.GetStereoFollowsMatrices())
    {
        SetStereoMatrix(0, 0, projection);
        SetStereoMatrix(1, 0, projection);
    }
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_BuiltinParams.dirty = true;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
}

namespace
{
// Eye 2 (both) addresses eye 0; -1 for anything else.
int StereoEyeIndex(int eye)
{
    if (eye == 2)
        return 0;
    return eye == 0 || eye == 1 ? eye : -1;
}
} // namespace

// The stereo operations forward to the stereo state, which keeps the matrices and fills the
// "RederStereoGlobals" buffers through the back end.
void GfxDevice::UpdateStereoViewProjection(int eye)
{
    if (StereoEyeIndex(eye) >= 0)
        m_SinglePassStereoState.UpdateStereoViewProjection(eye);
}

void GfxDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    if (StereoEyeIndex(eye) < 0)
    {
        ErrorString("Invalid param to SetStereoMatrix()");
        return;
    }
    m_SinglePassStereoState.SetStereoMatrix(eye, kind, matrix);
}

void GfxDevice::GetStereoMatrix(int eye, int kind, Matrix4x4f* out)
{
    if (StereoEyeIndex(eye) < 0 || out == nullptr)
    {
        ErrorString("Trying to get an unsupported stereo matrix.");
        return;
    }
    *out = m_SinglePassStereoState.GetStereoMatrix(eye, kind);
}

void GfxDevice::SetStereoEyeRect(int eye, const Vector4f& value)
{
    const int index = StereoEyeIndex(eye);
    if (index >= 0)
        m_Stereo.eyeParams[index] = value;
}

void GfxDevice::SetStereoTextureScaleOffsets(const Vector4f* scaleOffsets)
{
    if (scaleOffsets == nullptr)
        return;
    m_Stereo.textureScaleOffsets[0] = scaleOffsets[0];
    m_Stereo.textureScaleOffsets[1] = scaleOffsets[1];
    m_SinglePassStereoState.SetStereoTextureScaleOffsets(m_Stereo.textureScaleOffsets);
}

void GfxDevice::SetStereoConstantBuffers(int, int, int, int)
{
}

void GfxDevice::SaveStereoMatrices()
{
    m_SinglePassStereoState.SaveStereoConstants();
}

void GfxDevice::RestoreStereoMatrices()
{
    m_SinglePassStereoState.RestoreStereoConstants();
}

void GfxDevice::SetStereoScissorRects(const RectInt* rects)
{
    if (rects == nullptr)
        return;
    const RectInt pair[2] = {rects[0], rects[1]};
    m_SinglePassStereoState.SetStereoScissorRects(pair);
}

void GfxDevice::SetStereoFollowsMatrices(bool follow)
{
    m_SinglePassStereoState.SetStereoFollowsMatrices(follow);
}

bool GfxDevice::GetStereoFollowsMatrices()
{
    return m_SinglePassStereoState.GetStereoFollowsMatrices();
}

void GfxDevice::SetSinglePassStereo(int mode)
{
    if (mode == m_SinglePassStereo)
        return;
    m_SinglePassStereo = mode;
    m_StateDirty = true;
    // The stereo support draws by its own copy of the mode (and tells the device when it changes it).
    if (m_SinglePassStereoState.GetSinglePassStereo() != mode)
        m_SinglePassStereoState.SetSinglePassStereo(mode);
}

// No XR display exists on this platform to hand the eye to; the eye is kept for the eye constants.
void GfxDevice::SetStereoActiveEye(int eye, int)
{
    m_StereoEye = eye;
}

void GfxDevice::SetStereoEyeMask(int mask)
{
    m_StereoEyeMask = mask;
    m_StateDirty = true;
    if (m_SinglePassStereoState.GetStereoTargetEyeMask() != mask)
        m_SinglePassStereoState.SetStereoTargetEyeMask(mask);
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        m_WorldViewMatrix = m_BuiltinParams.matrices[kShaderMatView] * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix()
{
    return m_WorldMatrix;
}

const Matrix4x4f& GfxDevice::GetViewMatrix()
{
    return m_BuiltinParams.matrices[kShaderMatView];
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix()
{
    return m_ProjectionMatrix;
}

const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix()
{
    return m_BuiltinParams.matrices[kShaderMatProj];
}

void GfxDevice::CalculateDeviceProjection(Matrix4x4f& m, bool openGLStyle, bool invertY)
{
    const bool reverseZ = GetGraphicsCaps().usesReverseZ;
    if (openGLStyle)
    {
        // Clip depth stays -1..1; only reverse z flips it.
        if (reverseZ)
            NegateRow(m, 2);
        return;
    }
    if (invertY)
        NegateRow(m, 1);
    const float scale = reverseZ ? -0.5f : 0.5f;
    for (int i = 2; i < 16; i += 4)
        m[i] = scale * m[i] + 0.5f * m[i + 1];
}

void GfxDevice::SaveDeviceState(GfxDeviceState& out)
{
    out.builtins = m_BuiltinParams;
    out.worldMatrix = m_WorldMatrix;
    out.projectionMatrix = m_ProjectionMatrix;
    out.worldViewMatrix = m_WorldViewMatrix;
    out.worldViewDirty = m_WorldViewDirty;
    out.insideFrame = m_InsideFrame;
    out.activeCubemapFace = m_ActiveCubemapFace;
    out.activeMipLevel = m_ActiveMipLevel;
    out.activeDepthSlice = m_ActiveDepthSlice;
    out.stereoEye = m_StereoEye;
    out.singlePassStereo = m_SinglePassStereo;
    out.stereoEyeMask = m_StereoEyeMask;
    out.invertProjection = m_InvertProjection;
    out.userBackfaceMode = m_UserBackfaceMode;
    out.forcedCullMode = m_ForcedCullMode;
    out.globalDepthBias = m_GlobalDepthBias;
    out.globalSlopeDepthBias = m_GlobalSlopeDepthBias;
    out.stateDirty = m_StateDirty;
}

void GfxDevice::RestoreDeviceState(const GfxDeviceState& state)
{
    m_BuiltinParams = state.builtins;
    m_WorldMatrix = state.worldMatrix;
    m_ProjectionMatrix = state.projectionMatrix;
    m_WorldViewMatrix = state.worldViewMatrix;
    m_WorldViewDirty = state.worldViewDirty;
    m_InsideFrame = state.insideFrame;
    m_ActiveCubemapFace = state.activeCubemapFace;
    m_ActiveMipLevel = state.activeMipLevel;
    m_ActiveDepthSlice = state.activeDepthSlice;
    m_StereoEye = state.stereoEye;
    m_SinglePassStereo = state.singlePassStereo;
    m_StereoEyeMask = state.stereoEyeMask;
    m_InvertProjection = state.invertProjection;
    m_UserBackfaceMode = state.userBackfaceMode;
    m_ForcedCullMode = state.forcedCullMode;
    m_GlobalDepthBias = state.globalDepthBias;
    m_GlobalSlopeDepthBias = state.globalSlopeDepthBias;
    m_StateDirty = state.stateDirty;
}

void GfxDevice::CopyStateFrom(GfxDevice& other)
{
    GfxDeviceState state;
    other.SaveDeviceState(state);
    RestoreDeviceState(state);
}

void GfxDevice::SetInvertProjection(bool invert)
{
    if (invert == m_InvertProjection)
        return;
    m_InvertProjection = invert;
    m_StateDirty = true;
    m_BuiltinParams.vectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    NegateRow(matrices[kShaderMatProj], 1);
    m_MatrixChangeFlags |= 2;
    m_BuiltinParams.dirty = true;
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
}
