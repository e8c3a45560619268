#include "game/sample/EffectTrace.h"

#include <algorithm>
#include <cstdio>
#include "engine/scripting/runtime/ClassRegistration.h"

void EffectTrace::LateUpdate()
{
    ++updates;
    if (particles.Get() == nullptr || names.Get() == nullptr)
        return;
    const int32_t count = std::min(std::min(particles->get_Count(), names->get_Count()), 64);
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t bit = int64_t(1) << i;
        Ref<RederEngine::ParticleSystem> system = (*particles)[i];
        if ((seen & bit) != 0 || !RederEngine::Object::OperatorBool(system) || system->get_particleCount() == 0)
            continue;
        seen |= bit;
        std::printf("level-trace F%d %s\n", updates, (*names)[i] ? (*names)[i]->ToUtf8().c_str() : "");
    }
}

REDER_CLASS_BEGIN(EffectTrace, "", "EffectTrace")
    REDER_FIELD(particles);
    REDER_FIELD(names);
    REDER_FIELD_ACCESS(updates, kFieldPrivate);
    REDER_FIELD_ACCESS(seen, kFieldPrivate);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
