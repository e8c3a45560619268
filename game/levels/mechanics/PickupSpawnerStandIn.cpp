#include "game/levels/mechanics/PickupSpawnerStandIn.h"

#include <limits>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/AnimStatePlayer.h"
#include "game/framework/utils/GameUtils.h"
#include "game/levels/LevelRuntime.h"

using RederEngine::GameObject;

void PickupReward::Complete()
{
    if (completed)
        completed->Invoke(get_gameObject());
}

namespace
{
PickupSpawnerStandIn::Statics& PreparedStatics()
{
    PickupSpawnerStandIn::Statics& statics = StaticsOf<PickupSpawnerStandIn>();
    if (statics.prefabs.Get() == nullptr)
    {
        statics.prefabs = System::Array<GameObject>::New(PickupSpawnerStandIn::kKinds);
        statics.rewards = System::Array<GameObject>::New(PickupSpawnerStandIn::kKinds);
        statics.spawnTimes = System::Array<float>::New(PickupSpawnerStandIn::kKinds);
        for (int32_t i = 0; i < PickupSpawnerStandIn::kKinds; ++i)
            (*statics.spawnTimes)[i] = -std::numeric_limits<float>::infinity();
    }
    return statics;
}

bool IsKnownKind(int32_t kind)
{
    if (kind >= 0 && kind < PickupSpawnerStandIn::kKinds)
        return true;
    RederEngine::Debug::LogError(Str(("PickupSpawner: no reward kind " + std::to_string(kind)).c_str()));
    return false;
}
} // namespace

void PickupRewardRemover::Remove()
{
    GameUtils::DestroyObject(reward);
}

void PickupSpawnerStandIn::SetPrefab(int32_t kind, Ref<GameObject> prefab)
{
    if (IsKnownKind(kind))
        (*PreparedStatics().prefabs)[kind] = prefab;
}

Ref<GameObject> PickupSpawnerStandIn::SpawnLimited(int32_t kind, Ref<RederEngine::Transform> parent, Ref<System::ActionOf<GameObject>> completed, Ref<RederEngine::Rigidbody2D>& body, RederEngine::Vector3 localPosition)
{
    body = nullptr;
    if (!IsKnownKind(kind))
        return nullptr;
    Statics& statics = PreparedStatics();
    const float now = RederEngine::Time::get_time();
    Ref<GameObject> prefab = (*statics.prefabs)[kind];
    if (now - (*statics.spawnTimes)[kind] < kSecondsBetweenRewards || !RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<GameObject> reward = Cast<GameObject>(RederEngine::Object::Instantiate(prefab, parent, false));
    reward->get_transform()->set_localPosition(localPosition);
    Ref<PickupReward> marker = reward->GetComponent<PickupReward>();
    if (!RederEngine::Object::OperatorBool(marker))
        marker = reward->AddComponent<PickupReward>();
    marker->kind = kind;
    marker->completed = completed;
    Ref<GameObject> previous = (*statics.rewards)[kind];
    if (RederEngine::Object::OperatorBool(previous))
        GameUtils::DestroyObject(previous);
    (*statics.rewards)[kind] = reward;
    (*statics.spawnTimes)[kind] = now;
    body = reward->GetComponent<RederEngine::Rigidbody2D>();
    return reward;
}

void PickupSpawnerStandIn::Break(Ref<AnimStatePlayer> player, Ref<LevelRuntime> runtime)
{
    player->Play(kBreakState);
    Ref<GameObject> reward = player->get_gameObject();
    Ref<RederEngine::Rigidbody2D> body = reward->GetComponent<RederEngine::Rigidbody2D>();
    if (RederEngine::Object::OperatorBool(body))
        body->set_simulated(false);
    Ref<PickupRewardRemover> remover = New<PickupRewardRemover>();
    remover->reward = reward;
    runtime->AddFrameTimer(nullptr, System::Action::Bind(remover, &PickupRewardRemover::Remove), player->GetStateLength(kBreakState));
}

void PickupSpawnerStandIn::Reset()
{
    StaticsOf<PickupSpawnerStandIn>() = Statics();
}

REDER_CLASS_BEGIN(PickupReward, "", "PickupReward")
    REDER_FIELD(kind);
    REDER_FIELD(completed);
    REDER_METHOD(Complete);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupRewardRemover, "", "PickupRewardRemover")
    REDER_FIELD(reward);
    REDER_METHOD(Remove);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupSpawnerStandIn, "", "PickupSpawnerStandIn")
    REDER_STATICS();
    REDER_METHOD(SetPrefab);
    REDER_METHOD(SpawnLimited).Out(3);
    REDER_METHOD(Break);
    REDER_METHOD(Reset);
REDER_CLASS_END()
