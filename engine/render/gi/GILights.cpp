#include "engine/render/gi/GILights.h"
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/gi/GIHashChain.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"

namespace
{
bool LightsUseLinearIntensity()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    return settings != nullptr && settings->m_LightsUseLinearIntensity;
}

bool LightsUseColorTemperature()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    return settings != nullptr && settings->m_LightsUseColorTemperature;
}
} // namespace

Hash128 ComputeLightHash(const LightData& light)
{
    GIHashChain chain;
    const int32_t type = light.type;
    chain.Feed(&type, sizeof(type));

    Matrix4x4f matrix = light.localToWorld;
    if (light.type == kLightDirectional)
    {
        matrix.Get(0, 3) = 0;
        matrix.Get(1, 3) = 0;
        matrix.Get(2, 3) = 0;
        matrix.Get(3, 3) = 1;
    }
    int32_t rounded[16];
    for (int i = 0; i < 16; ++i)
        rounded[i] = GIHashRounded(matrix.m_Data[i]);
    GIHashChain matrixChain;
    matrixChain.Feed(rounded, sizeof(rounded));
    const Hash128 matrixHash = matrixChain.Result();
    chain.Feed(matrixHash.bytes, sizeof(matrixHash.bytes));

    // Every property whose change must reach the solve.
    const int32_t fixed[] = {GIHashRounded(light.GetRangeOrArea()), GIHashRounded(light.areaSize.x), GIHashRounded(light.areaSize.y),
                             GIHashRounded(light.intensity),      GIHashRounded(light.spotAngle),  light.shadowType,
                             light.cookieID,                      light.lightmappingMode,          GIHashRounded(light.colorTemperature),
                             GIHashRounded(light.bounceIntensity)};
    chain.Feed(fixed, sizeof(fixed));
    const float colour[4] = {light.color.r, light.color.g, light.color.b, light.color.a};
    chain.Feed(colour, sizeof(colour));
    const uint8_t flags[2] = {uint8_t(LightsUseLinearIntensity()), uint8_t(LightsUseColorTemperature())};
    chain.Feed(flags, sizeof(flags));
    const uint8_t zeros[16] = {};
    chain.Feed(zeros, 4);
    chain.Feed(zeros, 4);
    chain.Feed(zeros, 8);
    return chain.Result();
}

Hash128 ComputeGILightKey(const LightData& light)
{
    const Hash128 h = ComputeLightHash(light);
    const LightBakingMode mode = GetLightBakingMode(light);
    uint64_t m[2] = {0, 0};
    SpookyHash::Hash128(&mode.bakeType, sizeof(mode.bakeType), &m[0], &m[1]);
    SpookyHash::Hash128(&mode.mixedLightingMode, sizeof(mode.mixedLightingMode), &m[0], &m[1]);
    uint64_t key[2] = {h.Word(0), h.Word(1)};
    SpookyHash::Hash128(m, sizeof(m), &key[0], &key[1]);
    Hash128 result;
    std::memcpy(result.bytes, key, sizeof(key));
    return result;
}

GILightRecord FillGILightRecord(const LightData& light)
{
    const float bounceIntensity = light.bounceIntensity;
    GILightRecord record;
    record.key = ComputeGILightKey(light);
    record.type = light.type;
    const Vector3f position = light.GetPosition();
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    if (light.type != kLightPoint)
    {
        const Vector3f direction = light.GetDirection();
        record.direction[0] = direction.x;
        record.direction[1] = direction.y;
        record.direction[2] = direction.z;
    }
    if (LightsUseLinearIntensity())
    {
        const ColorRGBAf& c = light.finalColor;
        const float linear[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            record.colour[i] = linear[i] * bounceIntensity;
    }
    else
    {
        const float scale = light.intensity * bounceIntensity;
        const float c[4] = {light.color.r * scale, light.color.g * scale, light.color.b * scale, light.color.a * scale};
        for (int i = 0; i < 3; ++i)
            record.colour[i] = GammaToLinearSpace(c[i]);
        record.colour[3] = c[3];
    }
    record.range = light.GetRangeOrArea();
    if (light.type == kLightSpot)
    {
        record.spotAngle = light.spotAngle / 360.0f * 2.0f * float(M_PI);
        record.innerAngle = 2.0f * std::atan(0.71875f * std::tan(record.spotAngle * 0.5f));
    }
    record.cookie = light.cookieID;
    return record;
}

GILightSetDiff DiffLightSets(const GILightSet& kit, const GILightSet& wanted)
{
    // One walk over both sorted sets.
    GILightSetDiff diff;
    auto k = kit.begin();
    auto w = wanted.begin();
    while (k != kit.end() || w != wanted.end())
    {
        if (w == wanted.end() || (k != kit.end() && k->first < w->first))
            diff.removed.push_back((k++)->first);
        else if (k == kit.end() || w->first < k->first)
            diff.added.push_back(&(w++)->second);
        else
        {
            ++k;
            ++w;
        }
    }
    return diff;
}

void RemoveLightRecords(GILightSet& set, const std::vector<Hash128>& keys)
{
    for (const Hash128& key : keys)
        set.erase(key);
}

namespace
{
constexpr int32_t kBakeTypeMixed = 1;
constexpr int32_t kBakeTypeBaked = 2;
constexpr int32_t kBakeTypeRealtime = 4;

// The active render pipeline's answer for mixed lights; a call that cannot be made says no.
bool IsMixedLightingSupported()
{
    bool supported = false;
    System::Object* exception = nullptr;
    Scripting::RederEngine::Experimental::Rendering::SupportedRenderingFeaturesProxy::IsLightmapBakeTypeSupportedByRef(kBakeTypeMixed, &supported,
                                                                                                                      &exception);
    return exception == nullptr && supported;
}

int32_t EffectiveBakeType(const LightData& light, bool mixedSupported)
{
    if (light.type == kLightRectangle || light.type == kLightDisc)
        return kBakeTypeBaked;
    if (light.lightmappingMode == kBakeTypeMixed && !mixedSupported)
        return kBakeTypeRealtime;
    return light.lightmappingMode;
}

// A light whose component is known: not a stored one, enabled, on an active GameObject.
bool IsLiveLight(const LightData& light)
{
    Object* object = light.instanceID != 0 ? FindRegisteredObject(light.instanceID) : nullptr;
    if (object == nullptr)
        return true;
    if (object->IsPersistent())
        return false;
    const Behaviour* behaviour = ObjectCast<Behaviour>(object);
    return behaviour == nullptr || (behaviour->GetEnabled() && behaviour->GetGameObjectPtr() != nullptr && behaviour->GetGameObjectPtr()->IsActive());
}
} // namespace

int32_t CollectLights(std::vector<const LightData*>& list, int32_t mode, bool requirePositiveIntensity)
{
    const bool mixedSupported = mode == 1 && IsMixedLightingSupported();
    int32_t count = 0;
    if (GetLightManager() == nullptr)
        return 0;
    for (const LightData* light : GetLightManager()->GetLights())
    {
        if (light == nullptr || !IsLiveLight(*light) || (requirePositiveIntensity && light->intensity <= 0.0f))
            continue;
        if ((mode == 0 && light->lightmappingMode != kBakeTypeRealtime) ||
            (mode == 1 && EffectiveBakeType(*light, mixedSupported) == kBakeTypeRealtime))
            continue;
        list.push_back(light);
        ++count;
    }
    return count;
}

int32_t CollectRealtimeLights(std::vector<const LightData*>& list)
{
    return CollectLights(list, 0, true);
}

namespace
{
// The engine's light attenuation of a squared, range-normalised distance.
float LightAttenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    float attenuation = 1.0f / (1.0f + 25.0f * x);
    if (x >= 0.64000005f)
        attenuation *= 1.0f - (x - 0.64000005f) / 0.35999995f;
    return attenuation;
}
} // namespace

RederInputLightFalloffTable::RederInputLightFalloffTable()
{
    m_Values = static_cast<float*>(REDER_MALLOC_ALIGNED(kMemGI, sizeof(float) * 16, 16));
    BuildInputLightFalloffTable(m_Values);
}

void RederInputLightFalloffTable::AddReference()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void RederInputLightFalloffTable::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    FreeTable();
    REDER_DELETE(this, kMemGI);
}

void RederInputLightFalloffTable::FreeTable()
{
    REDER_FREE(kMemGI, m_Values);
    m_Values = nullptr;
}

RederInputLightFalloffTableHolder::RederInputLightFalloffTableHolder(RederInputLightFalloffTable* table) : m_Table(table)
{
    if (m_Table != nullptr)
        m_Table->AddReference();
}

void RederInputLightFalloffTableHolder::Release()
{
    if (m_Table != nullptr)
        m_Table->Release();
    m_Table = nullptr;
}

void BuildInputLightFalloffTable(float values[16])
{
    static const float kDistances[15] = {1.0f, 1.0f, 0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
        0.21821789f, 0.18898223f, 0.1611646f, 0.13363062f, 0.10482848f, 0.07142857f};
    values[0] = 0.0f;
    values[1] = 0.0f;
    for (int i = 2; i <= 14; ++i)
        values[i] = LightAttenuation(kDistances[i] * kDistances[i]);
    values[15] = 1.0f;
}
