// The temporary render targets of one stereo frame: one texture for the left eye (or both), and
// a second one for the right eye when the descriptor asks for one texture per eye.
#pragma once
#include "engine/textures/RenderTexture.h"

class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    // Takes the textures from the temporary pool; logs and keeps the first pair when already
    // allocated.
    void Allocate(const RenderTextureDesc& desc);
    void Release();
    // Eye 0 left, 1 right; the one texture serves both eyes when there is no right one.
    RenderTexture* GetEye(int eye) const { return eye == 1 && m_Right != nullptr ? m_Right : m_Left; }
    bool IsEmpty() const { return m_Left == nullptr; }
    bool IsAllocated() const { return m_Allocated; }

private:
    RenderTexture* m_Left = nullptr;
    RenderTexture* m_Right = nullptr;
    bool m_Allocated = false;
};
