#include "game/sample/EffectTrace.h"

#include "game/characters/ropes/Rope.h"

#include <algorithm>
#include <cstdio>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/world/level/LevelRuntime.h"

void EffectTrace::LateUpdate()
{
    ++updates;
    TraceBurst();
    TraceRope();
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

void EffectTrace::TraceBurst()
{
    if (burstSeen || !RederEngine::Object::OperatorBool(runtime) || burstName.Get() == nullptr)
        return;
    Ref<RederEngine::Transform> root = runtime->get_Root();
    if (!RederEngine::Object::OperatorBool(root))
        return;
    Ref<System::Array<PooledEffect>> effects = root->get_gameObject()->GetComponentsInChildren<PooledEffect>(false);
    for (int32_t i = 0; i < effects->get_Length() && !burstSeen; ++i)
        burstSeen = (*effects)[i]->get_IsPlaying();
    if (burstSeen)
        std::printf("level-trace F%d %s\n", updates, burstName->ToUtf8().c_str());
}

void EffectTrace::TraceRope()
{
    if (ropeSeen || !RederEngine::Object::OperatorBool(rope) || ropeName.Get() == nullptr || !rope->get_IsGrabbed())
        return;
    ropeSeen = true;
    std::printf("level-trace F%d %s\n", updates, ropeName->ToUtf8().c_str());
}

REDER_CLASS_BEGIN(EffectTrace, "", "EffectTrace")
    REDER_FIELD(particles);
    REDER_FIELD(names);
    REDER_FIELD(runtime);
    REDER_FIELD(burstName);
    REDER_FIELD(rope);
    REDER_FIELD(ropeName);
    REDER_FIELD_ACCESS(updates, kFieldPrivate);
    REDER_FIELD_ACCESS(seen, kFieldPrivate);
    REDER_FIELD_ACCESS(burstSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(ropeSeen, kFieldPrivate);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
