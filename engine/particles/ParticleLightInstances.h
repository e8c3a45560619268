// The lights module's light instances: copies of the template light's data placed at the lit
// particles each step, pooled while the light setup still holds them, and handed to each
// camera's light setup for the spot and point types, at most maxLights a request.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/particles/modules/LightsModule.h"
#include "engine/render/lighting/LightCulling.h"

// The template's light data for a light reference, with a reference the caller releases; null
// when the reference names no light. Installed with the particle lights: the reference names the
// GameObject of a light in the engine's light list.
typedef LightData* (*ParticleLightTemplateResolver)(InstanceID light);
void SetParticleLightTemplateResolver(ParticleLightTemplateResolver resolver);

class ParticleLightPool final : public IParticleLightInstances
{
public:
    ParticleLightPool();
    ~ParticleLightPool() override;
    ParticleLightPool(const ParticleLightPool&) = delete;
    ParticleLightPool& operator=(const ParticleLightPool&) = delete;

    void RefreshTemplate(const LightsModule& module, const ParticleSystem& system) override;
    void Build(const LightsModule& module, const ParticleLightBuildInput& input) override;
    void Recycle() override;

    // The instances of the type for one camera, in building order.
    void AddVisibleLights(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra) const;

    const LightData* GetTemplate() const { return lightTemplate; }
    const std::vector<LightData*>& GetActiveLights() const { return m_Active; }
    size_t GetPooledCount() const { return freeLights.size() + retiredLights.size(); }

private:
    void ReleaseInstances();
    LightData* TakeInstance();

    LightData* lightTemplate = nullptr;
    InstanceID lightTemplateID = 0;
    bool m_MeshSizes = false;
    bool m_Enabled = false;
    int32_t m_MaxLights = 20;
    std::vector<LightData*> m_Active;  // building order
    std::vector<LightData*> freeLights;    // only the pool holds them
    std::vector<LightData*> retiredLights; // the light setup may still hold them
};

// Installs the pools and the light setup's callback (with the renderer class).
void InstallParticleLights();
void UninstallParticleLights();
