// RederEngine.ParticleSystemRenderer: the renderer of a particle system; its settings live in the
// native component.
#pragma once
#include <cstdint>
#include "api/core/Renderer.h"

namespace RederEngine
{
class ParticleSystemRenderer final : public Renderer
{
    REDER_CLASS(ParticleSystemRenderer, Renderer);

public:
    // How many usable meshes mesh particles pick from.
    int32_t Internal_GetMeshCount();
};
} // namespace RederEngine
