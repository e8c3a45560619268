#include "game/world/elements/CharacterScriptElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/WalkToState.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Transform;
using RederEngine::Vector3;

void CharacterScriptElement::ctor()
{
    statePriority = 1;
    walkMode = -1;
}

void CharacterScriptElement::Awake()
{
    scriptState = get_gameObject()->AddComponent<ScriptedCharacterState>();
    scriptState->priority = statePriority;
    set_enabled(false);
}

void CharacterScriptElement::SetCharacter(Ref<Character> value)
{
    character = value;
    scriptState->character = value;
}

bool CharacterScriptElement::Accepts()
{
    return character->TryChangeState(scriptState);
}

float CharacterScriptElement::CrossFadeTo(int32_t state)
{
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->CrossFadeToState(state, kCrossFade);
    player->set_CurrentIndex(state);
    return player->GetStateLength(state);
}

void CharacterScriptElement::LeaveState()
{
    if (RederEngine::Object::OperatorBool(scriptState) && scriptState->IsActive())
        character->EndCurrentState();
}

float CharacterScriptElement::get_Speed()
{
    return character->walkSpeed;
}

Ref<System::Object> CharacterScriptElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        SetCharacter(Cast<Transform>(value)->GetComponent<Character>());
        return nullptr;
    case 2:
    {
        const int32_t state = Unbox<int32_t>(value);
        // A refusal answers a float too, so readers of the length can take either answer.
        if (!Accepts())
            return Box(0.0f);
        const float length = CrossFadeTo(state);
        pending = WaitAction::CallAfter(System::Action::Bind(Ref<CharacterScriptElement>(this), &CharacterScriptElement::OnPendingDone), length - kEndMargin);
        return Box(length);
    }
    case 3:
        character->get_AnimStatePlayer()->Play(Unbox<int32_t>(value));
        return nullptr;
    case 4:
        walkMode = RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value));
        return nullptr;
    case 5:
        return Box(MoveTo(Unbox<Vector3>(value)));
    case 6:
        Stop();
        return nullptr;
    case 7:
        return Box(WalkToState::JumpTo(character, Unbox<Vector3>(value), get_Speed()));
    case 8:
    {
        const int32_t state = Unbox<int32_t>(value);
        if (Accepts())
        {
            character->get_AnimStatePlayer()->PlayState(-1, false);
            CrossFadeTo(state);
        }
        return nullptr;
    }
    case 9:
        if (RederEngine::Object::OperatorBool(scriptState) && scriptState->IsActive())
        {
            LeaveState();
            if (pending)
                pending->Stop();
            pending = nullptr;
        }
        return nullptr;
    case 10:
    {
        const int32_t state = Unbox<int32_t>(value);
        if (Accepts())
            character->get_AnimStatePlayer()->Play(state);
        return nullptr;
    }
    case 11:
    {
        const Vector3 point = Unbox<Vector3>(value);
        return Box(Accepts() ? MoveTo(point) : 0.0f);
    }
    case 12:
    {
        float f = Unbox<float>(value);
        if (std::fabs(f) < kStillScale)
            f = -character->get_Model()->get_localScale().x;
        character->FaceDirection(f);
        return nullptr;
    }
    default:
        SetCharacter(Cast<RederEngine::Rigidbody2D>(value)->GetComponent<Character>());
        return nullptr;
    }
}

float CharacterScriptElement::Direction()
{
    const float dx = target.x - character->get_Model()->get_position().x;
    return dx > 0.0f ? 1.0f : -1.0f;
}

float CharacterScriptElement::MoveTo(Vector3 point)
{
    set_enabled(true);
    target = point;
    direction = Direction();
    return std::fabs(target.x - character->get_Model()->get_position().x) / get_Speed();
}

void CharacterScriptElement::Update()
{
    const float d = Direction();
    if (d * direction < 0.0f)
    {
        Stop();
        return;
    }
    direction = d;
    if (walkMode < 0)
    {
        // The character's own walk, not the animation a walk mode left behind.
        character->body->ResetWalkState();
        character->body->WalkWith(-1, get_Speed(), d);
    }
    else
    {
        Ref<ScriptWalkMode> mode = (*walkModes)[walkMode];
        character->body->WalkWith(mode->state, mode->speed, d);
    }
}

void CharacterScriptElement::Stop()
{
    set_enabled(false);
    character->body->PlayState(0);
}

void CharacterScriptElement::OnPendingDone()
{
    LeaveState();
    pending = nullptr;
}

REDER_CLASS_BEGIN(ScriptedCharacterState, "", "ScriptedCharacterState")
    REDER_FIELD(priority);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScriptWalkMode, "", "ScriptWalkMode")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(speed);
    REDER_FIELD(state);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterScriptElement, "", "CharacterScriptElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(scriptState);
    REDER_FIELD(walkModes);
    REDER_FIELD(statePriority);
    REDER_FIELD(character);
    REDER_FIELD(walkMode);
    REDER_FIELD(target);
    REDER_FIELD(direction);
    REDER_FIELD(pending);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
    REDER_METHOD(SetCharacter);
    REDER_METHOD(MoveTo);
    REDER_METHOD(Stop);
    REDER_METHOD(Direction);
    REDER_METHOD(OnPendingDone);
REDER_CLASS_END()
