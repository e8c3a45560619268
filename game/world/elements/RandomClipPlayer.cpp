#include "game/world/elements/RandomClipPlayer.h"

#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Object;

void VelocityFollower::FixedUpdate()
{
    if (!Object::OperatorBool(target))
        return;
    const RederEngine::Vector3 to = target->get_position();
    const RederEngine::Vector2 from = body->get_position();
    const float dt = RederEngine::Time::get_deltaTime();
    body->set_velocity({(to.x - from.x) / dt, (to.y - from.y) / dt});
}

void SelfDeactivator::Deactivate()
{
    get_gameObject()->SetActive(false);
}

int32_t RandomClipPlayer::PickIndex(int32_t count)
{
    // One clip would be pushed past itself to index 1, outside the list.
    if (count <= 1)
        return count - 1;
    int32_t i = RederEngine::Random::RandomRangeInt(0, count - 1);
    if (i >= lastIndex)
        ++i;
    lastIndex = i;
    return i;
}

Ref<PosePlayEntry> RandomClipPlayer::PlayRandom()
{
    Ref<System::Collections::Generic::List<PosePlayEntry>> queue = player->queue;
    if (queue && queue->get_Count() > 1)
        return (*queue)[queue->get_Count() - 1];
    const int32_t i = PickIndex(CollectionUtil::LengthOrZero(clipIds));
    if (i < 0)
        return nullptr;
    Ref<PosePlayEntry> entry = player->Play((*clipIds)[i]);
    entry->range->speed = kPlaySpeed;
    return entry;
}

Ref<PosePlayEntry> RandomClipPlayer::PlaySingle()
{
    player->PlayBlended(singleClipId, kBlendSeconds);
    Ref<PosePlayEntry> entry = player->get_CurrentEntry();
    if (entry)
        entry->range->speed = kPlaySpeed;
    return entry;
}

REDER_CLASS_BEGIN(VelocityFollower, "", "VelocityFollower")
    REDER_FIELD(target);
    REDER_FIELD(body);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SelfDeactivator, "", "SelfDeactivator")
    REDER_METHOD(Deactivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomClipPlayer, "", "RandomClipPlayer")
    REDER_FIELD(player);
    REDER_FIELD_ACCESS(lastIndex, kFieldPrivate);
    REDER_FIELD(clipIds);
    REDER_FIELD(singleClipId);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PickIndex);
    REDER_METHOD(PlayRandom);
    REDER_METHOD(PlaySingle);
REDER_CLASS_END()
