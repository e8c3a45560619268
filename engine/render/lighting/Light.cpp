#include "engine/render/lighting/Light.h"
#include <algorithm>
#include "engine/core/color/ColorUtility.h"
#include "engine/objects/GameObject.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/RenderSettings.h"

namespace
{
constexpr uint32_t kLightFlareKind = 1;
constexpr int32_t kLightHaloSystem = 1;
// The default layers "Ignore Raycast" (2) and "Water" (4): flare rays pass through them.
constexpr uint32_t kFlareIgnoreLayers = 6;
} // namespace

Light::Light(GameObject& gameObject) : m_GameObject(&gameObject), m_Shared(new LightData()) {}

Light::~Light()
{
    RemoveFromManager();
    m_Shared->Release();
}

LightData& Light::GetSharedData()
{
    if (m_Shared != nullptr)
        return *m_Shared;
    LightManager* manager = GetLightManager();
    if (LightData* listed = manager != nullptr ? manager->FindLightData(this) : nullptr)
        return *listed;
    // The list was cleared under the light: it keeps a record of its own from now on.
    m_Shared = new LightData();
    m_InManager = false;
    return *m_Shared;
}

void Light::AddToManager()
{
    LightManager* manager = GetLightManager();
    if (m_InManager || manager == nullptr)
        return;
    // The list takes the record over, so that a transform change need not copy it.
    manager->AddLight(m_Shared, m_GameObject->GetTransform(), this);
    m_Shared->Release();
    m_Shared = nullptr;
    m_InManager = true;
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (m_InManager)
    {
        // The list's record comes back; a cleared list left none, and the light starts afresh.
        LightManager* manager = GetLightManager();
        LightData* listed = manager != nullptr ? manager->FindLightData(this) : nullptr;
        if (listed != nullptr)
        {
            listed->AddRef();
            manager->RemoveLight(listed);
        }
        m_Shared = listed != nullptr ? listed : new LightData();
        m_InManager = false;
    }
    const bool enabled = m_Enabled;
    m_Enabled = false;
    UpdateHalo();
    UpdateFlare();
    m_Enabled = enabled;
}

bool Light::IsActiveAndEnabled() const
{
    return m_Enabled && m_GameObject->IsActive();
}

ColorRGBAf Light::GetEncodedColor()
{
    ColorRGBAf color = GetSharedData().shaderColor;
    if (GetActiveColorSpace() == 1)
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}

void Light::UpdateFlare()
{
    FlareManager* flares = GetFlareManager();
    if (flares == nullptr)
        return;
    if (m_Flare != 0 && IsActiveAndEnabled())
    {
        if (m_FlareHandle == -1)
            m_FlareHandle = flares->AddFlare(kLightFlareKind);
        const RenderSettings* settings = FindRenderSettings();
        const float strength = settings != nullptr ? settings->m_FlareStrength : 1.0f;
        const float fadeSpeed = settings != nullptr ? settings->m_FlareFadeSpeed : 3.0f;
        flares->UpdateFlare(m_FlareHandle, m_Flare, m_GameObject->GetTransform(), GetSharedData().type == kLightDirectional, GetEncodedColor(),
                            1u << m_GameObject->GetLayer(), kFlareIgnoreLayers, strength, fadeSpeed);
        return;
    }
    if (m_FlareHandle != -1)
    {
        flares->RemoveFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::UpdateHalo()
{
    if (m_DrawHalo && IsActiveAndEnabled())
    {
        HaloManager& halos = GetHaloManager();
        if (m_HaloHandle == 0)
            m_HaloHandle = halos.AddHalo(kLightHaloSystem);
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* settings = FindRenderSettings();
        const float strength = settings != nullptr ? settings->m_HaloStrength : 0.5f;
        const float encodedStrength = LinearToGammaSpace(strength);
        ColorRGBAf color = GetEncodedColor();
        color = ColorRGBAf(color.r * encodedStrength, color.g * encodedStrength, color.b * encodedStrength, color.a * encodedStrength);
        const LightData& light = GetSharedData();
        const bool area = light.type == kLightRectangle || light.type == kLightDisc;
        const float size = area ? std::max(light.areaSize.x, light.areaSize.y) : light.range;
        halos.UpdateHalo(m_HaloHandle, m_GameObject->GetTransform(), ColorRGBA32(color), 1u << m_GameObject->GetLayer(), strength * size);
        return;
    }
    if (m_HaloHandle != 0)
    {
        GetHaloManager().RemoveHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}
