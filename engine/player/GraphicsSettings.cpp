#include "engine/player/GraphicsSettings.h"
#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void TransferShaderDefineBits(TransferFunction& transfer, uint32_t& bits, const char* name)
{
    int32_t count = 1;
    if (!transfer.BeginArray(name, "fixed_bitset", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        // Only the first word is kept; a longer stored set still has to be read past.
        if (!IsStoredCountPlausible(transfer, count, sizeof(uint32_t), name))
            count = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t word = 0;
            transfer.Transfer(word, "data");
            if (i == 0)
                bits = word;
        }
    }
    else
    {
        transfer.Transfer(bits, "data");
    }
    transfer.EndArray();
    transfer.Align();
}

namespace
{
LightSwitchChangedFunction s_LightSwitchChanged = nullptr;

void NotifyLightSwitchChanged(bool linearIntensity)
{
    if (s_LightSwitchChanged != nullptr)
        s_LightSwitchChanged(linearIntensity);
}
} // namespace

void SetLightSwitchChangedFunction(LightSwitchChangedFunction function)
{
    s_LightSwitchChanged = function;
}

GraphicsSettings::GraphicsSettings(MemLabelId label) : GlobalGameManager(label)
{
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(12);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    TransferArray(transfer, m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders", 12);
    TransferArray(transfer, m_PreloadedShaders, "m_PreloadedShaders", 12);
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis", 0x200000);
    transfer.Transfer(m_TierSettings_Tier1, "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings_Tier2, "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings_Tier3, "m_TierSettings_Tier3");
    TransferArray(transfer, m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler", 4 + 3 * 8);
    if constexpr (TransferFunction::kIsReading)
    {
        // Lights derive their colours from both switches: a changed one recomputes them.
        bool linearIntensity = m_LightsUseLinearIntensity, colorTemperature = m_LightsUseColorTemperature;
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        if (linearIntensity != m_LightsUseLinearIntensity)
        {
            m_LightsUseLinearIntensity = linearIntensity;
            NotifyLightSwitchChanged(linearIntensity);
        }
        if (colorTemperature != m_LightsUseColorTemperature)
        {
            m_LightsUseColorTemperature = colorTemperature;
            NotifyLightSwitchChanged(m_LightsUseLinearIntensity);
        }
    }
    else
    {
        transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    }
    transfer.Transfer(m_LogWhenShaderIsCompiled, "m_LogWhenShaderIsCompiled");
    transfer.Align();
    // The light switches came with version 11; older projects had them off.
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(10))
    {
        m_LightsUseLinearIntensity = false;
        m_LightsUseColorTemperature = false;
    }
}

REDER_IMPLEMENT_CLASS(GraphicsSettings, "GraphicsSettings", "", 30, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(GraphicsSettings)

void GraphicsSettings::ResetToDefaults()
{
    for (int kind = 0; kind < 8; ++kind)
        GetBuiltinShaderSettings(kind).m_Mode = 1;
    m_PreloadedShaders.clear();
    m_TierSettings_Tier1 = TierGraphicsSettings();
    m_TierSettings_Tier2 = TierGraphicsSettings();
    m_TierSettings_Tier3 = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
    m_LogWhenShaderIsCompiled = false;
}

const TierGraphicsSettings& GraphicsSettings::GetTierSettings(int tier) const
{
    return tier <= 0 ? m_TierSettings_Tier1 : tier == 1 ? m_TierSettings_Tier2 : m_TierSettings_Tier3;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int kind)
{
    switch (kind)
    {
    case kBuiltinShaderDeferredReflections: return m_DeferredReflections;
    case kBuiltinShaderLegacyDeferredLighting: return m_LegacyDeferred;
    case kBuiltinShaderScreenSpaceShadows: return m_ScreenSpaceShadows;
    case kBuiltinShaderDepthNormals: return m_DepthNormals;
    case kBuiltinShaderMotionVectors: return m_MotionVectors;
    case kBuiltinShaderLightHalo: return m_LightHalo;
    case kBuiltinShaderLensFlare: return m_LensFlare;
    default: return m_Deferred;
    }
}

void GraphicsSettings::SelectShaderDefinesForPlatform(int32_t shaderPlatform)
{
    for (const PlatformShaderDefines& entry : m_ShaderDefinesPerShaderCompiler)
    {
        if (entry.shaderPlatform == shaderPlatform)
        {
            m_CurrentPlatformDefines = entry;
            return;
        }
    }
}

namespace
{
VariantCollectionWarmUpFunction s_VariantCollectionWarmUp = nullptr;
} // namespace

void SetVariantCollectionWarmUpFunction(VariantCollectionWarmUpFunction function)
{
    s_VariantCollectionWarmUp = function;
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    if (s_VariantCollectionWarmUp == nullptr || m_PreloadedShaders.empty())
        return;
    dynamic_array<InstanceID> collections(kMemTempAlloc);
    for (const GraphicsSettingsReference<VariantCollectionReferenceTag>& reference : m_PreloadedShaders)
        collections.push_back(reference.m_InstanceID);
    s_VariantCollectionWarmUp(collections.data(), collections.size());
}

GraphicsSettings* FindGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(FindGameManagerByIndex(kManagerGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    return *static_cast<GraphicsSettings*>(GetGameManagerByIndex(kManagerGraphicsSettings));
}
