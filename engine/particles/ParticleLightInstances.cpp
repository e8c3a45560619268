#include "engine/particles/ParticleLightInstances.h"
#include <algorithm>
#include <cmath>
#include "engine/core/geometry/Intersection.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ColorModule.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/modules/ColorBySpeedModule.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/lighting/Light.h"
#include "engine/render/lighting/LightData.h"

namespace
{
constexpr uint32_t kRangeRandomSalt = 2862651434u; // -1432315862
constexpr uint32_t kIntensityRandomSalt = 1532700938u;
constexpr float kMinimumLightValue = 1e-6f;

ParticleLightTemplateResolver g_TemplateResolver = nullptr;

void ReleaseAllOf(std::vector<LightData*>& lights)
{
    for (LightData* light : lights)
        light->Release();
    lights.clear();
}

// A look rotation along d with the first up axis not parallel to it, placed at p.
Matrix4x4f OrientedAt(const Vector3f& p, const Vector3f& d)
{
    Vector3f right = Cross(Vector3f(0, 1, 0), d);
    if (SqrMagnitude(right) <= 1e-12f)
        right = Cross(Vector3f(1, 0, 0), d);
    right = right / std::sqrt(SqrMagnitude(right));
    const Vector3f up = Cross(d, right);
    Matrix4x4f m;
    m.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = right[r];
        m.Get(r, 1) = up[r];
        m.Get(r, 2) = d[r];
        m.Get(r, 3) = p[r];
    }
    return m;
}

float NormalisedAge(const ParticleSystemParticles& ps, size_t i)
{
    const float inverse = ps.invStartLifetime[i];
    if (!(inverse > 0.0f) || std::isinf(inverse))
        return 0.0f;
    const float lifetime = 1.0f / inverse;
    const float remaining = lifetime * (1.0f - ps.agePercent[i] * 0.01f);
    return (lifetime - remaining) / lifetime;
}

float ParticleSize(const ParticleSystemParticles& ps, size_t i, bool meshSizes)
{
    const ParticleFloatArray* sizes = ps.usesCurrentSize ? ps.currentSize : ps.size;
    if (!ps.uses3DSize)
        return sizes[0][i];
    const float x = sizes[0][i], y = sizes[1][i], z = sizes[2][i];
    return meshSizes ? std::cbrt(x * y * z) : std::sqrt(x * y);
}

bool IsAreaLight(const LightData& light)
{
    return light.type == kLightRectangle || light.type == kLightDisc;
}

// The lights of the systems whose renderers the camera sees; a view without the camera's
// visible renderers sees none.
void AddParticleLights(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra)
{
    if (view.visibleRenderers == nullptr)
        return;
    const VisibleRenderersByKind& visible = *view.visibleRenderers;
    for (int i = 0; i < visible.counts[kRendererParticleSystem]; ++i)
    {
        const ParticleSystemRenderer* renderer = dynamic_cast<const ParticleSystemRenderer*>(visible.renderers[kRendererParticleSystem][i]);
        GameObject* owner = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
        ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr;
        if (system == nullptr || !system->SyncJobs(false)->GetModules().lights.enabled)
            continue;
        if (const ParticleLightPool* pool = dynamic_cast<const ParticleLightPool*>(system->GetModules().lights.GetInstances()))
            pool->AddVisibleLights(view, type, extra);
    }
}

// A particle's colour for its light: the start colour through colour over lifetime, then colour
// by speed, one particle at a time.
ColorRGBA32 ParticleLightColor(const ParticleLightBuildInput& input, size_t i)
{
    ColorRGBA32 color = input.particles->color[i];
    if (input.colorOverLifetime == nullptr && input.colorBySpeed == nullptr)
        return color;
    ManagedParticleRecord record;
    input.particles->ExportParticles(&record, 1, i);
    if (input.colorOverLifetime != nullptr)
        input.colorOverLifetime->EvaluateParticleColor(record, color);
    if (input.colorBySpeed != nullptr)
        input.colorBySpeed->ApplyToParticle(record, color);
    return color;
}

// The light component is not an object of its own: a reference names its GameObject (or any
// component on it), and the light list's record of the light there is the template.
LightData* ResolveSceneLight(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    GameObject* owner = dynamic_cast<GameObject*>(object);
    if (owner == nullptr)
        if (const Reder::Component* component = dynamic_cast<const Reder::Component*>(object))
            owner = component->GetGameObjectPtr();
    LightManager* lights = GetLightManager();
    if (owner == nullptr || lights == nullptr)
        return nullptr;
    const std::vector<Light*>& components = lights->GetLightComponents();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i] != nullptr && &components[i]->GetGameObject() == owner)
        {
            lights->GetLights()[i]->AddRef();
            return lights->GetLights()[i];
        }
    return nullptr;
}

IParticleLightInstances* MakeParticleLightPool()
{
    return new ParticleLightPool();
}
} // namespace

void SetParticleLightTemplateResolver(ParticleLightTemplateResolver resolver)
{
    g_TemplateResolver = resolver;
}

ParticleLightPool::ParticleLightPool() = default;

ParticleLightPool::~ParticleLightPool()
{
    ReleaseInstances();
    if (lightTemplate != nullptr)
        lightTemplate->Release();
}

void ParticleLightPool::ReleaseInstances()
{
    ReleaseAllOf(m_Active);
    ReleaseAllOf(freeLights);
    ReleaseAllOf(retiredLights);
}

void ParticleLightPool::RefreshTemplate(const LightsModule& module, const ParticleSystem& system)
{
    if (lightTemplate != nullptr)
        lightTemplate->Release();
    lightTemplate = g_TemplateResolver != nullptr && module.light.instanceID != 0 ? g_TemplateResolver(module.light.instanceID) : nullptr;
    if (lightTemplate == nullptr)
        return;
    // Another light object: the instances copied from the old one go.
    if (lightTemplateID != module.light.instanceID)
    {
        ReleaseInstances();
        lightTemplateID = module.light.instanceID;
    }
    const GameObject* owner = system.GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = owner != nullptr ? owner->QueryComponent<ParticleSystemRenderer>() : nullptr;
    m_MeshSizes = renderer != nullptr && renderer->m_RenderMode == kParticleRenderMesh;
}

void ParticleLightPool::Recycle()
{
    retiredLights.insert(retiredLights.begin(), m_Active.begin(), m_Active.end());
    m_Active.clear();
    for (auto it = retiredLights.begin(); it != retiredLights.end();)
    {
        // The front takes the newly freed; the tail (the longest free) is reused first.
        if ((*it)->refCount.load(std::memory_order_acquire) == 1)
        {
            freeLights.insert(freeLights.begin(), *it);
            it = retiredLights.erase(it);
        }
        else
            ++it;
    }
}

LightData* ParticleLightPool::TakeInstance()
{
    if (!freeLights.empty())
    {
        LightData* light = freeLights.back();
        freeLights.pop_back();
        return light;
    }
    LightData* light = new LightData(*lightTemplate);
    // An ID of its own, never one of an object's, so the light setup tells the copies apart.
    light->instanceID = NextInstanceID();
    return light;
}

void ParticleLightPool::Build(const LightsModule& module, const ParticleLightBuildInput& input)
{
    Recycle();
    m_Enabled = module.enabled;
    m_MaxLights = module.maxLights;
    if (lightTemplate == nullptr || input.particles == nullptr)
        return;
    const ParticleSystemParticles& ps = *input.particles;
    if (!ps.usesLightBits)
        return;
    const LightData& source = *lightTemplate;
    const bool meshSizes = ps.uses3DSize && m_MeshSizes;
    const float baseRange = IsAreaLight(source) ? source.areaRange : source.range;
    const size_t end = std::min(input.to, ps.GetParticleCount());
    for (size_t i = input.from; i < end; ++i)
    {
        if (!ps.GetLightBit(i))
            continue;
        LightData& light = *TakeInstance();
        m_Active.push_back(&light);
        const Vector3f p = input.toWorld.MultiplyPoint3(Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]));
        if (source.type == kLightPoint)
        {
            light.localToWorld.SetIdentity();
            light.localToWorld.SetPosition(p);
        }
        else
        {
            Vector3f d(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                       ps.velocity[2][i] + ps.animatedVelocity[2][i]);
            const float length = std::sqrt(SqrMagnitude(d));
            d = length > 1e-5f ? d / length : Vector3f(1, 0, 0);
            d = input.toWorld.MultiplyVector3(d);
            const float turned = std::sqrt(SqrMagnitude(d));
            light.localToWorld = OrientedAt(p, turned > 0.0f ? d / turned : Vector3f(1, 0, 0));
        }
        Matrix4x4f::InvertAffine(light.localToWorld, light.worldToLocal);

        const float t = NormalisedAge(ps, i);
        const uint32_t seed = ps.randomSeed[i];
        const float rangeValue = module.rangeCurve.Evaluate(t, ParticleRandom01(seed, kRangeRandomSalt));
        const float intensityValue = module.intensityCurve.Evaluate(t, ParticleRandom01(seed, kIntensityRandomSalt));
        const ColorRGBA32 c = module.useParticleColor || module.alphaAffectsIntensity ? ParticleLightColor(input, i) : ps.color[i];
        light.color = module.useParticleColor ? ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f) : source.color;
        light.intensity = intensityValue * source.intensity * (module.alphaAffectsIntensity ? c.a / 255.0f : 1.0f);
        const float size = module.sizeAffectsRange ? ParticleSize(ps, i, meshSizes) : 1.0f;
        light.range = input.uniformScale * rangeValue * size * baseRange;
        light.type = source.type;
        light.cullingMask = source.cullingMask;
        light.spotAngle = source.spotAngle;
        light.renderMode = source.renderMode;
        light.lightmappingMode = source.lightmappingMode;
        light.bakingOutput = source.bakingOutput;
        light.shadowType = source.shadowType;
        light.shadowStrength = source.shadowStrength;
        light.cookieID = source.cookieID;
        light.sceneCullMask = source.sceneCullMask;
    }
}

void ParticleLightPool::AddVisibleLights(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra) const
{
    if (!m_Enabled || lightTemplate == nullptr || lightTemplate->type != type || !IsLightRelevant(*lightTemplate, view.cullingMask))
        return;
    const size_t walked = std::min(m_Active.size(), size_t(std::max(m_MaxLights, 0)));
    const Rectf fullScreen[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    for (size_t k = 0; k < walked; ++k)
    {
        LightData& light = *m_Active[k];
        if (light.GetRangeOrArea() < kMinimumLightValue || light.intensity < kMinimumLightValue)
            continue;
        light.Precalculate();
        const LightSphere sphere{light.GetPosition(), light.range};
        ActiveLight active;
        if (view.context != nullptr)
        {
            // Culled as the scene's own lights are: inside the frustum and on screen.
            const LightCullingContext& cull = *view.context;
            if (!(DistanceOutsidePlanes(sphere.center, cull.planes, cull.planeCount) < sphere.radius))
                continue;
            Rectf rects[2] = {fullScreen[0], fullScreen[1]};
            uint32_t eyes = cull.stereo ? 3u : 1u;
            if (!cull.fullScreenRects)
            {
                eyes = 0;
                CalculateLightScreenRects(cull, light, rects, eyes);
            }
            if (eyes == 0)
                continue;
            SetupActiveLight(view, light, sphere, rects, cull.stereo, true, active, 1.0f);
            active.eyeMask = eyes;
        }
        else
        {
            // The camera's depth range: lights wholly behind it or past its far plane are not seen.
            const float depth = view.viewPlane.GetDistanceToPoint(sphere.center);
            if (depth + light.range < 0.0f || depth - light.range > view.farDistance)
                continue;
            SetupActiveLight(view, light, sphere, fullScreen, false, true, active, 1.0f);
        }
        // The light set takes its own reference; SetupActiveLight took one as well.
        light.Release();
        extra.push_back(active);
    }
}

void InstallParticleLights()
{
    SetParticleLightInstancesFactory(MakeParticleLightPool);
    SetParticleLightTemplateResolver(ResolveSceneLight);
    // Once, however often the class is initialised.
    UnregisterLightTypeCallback(AddParticleLights);
    RegisterLightTypeCallback(AddParticleLights);
}

void UninstallParticleLights()
{
    UnregisterLightTypeCallback(AddParticleLights);
    SetParticleLightTemplateResolver(nullptr);
    SetParticleLightInstancesFactory(nullptr);
}
