// A texture as the property sheet reads it when the texture is assigned to a property.
#pragma once
#include "engine/shaders/TextureSource.h"
#include "engine/textures/Texture.h"

class TextureShaderSource : public ShaderTextureSource
{
public:
    explicit TextureShaderSource(const Texture& texture) : m_Texture(texture) {}
    uint32_t GetTextureID() const override { return m_Texture.GetTextureID(); }
    uint32_t GetPaddedTextureID() const override { return m_Texture.GetPaddedTextureID(); }
    int32_t GetDimension() const override { return m_Texture.GetDimension(); }
    int32_t GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int32_t GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    int32_t GetDeviceWidth() const override { return m_Texture.GetDeviceWidth(); }
    int32_t GetDeviceHeight() const override { return m_Texture.GetDeviceHeight(); }
    float GetTexelSizeX() const override { return m_Texture.GetTexelSizeX(); }
    float GetTexelSizeY() const override { return m_Texture.GetTexelSizeY(); }
    int32_t GetUsageMode() const override { return m_Texture.GetLightmapFormat(); }
    int32_t GetColorSpaceValue() const override { return m_Texture.GetActiveTextureColorSpace(); }
    bool CannotBeSampled() const override { return m_Texture.CannotBeSampled(); }
    int32_t GetVRUsage() const override { return m_Texture.GetVRUsage(); }
    int32_t IsBindMS() const override { return m_Texture.IsBindMS() ? 1 : 0; }

private:
    const Texture& m_Texture;
};
