#include "engine/render/lighting/LightData.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/render/lighting/LightConstants.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/shaders/ShaderPropertySheet.h"

void LightData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void LightData::UpdateRenderingColor(bool linearIntensity, bool linearColorSpace)
{
    const float scale = linearIntensity ? intensity : GammaToLinearSpace(intensity);
    linearColor = ColorRGBAf(GammaToLinearSpace(color.r) * scale, GammaToLinearSpace(color.g) * scale, GammaToLinearSpace(color.b) * scale, color.a * scale);
    shaderColor = linearColorSpace ? linearColor : ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
}

void LightData::UpdateFinalColor(bool linearIntensity)
{
    if (linearIntensity)
    {
        const ColorRGBAf tint = useColorTemperature ? ColorTemperatureToRGB(colorTemperature) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        finalColor = ColorRGBAf(tint.r * GammaToLinearSpace(color.r) * intensity, tint.g * GammaToLinearSpace(color.g) * intensity,
                                tint.b * GammaToLinearSpace(color.b) * intensity, tint.a * color.a * intensity);
        return;
    }
    finalColor = ColorRGBAf(GammaToLinearSpace(intensity * color.r), GammaToLinearSpace(intensity * color.g),
                            GammaToLinearSpace(intensity * color.b), intensity * color.a);
}

void LightData::Precalculate()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    const bool linearIntensity = settings != nullptr && settings->GetLightsUseLinearIntensity();
    // The colour as the settings and the colour space want it: in linear space the gamma colour
    // must not reach the shaders.
    UpdateRenderingColor(linearIntensity, GetActiveColorSpace() == 1);
    UpdateFinalColor(linearIntensity);
    const double halfAngle = spotAngle * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
    spotCotangent = static_cast<float>(std::cos(halfAngle) / std::sin(halfAngle));
    spotInvCosHalfAngle = static_cast<float>(1.0 / std::cos(halfAngle));
    // The sphere around the cone: its far cap reaches range / cos(half angle) from the apex.
    spotBoundingSphereFactor = 1.0f / std::cos(std::min(float(halfAngle), 1.5706f));
    // Intensities up to 0.005 never reach the cut-off: no range instead of the root of a negative.
    // Taken before the block, which carries it as an area light's range.
    const float reach = intensity / 0.005f - 1.0f;
    areaRange = reach > 0.0f ? std::sqrt(reach) * std::max(areaSize.x, areaSize.y) * 0.5f : 0.0f;
    // Logs "Unsupported light type" for a type above the disc.
    PackLightData(*this, GetActiveColorSpace(), packedData);
}

uint8_t* LightData::EnsureRawData()
{
    if (rawData == nullptr)
    {
        rawData = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(memLabel, kLightRawDataSize, 4));
        std::memset(rawData, 0, kLightRawDataSize);
    }
    return rawData;
}

void LightData::Copy(LightData& destination, const LightData& source)
{
    destination.Destroy();
    static_cast<LightDataFields&>(destination) = source;
    destination.memLabel = source.memLabel;
    if (source.rawData != nullptr)
    {
        destination.rawData = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(destination.memLabel, kLightRawDataSize, 4));
        std::memcpy(destination.rawData, source.rawData, kLightRawDataSize);
    }
}

void LightData::Destroy()
{
    if (rawData != nullptr)
        REDER_FREE(memLabel, rawData);
    rawData = nullptr;
}

LightData* LightData::MakeSharedDataUnique(LightData* data)
{
    if (data->refCount.load(std::memory_order_acquire) == 1)
        return data;
    LightData* copy = new LightData(*data);
    data->Release();
    return copy;
}

int GetLightBakeKind(const LightData& light)
{
    if (light.type == kLightRectangle || light.type == kLightDisc)
        return 2;
    if (light.bakingOutput.lightmapBakeType == 1)
        return light.bakingOutput.mixedLightingMode == 1 ? 1 : 0;
    if (light.bakingOutput.lightmapBakeType == 2)
        return 2;
    return 0;
}

bool GetShadowCasterFilter(const LightData& light, bool flag)
{
    if (GetLightBakeKind(light) != 0)
        return true;
    if (light.bakedShadowIndex == -1)
        return false;
    if (light.bakingOutput.lightmapBakeType == 1 && light.bakingOutput.mixedLightingMode == 1)
        return true;
    if (light.shadowCasterMode != 0)
        return light.shadowCasterMode == 1;
    return flag;
}

bool IsLightValid(const LightData& light)
{
    if (light.type == kLightPoint)
        return light.range >= 1e-8f;
    if (light.type == kLightSpot)
        return light.range >= 0.001f && light.spotAngle >= 0.001f;
    return true;
}

namespace
{
Transform* FindLightTransform(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Transform* transform = ObjectCast<Transform>(FindRegisteredObject(InstanceID(instanceID)));
    return transform != nullptr && transform->GetHierarchy() != nullptr ? transform : nullptr;
}
} // namespace

LightManager::~LightManager()
{
    Clear();
    UnregisterTransformSystem();
}

void LightManager::AddLight(LightData* light, Transform* transform, Light* component)
{
    // The record joins the list with its derived values: the caller's own, not yet read by jobs.
    light->Precalculate();
    light->AddRef();
    m_Lights.push_back(light);
    m_TransformIDs.push_back(transform != nullptr ? int32_t(transform->GetInstanceID()) : 0);
    m_Components.push_back(component);
    if (transform == nullptr || m_TransformSystem == -1)
        return;
    TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_TransformSystem, true);
    UpdateSharedTransform(m_Lights.size() - 1, transform->GetLocalToWorldMatrix());
}

void LightManager::RemoveLight(LightData* light)
{
    for (size_t i = 0; i < m_Lights.size(); ++i)
    {
        if (m_Lights[i] == light)
        {
            m_Lights.erase(m_Lights.begin() + i);
            m_TransformIDs.erase(m_TransformIDs.begin() + i);
            m_Components.erase(m_Components.begin() + i);
            light->Release();
            return;
        }
    }
}

void LightManager::Clear()
{
    for (LightData* light : m_Lights)
        light->Release();
    m_Lights.clear();
    m_TransformIDs.clear();
    m_Components.clear();
}

LightData* LightManager::FindLightData(const Light* component) const
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i] == component)
            return m_Lights[i];
    return nullptr;
}

void LightManager::RegisterTransformSystem()
{
    if (m_TransformSystem == -1)
        m_TransformSystem = GetTransformChangeDispatch().RegisterSystem(
            "LightManager::kSystemTRS", kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
}

void LightManager::UnregisterTransformSystem()
{
    if (m_TransformSystem == -1)
        return;
    GetTransformChangeDispatch().UnregisterSystem(m_TransformSystem);
    m_TransformSystem = -1;
}

void LightManager::ProcessChangedTransforms()
{
    if (m_TransformSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(m_TransformSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        if (transform == nullptr)
            continue;
        const int32_t id = int32_t(transform->GetInstanceID());
        for (size_t i = 0; i < m_Lights.size(); ++i)
            if (m_TransformIDs[i] == id)
                UpdateSharedTransform(i, transform->GetLocalToWorldMatrix());
    }
}

bool LightManager::IsTransformUnchanged(const LightData* light) const
{
    auto found = std::find(m_Lights.begin(), m_Lights.end(), light);
    if (found == m_Lights.end())
        return false;
    Transform* transform = FindLightTransform(m_TransformIDs[size_t(found - m_Lights.begin())]);
    if (transform == nullptr || m_TransformSystem == -1)
        return true;
    const TransformAccess access = transform->GetTransformAccessNoSync();
    return (access.hierarchy->m_ChangedMasks[access.index] & (uint64_t(1) << m_TransformSystem)) == 0;
}

void LightManager::UpdateSharedTransform(size_t index, const Matrix4x4f& localToWorld)
{
    LightData* light = LightData::MakeSharedDataUnique(m_Lights[index]);
    m_Lights[index] = light;
    light->SetTransformMatrices(localToWorld);
    light->Precalculate();
}

void LightData::SetTransformMatrices(const Matrix4x4f& transformLocalToWorld)
{
    localToWorld = transformLocalToWorld;
    Matrix4x4f::InvertAffine(transformLocalToWorld, worldToLocal);
}

namespace
{
RuntimeStatic<LightManager> s_LightManager(kMemRenderer, "Rendering", "LightManager");

void RecolorLightsAfterSwitchChange(bool linearIntensity)
{
    if (LightManager* manager = GetLightManager())
        manager->UpdateRenderingColors(linearIntensity);
}

// After the change dispatch (-2) is made, before any light or scene exists.
RuntimeInitializeAndCleanup s_LightTransformSystem(
    [](void*) {
        s_LightManager.GetOrCreate()->RegisterTransformSystem();
        SetLightSwitchChangedFunction(&RecolorLightsAfterSwitchChange);
    },
    [](void*) {
        SetLightSwitchChangedFunction(nullptr);
        if (LightManager* manager = GetLightManager())
            manager->UnregisterTransformSystem();
    });
} // namespace

LightManager* GetLightManager()
{
    return s_LightManager.Get();
}

void LightManager::UpdateRenderingColors(bool linearIntensity)
{
    const bool linearColorSpace = GetActiveColorSpace() == 1;
    for (LightData*& light : m_Lights)
    {
        light = LightData::MakeSharedDataUnique(light);
        light->UpdateRenderingColor(linearIntensity, linearColorSpace);
        light->UpdateFinalColor(linearIntensity);
    }
}
