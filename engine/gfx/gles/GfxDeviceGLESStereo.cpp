// Single-pass stereo on the OpenGL ES device: the stereo support's viewport, scissor, constant
// block and draw operations.
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"

void SinglePassStereoGLES::SetViewport(const RectInt& rect)
{
    m_Device.CurrentFramebufferCache().SetViewportRect(rect);
}

void SinglePassStereoGLES::InvalidateState()
{
    m_Device.m_State.scissorEnabled = true;
}

void SinglePassStereoGLES::SetScissorRect(const RectInt& rect)
{
    m_Device.CurrentFramebufferCache().SetScissorRect(rect);
}

void SinglePassStereoGLES::UploadConstantBuffers(int eye, int flags)
{
    m_Device.UploadConstantBuffers(eye, (flags & 1) != 0);
}

void SinglePassStereoGLES::SetupConstantBuffer(int index, int bindPoint, int size, const void* data)
{
    if (size > 0)
        m_Device.SetupConstantBuffer(index, bindPoint, uint32_t(size), data);
}

void SinglePassStereoGLES::SetMatrixBlock(int index, const void* data)
{
    m_Device.SetMatrixBlock(index, data);
}

void SinglePassStereoGLES::SetMatrix(int index, int byteOffset, const void* data)
{
    if (data != nullptr && byteOffset >= 0)
        m_Device.SetMatrix(index, uint32_t(byteOffset), *static_cast<const Matrix4x4f*>(data));
}

void SinglePassStereoGLES::SetVector(int index, int byteOffset, const void* data)
{
    if (data != nullptr && byteOffset >= 0)
        m_Device.SetVector(index, uint32_t(byteOffset), *static_cast<const Vector4f*>(data));
}

void SinglePassStereoGLES::Draw(const StereoDrawArgs* args, bool instanced)
{
    if (args != nullptr && args->encode)
        args->encode(instanced ? 1u : 0u);
}
