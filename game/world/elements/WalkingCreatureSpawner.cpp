#include "game/world/elements/WalkingCreatureSpawner.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/characters/body/CharacterBody.h"
#include "game/session/wiring/ObjectWiring.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

void WalkingCreatureSpawner::ctor()
{
    tint = {0.5f, 0.5f, 0.5f, 0.5f};
    walkRange = 4.0f;
    walkSpeed = 3.0f;
    pendingAnimState = -1;
    scale = 1.0f;
}

void WalkingCreatureSpawner::SpawnInto(Ref<LevelRuntime> runtime)
{
    set_enabled(false);
    creature = SpawnCreature(runtime->get_Root());
    if (Object::OperatorBool(parentOverride) && creature)
        creature->get_Model()->SetParent(parentOverride, true);
}

Ref<CreatureBehaviour> WalkingCreatureSpawner::SpawnCreature(Ref<Transform> parent)
{
    if (!Object::OperatorBool(creaturePrefab))
        return nullptr;
    Ref<CreatureBehaviour> made = GameUtils::InstantiateTyped(creaturePrefab);
    Ref<Transform> model = made->get_Model();
    model->SetParent(parent, false);
    Vector3 localScale = model->get_localScale();
    if (HasOption(kMirrored))
        localScale.x = -localScale.x;
    Ref<CharacterBody> body = made->get_PhysicsBody();
    if (Object::OperatorBool(body) && Object::OperatorBool(body->get_Rigidbody()))
        body->get_Rigidbody()->set_simulated(!HasOption(kNoSimulation));
    model->set_localPosition({pointX, pointY, z});
    made->get_StatePlayer()->SetColor(tint.r, tint.g, tint.b, tint.a);
    model->set_localScale(localScale * scale);
    return made;
}

Ref<Transform> WalkingCreatureSpawner::SpawnModel(Ref<Transform> parent)
{
    Ref<CreatureBehaviour> made = SpawnCreature(parent);
    return made ? made->get_Model() : nullptr;
}

Ref<System::Object> WalkingCreatureSpawner::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        StartWalk(walkSpeed);
        break;
    case 1:
        StartWalk(-walkSpeed);
        break;
    case 2:
        Stop();
        break;
    case 3:
        parentOverride = Cast<Transform>(value);
        if (Object::OperatorBool(creature))
            creature->get_Model()->SetParent(parentOverride, true);
        break;
    case 4:
        creature->get_gameObject()->SetActive(ObjectWiring::ReadInteger(value) != 0);
        break;
    default:
        pendingAnimState = inputId - 5;
        set_enabled(true);
        break;
    }
    return nullptr;
}

void WalkingCreatureSpawner::StartWalk(float velocity)
{
    walkTime = HasOption(kTimedWalk) ? walkRange : walkRange / walkSpeed;
    creature->Walk(-1, velocity);
    set_enabled(true);
}

void WalkingCreatureSpawner::Stop()
{
    creature->PlayState(animState);
    if (pendingAnimState < 0)
        pendingAnimState = animState;
}

void WalkingCreatureSpawner::Update()
{
    if (pendingAnimState >= 0)
    {
        if (!creature->get_IsWalking())
        {
            animState = pendingAnimState;
            creature->get_StatePlayer()->Play(animState);
            set_enabled(false);
            pendingAnimState = -1;
            return;
        }
        creature->Walk(pendingAnimState, creature->get_Velocity());
        pendingAnimState = -1;
    }
    if (!HasOption(kTimedWalk))
        CheckRange(creature->get_Velocity());
    CountDown();
}

bool WalkingCreatureSpawner::CheckRange(float velocity)
{
    const float x = creature->get_Model()->get_localPosition().x;
    const float half = walkRange / 2.0f;
    if ((velocity < 0.0f && x < pointX - half) || (velocity >= 0.0f && x > pointX + half))
    {
        Stop();
        return false;
    }
    return true;
}

void WalkingCreatureSpawner::CountDown()
{
    walkTime -= RederEngine::Time::get_deltaTime();
    if (walkTime < 0.0f)
        Stop();
}

void WalkingCreatureSpawner::ApplyPreview(Ref<Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr)); // its z is the element's own
    if (Ref<IPoseAnimator> player = ObjectWiring::FindInterface<IPoseAnimator>(transform->get_gameObject()))
        player->SetColor(tint.r, tint.g, tint.b, tint.a);
    if (Object::OperatorBool(creaturePrefab))
        transform->set_localScale(creaturePrefab->get_Model()->get_localScale() * scale);
}

REDER_CLASS_BEGIN(WalkingCreatureSpawner, "", "WalkingCreatureSpawner")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(creaturePrefab);
    REDER_FIELD(creature);
    REDER_FIELD(tint);
    REDER_FIELD(walkRange);
    REDER_FIELD(walkSpeed);
    REDER_FIELD(options);
    REDER_FIELD(z);
    REDER_FIELD(animState);
    REDER_FIELD(pendingAnimState);
    REDER_FIELD(walkTime);
    REDER_FIELD(parentOverride);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(SpawnInto);
    REDER_METHOD(SpawnCreature);
    REDER_METHOD(SpawnModel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Update);
    REDER_METHOD(StartWalk);
    REDER_METHOD(Stop);
    REDER_METHOD(CheckRange);
    REDER_METHOD(CountDown);
    REDER_METHOD(HasOption);
    REDER_METHOD(get_WalkRange);
    REDER_METHOD(set_WalkRange);
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(ApplyPreview);
REDER_CLASS_END()
