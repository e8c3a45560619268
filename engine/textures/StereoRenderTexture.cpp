#include "engine/textures/StereoRenderTexture.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
constexpr int32_t kVRUsageTwoEyeTextures = 1;
}

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    m_Allocated = true;
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    m_Left = pool.GetTemporary(desc);
    m_Right = desc.vrUsage == kVRUsageTwoEyeTextures ? pool.GetTemporary(desc) : nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    pool.Release(m_Left);
    if (m_Right != nullptr)
        pool.Release(m_Right);
    m_Allocated = false;
    m_Left = nullptr;
    m_Right = nullptr;
}
