#include "engine/particles/ParticleSystemModules.h"

ParticleSystemModules::ParticleSystemModules(MemLabelId label)
    : initial(label), shape(label), emission(label), size(label), rotation(label), color(label), uv(label), velocity(label), inheritVelocity(label),
      force(label), externalForces(label), clampVelocity(label), noise(label), sizeBySpeed(label), rotationBySpeed(label), colorBySpeed(label),
      collision(label), trail(label), trigger(label), sub(label), lights(label), customData(label)
{
}

void ParticleSystemModules::ResetAll()
{
    IParticleSystemProperties* order[kModuleCount] = {&initial, &shape, &emission, &size, &rotation, &color, &uv, &velocity,
                                                      &inheritVelocity, &force, &externalForces, &clampVelocity, &noise, &sizeBySpeed,
                                                      &rotationBySpeed, &colorBySpeed, &collision, &trigger, &sub, &lights, &trail, &customData};
    for (IParticleSystemProperties* module : order)
        module->ResetToDefaults();
}

ParticleSystemModule* ParticleSystemModules::GetModule(int index)
{
    ParticleSystemModule* modules[kModuleCount] = {&initial, &shape, &emission, &size, &rotation, &color, &uv, &velocity,
                                                   &inheritVelocity, &force, &externalForces, &clampVelocity, &noise, &sizeBySpeed,
                                                   &rotationBySpeed, &colorBySpeed, &collision, &trail, &trigger, &sub, &lights, &customData};
    return index >= 0 && index < kModuleCount ? modules[index] : nullptr;
}
