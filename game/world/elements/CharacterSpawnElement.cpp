#include "game/world/elements/CharacterSpawnElement.h"

#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/elements/PickupSpawner.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

void CharacterSpawnListener::OnCharacterEvent(Ref<Character> character, int32_t eventId)
{
    element->OnCharacterEvent(runtime, character, eventId);
}

void RewardCollector::Collect(Ref<RederEngine::GameObject> reward)
{
    PickupSpawner::Break(reward->GetComponent<AnimStatePlayer>(), runtime);
}

void CharacterSpawnElement::ctor()
{
    RotatedPointElement::ctor();
    health = 1.8f;
    tint = {0.5f, 0.5f, 0.5f, 0.5f};
    scale = 1.0f;
}

void CharacterSpawnElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    levelRuntime = runtime;
    if (HasFlag(kCreateAtStart))
        Create(runtime);
    if (HasFlag(kNoReward))
        rewardDone = true;
}

bool CharacterSpawnElement::HasLiveState()
{
    return Object::OperatorBool(state);
}

Ref<System::Object> CharacterSpawnElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        Create(levelRuntime);
        break;
    case 1:
        if (!HasLiveState())
            break;
        if (state->IsActive())
            state->character->ResetState();
        else if (!Object::OperatorBool(state->character->get_CurrentState()))
            state->character->body->PlayState(0);
        break;
    case 2:
        if (HasLiveState())
            GameUtils::DestroyFrom(this, state->character->get_gameObject());
        break;
    case 3:
        Create(levelRuntime);
        state->character->SetFrontPoint(Unbox<Vector3>(value));
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<System::Object> CharacterSpawnElement::GetOutputObject(int32_t position)
{
    if (position != 2)
        return nullptr;
    // A played level has no registry, and an element may have nothing attached.
    Ref<AttachmentRegistry> registry = AttachmentRegistry::get_Instance();
    Ref<Transform> attached = Object::OperatorBool(registry) ? registry->Get(this) : nullptr;
    return Object::OperatorBool(attached) ? attached->GetComponent<RederEngine::Rigidbody2D>() : nullptr;
}

void CharacterSpawnElement::Create(Ref<LevelRuntime> runtime)
{
    Ref<CharacterSpawnListener> listener = New<CharacterSpawnListener>();
    listener->element = this;
    listener->runtime = runtime;
    statePrefab->character->health->set_value(health);
    Ref<Transform> levelRoot = runtime->get_Root();
    if (Object::OperatorBool(get_Parent()))
    {
        Instantiate(get_Parent());
        if (!HasFlag(kKeepUnderParent))
            state->character->get_Model()->SetParent(levelRoot, true);
    }
    else
        Instantiate(levelRoot);
    Ref<Character> character = state->character;
    Ref<RederEngine::Rigidbody2D> body = Object::OperatorBool(character->body) ? character->body->get_BodyIfAlive() : state->GetComponent<RederEngine::Rigidbody2D>();
    if (Object::OperatorBool(body))
    {
        body->set_simulated(!HasFlag(kKeepUnderParent));
        FireOutputAt(2, body);
    }
    if (stateParameters.Get() != nullptr && stateParameters->get_Length() > 0)
    {
        if (Is<IParameterisedState>(state))
            Cast<IParameterisedState>(state)->SetParameters(stateParameters);
        character->SetState(state);
    }
    character->add_EventRaised(CharacterEventHandler::Bind(listener, &CharacterSpawnListener::OnCharacterEvent));
}

void CharacterSpawnElement::Instantiate(Ref<Transform> parent)
{
    if (!Object::OperatorBool(statePrefab))
        return;
    state = GameUtils::InstantiateTyped(statePrefab);
    Ref<Character> character = state->character;
    Ref<Transform> model = character->get_Model();
    model->SetParent(parent, false);
    model->set_localPosition(get_LocalPoint());
    model->set_localScale(model->get_localScale() * scale);
    character->get_AnimStatePlayer()->SetColor(tint.r, tint.g, tint.b, tint.a);
    ApplyFacing(model);
}

void CharacterSpawnElement::ApplyFacing(Ref<Transform> model)
{
    Vector3 localScale = model->get_localScale();
    if ((localScale.x < 0.0f) == faceLeft)
        return;
    localScale.x = -localScale.x;
    model->set_localScale(localScale);
}

Ref<Transform> CharacterSpawnElement::CreateModel(Ref<Transform> parent)
{
    Instantiate(parent);
    if (!Object::OperatorBool(statePrefab) || !HasLiveState())
        return nullptr;
    return state->character->get_Model();
}

void CharacterSpawnElement::PlacePreview(Ref<Transform> preview)
{
    preview->set_position(get_transform()->get_position());
    if (Object::OperatorBool(statePrefab))
        preview->set_localScale(statePrefab->character->get_Model()->get_localScale() * scale);
    if (HasLiveState())
        state->character->get_AnimStatePlayer()->SetColor(tint.r, tint.g, tint.b, tint.a);
    ApplyFacing(preview);
}

void CharacterSpawnElement::OnCharacterEvent(Ref<LevelRuntime> runtime, Ref<Character> character, int32_t eventId)
{
    if (eventId == Character::kEventTakenOver)
    {
        FireOutputAt(1, this);
        return;
    }
    if (eventId != Character::kEventDied)
        return;
    const Vector3 front = character->GetFrontPoint();
    FireOutputAt(0, Box(front));
    if (!finished)
    {
        finished = true;
        runtime->AddToTally(this, GameConfig::get_Instance()->tallyValue, front);
    }
    if (!rewardDone && TryReward(character, runtime))
        rewardDone = true;
}

bool CharacterSpawnElement::TryReward(Ref<Character> character, Ref<LevelRuntime> runtime)
{
    if (!Object::OperatorBool(character) || !Object::OperatorBool(character->body))
        return false;
    if (!(RederEngine::Random::get_value() < GameConfig::get_Instance()->rewardChance))
        return false;
    Ref<Transform> model = character->get_Model();
    Ref<RewardCollector> collector = New<RewardCollector>();
    collector->runtime = runtime;
    Ref<RederEngine::Rigidbody2D> body;
    const Vector3 at = model->get_localPosition();
    // A solid body, so the thrown reward falls back under gravity.
    Ref<Transform> reward = PickupSpawner::SpawnLimited(kRewardKind, model->get_parent(), false, System::ActionOf<RederEngine::GameObject>::Bind(collector, &RewardCollector::Collect), body, at.x, at.y, at.z);
    if (Object::OperatorBool(reward))
    {
        Ref<AnimStatePlayer> player = reward->GetComponent<AnimStatePlayer>();
        if (Object::OperatorBool(player))
            player->Play(kRewardAppearState);
    }
    if (!Object::OperatorBool(body))
        return false;
    body->set_velocity({0.0f, kRewardLaunchSpeed});
    return true;
}

Ref<System::Object> CharacterSpawnElement::GetState()
{
    return Box(finished);
}

void CharacterSpawnElement::SetState(Ref<System::Object> value)
{
    finished = Unbox<bool>(value);
}

int32_t CharacterSpawnElement::BitCount()
{
    const int32_t count = GameConfig::get_Instance()->tallyValue;
    return count > 0 ? count : 0;
}

void CharacterSpawnElement::WriteBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    const int32_t count = BitCount();
    for (int32_t i = 0; i < count; ++i)
        (*bits)[offset++] = !finished;
}

void CharacterSpawnElement::ReadBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    // With no bits of its own the element reads nothing, not a neighbour's bit.
    const int32_t count = BitCount();
    if (count == 0)
        return;
    finished = !(*bits)[offset];
    offset += count;
}

REDER_CLASS_BEGIN(IParameterisedState, "", "IParameterisedState")
    REDER_METHOD(SetParameters);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterSpawnListener, "", "CharacterSpawnListener")
    REDER_FIELD(element);
    REDER_FIELD(runtime);
    REDER_METHOD(OnCharacterEvent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RewardCollector, "", "RewardCollector")
    REDER_FIELD(runtime);
    REDER_METHOD(Collect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterSpawnElement, "", "CharacterSpawnElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD(statePrefab);
    REDER_FIELD(finished);
    REDER_FIELD(rewardDone);
    REDER_FIELD(state);
    REDER_FIELD(stateParameters);
    REDER_FIELD(faceLeft);
    REDER_FIELD(flags);
    REDER_FIELD(health);
    REDER_FIELD(levelRuntime);
    REDER_FIELD(tint);
    REDER_FIELD(scale);
    REDER_FIELD(extraValue);
    REDER_FIELD(extraObject);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_StatePrefab);
    REDER_METHOD(get_State);
    REDER_METHOD(HasFlag);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(GetOutputObject);
    REDER_METHOD(Create);
    REDER_METHOD(CreateModel);
    REDER_METHOD(PlacePreview);
    REDER_METHOD(OnCharacterEvent);
    REDER_METHOD(TryReward);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(BitCount);
    REDER_METHOD(get_ExtraValue);
    REDER_METHOD(set_ExtraValue);
    REDER_METHOD(get_ExtraObject);
    REDER_METHOD(set_ExtraObject);
REDER_CLASS_END()
