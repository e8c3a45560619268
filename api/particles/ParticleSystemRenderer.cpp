#include "api/particles/ParticleSystemRenderer.h"

#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
int32_t ParticleSystemRenderer::Internal_GetMeshCount() { return InternalCall<icall::ParticleSystemRenderer_Internal_GetMeshCount>()(this); }

REDER_CLASS_BEGIN(ParticleSystemRenderer, "RederEngine", "ParticleSystemRenderer")
    REDER_METHOD(Internal_GetMeshCount);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystemRenderer_Internal_GetMeshCount);
REDER_CLASS_END()
} // namespace RederEngine
