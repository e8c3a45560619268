#include "engine/gfx/SinglePassStereoState.h"
#include <cstddef>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/plugins/PluginHooks.h"

namespace
{
constexpr int kStereoLeftRightBlock = 1;
constexpr int kStereoSingleViewBlock = 0;
constexpr int kStereoEyeIndexBuffer = 2;
constexpr int32_t kPluginQueryStereoDrawsBothEyes = 8;

int StereoEyeSlot(int eye)
{
    return eye == 1 ? 1 : 0;
}

int StereoMatrixOffset(size_t fieldOffset, int eye)
{
    return int(fieldOffset) + 64 * eye;
}
}

DefaultGfxDeviceImpl& DefaultGfxDeviceImpl::Get()
{
    static DefaultGfxDeviceImpl s_Impl;
    return s_Impl;
}

SinglePassStereoState::SinglePassStereoState(GfxDevice* device) : m_Impl(&DefaultGfxDeviceImpl::Get()), m_Device(device)
{
}

void SinglePassStereoState::Init(ISinglePassStereoImpl* impl, GfxDevice* device)
{
    if (impl != nullptr)
        m_Impl = impl;
    m_Device = device;
    for (int eye = 0; eye < 2; ++eye)
        m_Blocks[kStereoSingleViewBlock].scaleOffset[eye] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // Each eye draws into one half of a double-wide target.
    m_Blocks[kStereoLeftRightBlock].scaleOffset[0] = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    m_Blocks[kStereoLeftRightBlock].scaleOffset[1] = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    m_Impl->SetupConstantBuffer(kStereoSingleViewBlock, kStereoSingleViewBlock, sizeof(StereoGlobalsBlock), &m_Blocks[kStereoSingleViewBlock]);
    m_Impl->SetupConstantBuffer(kStereoLeftRightBlock, kStereoLeftRightBlock, sizeof(StereoGlobalsBlock), &m_Blocks[kStereoLeftRightBlock]);
    if (m_Device != nullptr)
        m_Device->SetStereoConstantBuffers(kStereoSingleViewBlock, kStereoLeftRightBlock, kStereoLeftRightBlock, int(sizeof(StereoGlobalsBlock)));
    if (m_Impl->takesEyeIndexArray)
    {
        const Vector4f eyeIndices[2] = {Vector4f(0, 0, 0, 0), Vector4f(1, 0, 0, 0)};
        m_Impl->SetupConstantBuffer(kStereoEyeIndexBuffer, kStereoEyeIndexBuffer, sizeof(eyeIndices), eyeIndices);
    }
    else
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            const Vector4f index(float(eye), 0, 0, 0);
            m_Impl->SetupConstantBuffer(kStereoEyeIndexBuffer + eye, kStereoEyeIndexBuffer + eye, sizeof(index), &index);
        }
    }
}

Matrix4x4f SinglePassStereoState::DeviceProjection(const Matrix4x4f& projection) const
{
    Matrix4x4f result = projection;
    if (m_Device != nullptr)
        m_Device->CalculateDeviceProjection(result, GetGraphicsCaps().usesOpenGLTextureCoords, m_Device->GetInvertProjection());
    return result;
}

void SinglePassStereoState::UploadMatrix(int block, int offset, const Matrix4x4f& matrix)
{
    m_Impl->SetMatrix(block, offset, &matrix);
}

void SinglePassStereoState::UploadVector(int block, int offset, const Vector4f& vector)
{
    m_Impl->SetVector(block, offset, &vector);
}

void SinglePassStereoState::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    const int slot = StereoEyeSlot(eye);
    EyeMatrices& device = m_Eyes[slot];
    switch (kind)
    {
    case kStereoProjection:
        device.projection = matrix;
        device.deviceProjection = DeviceProjection(matrix);
        break;
    case kStereoView:
        device.view = matrix;
        device.viewProjection = device.deviceProjection * device.view;
        break;
    case kStereoWorldToCamera: device.worldToCamera = matrix; break;
    case kStereoCameraToWorld: device.cameraToWorld = matrix; break;
    case kStereoCameraProjection: device.cameraProjection = matrix; break;
    case kStereoCameraInverseProjection: device.cameraInverseProjection = matrix; break;
    default: ErrorString("Trying to set an unsupported stereo matrix."); break;
    }
    // Following the ordinary matrices: a view or projection for "both eyes" reaches each eye.
    if (eye == 2 && m_FollowMatrices && (kind == kStereoView || kind == kStereoProjection))
    {
        for (EyeMatrices& each : m_Eyes)
        {
            if (kind == kStereoView)
                each.view = matrix;
            else
            {
                each.projection = matrix;
                each.deviceProjection = device.deviceProjection;
            }
            each.viewProjection = each.deviceProjection * each.view;
        }
    }

    const int block = eye == 2 ? kStereoSingleViewBlock : kStereoLeftRightBlock;
    StereoGlobalsBlock& globals = m_Blocks[block];
    switch (kind)
    {
    case kStereoProjection:
        globals.projection[slot] = DeviceProjection(matrix);
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, projection), slot), globals.projection[slot]);
        break;
    case kStereoView:
        globals.view[slot] = matrix;
        Matrix4x4f::InvertAffine(matrix, globals.inverseView[slot]);
        globals.viewProjection[slot] = globals.projection[slot] * globals.view[slot];
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, view), slot), globals.view[slot]);
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, inverseView), slot), globals.inverseView[slot]);
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, viewProjection), slot), globals.viewProjection[slot]);
        break;
    case kStereoWorldToCamera:
        globals.worldToCamera[slot] = matrix;
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, worldToCamera), slot), matrix);
        break;
    case kStereoCameraProjection:
        globals.cameraProjection[slot] = matrix;
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, cameraProjection), slot), matrix);
        break;
    case kStereoCameraInverseProjection:
        globals.cameraInverseProjection[slot] = matrix;
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, cameraInverseProjection), slot), matrix);
        break;
    case kStereoCameraToWorld:
    {
        globals.cameraToWorld[slot] = matrix;
        const Vector3f position = matrix.GetPosition();
        globals.cameraPosition[slot] = Vector4f(position.x, position.y, position.z, 1.0f);
        UploadMatrix(block, StereoMatrixOffset(offsetof(StereoGlobalsBlock, cameraToWorld), slot), matrix);
        UploadVector(block, int(offsetof(StereoGlobalsBlock, cameraPosition)) + 16 * slot, globals.cameraPosition[slot]);
        break;
    }
    default: ErrorString("Invalid param to SetStereoMatrix()"); break;
    }
}

Matrix4x4f SinglePassStereoState::GetStereoMatrix(int eye, int kind) const
{
    const EyeMatrices& device = m_Eyes[StereoEyeSlot(eye)];
    switch (kind)
    {
    case kStereoProjection: return device.deviceProjection;
    case kStereoView: return device.view;
    case kStereoViewProjection: return device.viewProjection;
    case kStereoWorldToCamera: return device.worldToCamera;
    case kStereoCameraToWorld: return device.cameraToWorld;
    case kStereoCameraProjection: return device.cameraProjection;
    case kStereoCameraInverseProjection: return device.cameraInverseProjection;
    default: ErrorString("Trying to get an unsupported stereo matrix."); return Matrix4x4f();
    }
}

void SinglePassStereoState::UpdateStereoViewProjection(int eye, bool deviceCopyOnly)
{
    const int slot = StereoEyeSlot(eye);
    m_Eyes[slot].viewProjection = m_Eyes[slot].deviceProjection * m_Eyes[slot].view;
    if (deviceCopyOnly)
        return;
    StereoGlobalsBlock& globals = m_Blocks[kStereoLeftRightBlock];
    globals.viewProjection[slot] = globals.projection[slot] * globals.view[slot];
    UploadMatrix(kStereoLeftRightBlock, StereoMatrixOffset(offsetof(StereoGlobalsBlock, viewProjection), slot), globals.viewProjection[slot]);
}

void SinglePassStereoState::SetStereoViewport(int eye, const RectInt& rect)
{
    const int slot = StereoEyeSlot(eye);
    m_Viewports[slot] = rect;
    if (m_Mode == 1 && slot == m_CurrentEye)
        m_Impl->SetViewport(rect);
}

void SinglePassStereoState::SetStereoTextureScaleOffsets(const Vector4f (&scaleOffsets)[2])
{
    StereoGlobalsBlock& globals = m_Blocks[kStereoLeftRightBlock];
    for (int eye = 0; eye < 2; ++eye)
    {
        globals.scaleOffset[eye] = scaleOffsets[eye];
        UploadVector(kStereoLeftRightBlock, int(offsetof(StereoGlobalsBlock, scaleOffset)) + 16 * eye, scaleOffsets[eye]);
    }
}

void SinglePassStereoState::SetStereoScissorRects(const RectInt (&rects)[2])
{
    m_Impl->InvalidateState();
    m_ScissorOn = true;
    m_Scissors[0] = rects[0];
    m_Scissors[1] = rects[1];
    if (m_CurrentEye < 2)
        m_Impl->SetScissorRect(m_Scissors[m_CurrentEye]);
}

void SinglePassStereoState::SetStereoTargetEyeMask(int mask)
{
    m_EyeMask = mask;
    if (m_Device != nullptr)
        m_Device->SetStereoEyeMask(mask);
}

void SinglePassStereoState::SaveStereoConstants()
{
    m_SavedBlock = m_Blocks[kStereoLeftRightBlock];
    m_ConstantsSaved = true;
}

void SinglePassStereoState::RestoreStereoConstants()
{
    m_Blocks[kStereoLeftRightBlock] = m_SavedBlock;
    m_Impl->SetMatrixBlock(kStereoLeftRightBlock, &m_Blocks[kStereoLeftRightBlock]);
    m_ConstantsSaved = false;
}

void SinglePassStereoState::SetSinglePassStereo(int mode)
{
    if (mode == m_Mode)
        return;
    const int previous = m_Mode;
    if (mode != 0)
    {
        m_CurrentEye = 0;
        if (mode == 1)
            m_Impl->SetViewport(m_Viewports[0]);
    }
    else
    {
        m_CurrentEye = 2;
        if (previous == 1 && m_Device != nullptr)
            m_Impl->SetViewport(m_Device->GetViewport());
    }
    m_Mode = mode;
    if (m_Device != nullptr)
        m_Device->SetSinglePassStereo(mode);
}

void SinglePassStereoState::MirrorViewMatrices(const Matrix4x4f& projection, const Matrix4x4f& viewProjection)
{
    MirrorViewMatrix(kStereoProjection, projection);
    MirrorViewMatrix(kStereoViewProjection, viewProjection);
}

void SinglePassStereoState::MirrorViewMatrices(const Matrix4x4f& view, const Matrix4x4f& inverseView, const Matrix4x4f& viewProjection)
{
    MirrorViewMatrix(kStereoView, view);
    StereoGlobalsBlock& globals = m_Blocks[kStereoSingleViewBlock];
    globals.inverseView[0] = inverseView;
    UploadMatrix(kStereoSingleViewBlock, int(offsetof(StereoGlobalsBlock, inverseView)), inverseView);
    MirrorViewMatrix(kStereoViewProjection, viewProjection);
}

void SinglePassStereoState::MirrorViewMatrix(int kind, const Matrix4x4f& matrix)
{
    StereoGlobalsBlock& globals = m_Blocks[kStereoSingleViewBlock];
    Matrix4x4f* target = nullptr;
    size_t offset = 0;
    switch (kind)
    {
    case kStereoProjection: target = &globals.projection[0]; offset = offsetof(StereoGlobalsBlock, projection); break;
    case kStereoView: target = &globals.view[0]; offset = offsetof(StereoGlobalsBlock, view); break;
    case kStereoViewProjection: target = &globals.viewProjection[0]; offset = offsetof(StereoGlobalsBlock, viewProjection); break;
    default: return;
    }
    *target = matrix;
    UploadMatrix(kStereoSingleViewBlock, int(offset), matrix);
}

void SinglePassStereoState::PassEyeViewportAndScissor(int eye)
{
    m_Impl->SetViewport(m_Viewports[eye]);
    if (m_ScissorOn)
        m_Impl->SetScissorRect(m_Scissors[eye]);
}

void SinglePassStereoState::BeforeDraw()
{
    if ((m_Mode == 2 || m_Mode == 3) && m_EyeMask != 3)
    {
        // One eye only: its slots get the fixed (identity) matrix and the draw is not doubled.
        const int eye = m_EyeMask == 2 ? 1 : 0;
        StereoGlobalsBlock& globals = m_Blocks[kStereoLeftRightBlock];
        const Matrix4x4f identity;
        globals.viewProjection[eye] = identity;
        globals.projection[eye] = identity;
        UploadMatrix(kStereoLeftRightBlock, StereoMatrixOffset(offsetof(StereoGlobalsBlock, viewProjection), eye), identity);
        UploadMatrix(kStereoLeftRightBlock, StereoMatrixOffset(offsetof(StereoGlobalsBlock, projection), eye), identity);
        m_InstancedDraw = m_EyeMask != 1;
        if (eye == 1)
            PassEyeViewportAndScissor(1);
    }
    // Metal leaves the viewport of a double-wide draw to the stereo support.
    else if (m_Mode == 1 && m_CurrentEye < 2 && m_Device != nullptr && m_Device->GetRenderer() == kGfxRendererMetal)
        m_Impl->SetViewport(m_Viewports[m_CurrentEye]);
    m_Impl->UploadConstantBuffers(m_CurrentEye, 0);
}

void SinglePassStereoState::AfterDraw()
{
    if ((m_Mode != 2 && m_Mode != 3) || m_EyeMask == 3)
        return;
    const int eye = m_EyeMask == 2 ? 1 : 0;
    StereoGlobalsBlock& globals = m_Blocks[kStereoLeftRightBlock];
    globals.projection[eye] = m_Eyes[eye].deviceProjection;
    globals.viewProjection[eye] = globals.projection[eye] * globals.view[eye];
    UploadMatrix(kStereoLeftRightBlock, StereoMatrixOffset(offsetof(StereoGlobalsBlock, viewProjection), eye), globals.viewProjection[eye]);
    UploadMatrix(kStereoLeftRightBlock, StereoMatrixOffset(offsetof(StereoGlobalsBlock, projection), eye), globals.projection[eye]);
    m_InstancedDraw = true;
    if (eye == 1)
        PassEyeViewportAndScissor(0);
}

void SinglePassStereoState::Draw(const StereoDrawArgs* args)
{
    if (m_Mode == 1)
    {
        // A rendering plug-in that draws both eyes itself takes one plain draw.
        if (m_EyeMask == 3 && QueryRenderingPlugins(kPluginQueryStereoDrawsBothEyes, 1))
        {
            m_Impl->Draw(args, false);
            return;
        }
        const int eye = m_CurrentEye < 2 ? m_CurrentEye : 0;
        if ((m_EyeMask & (1 << eye)) != 0)
            m_Impl->Draw(args, false);
        if ((m_EyeMask & (1 << (1 - eye))) != 0)
        {
            m_CurrentEye = 1 - eye;
            PassEyeViewportAndScissor(m_CurrentEye);
            m_Impl->UploadConstantBuffers(m_CurrentEye, 1);
            m_Impl->Draw(args, false);
        }
        return;
    }
    m_Impl->Draw(args, m_Mode == 2 && m_InstancedDraw);
}
