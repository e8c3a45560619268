#include "game/characters/states/PointLeapState.h"

#include "game/characters/core/CreatureBehaviour.h"

#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/GameMath.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<Rigidbody2D> PointLeapState::get_Rigidbody()
{
    return character->body->get_Body();
}

float PointLeapState::LeapTo(float x, float y, float)
{
    if (!character->TryChangeState(this))
        return -1.0f;
    Ref<LeapProfile> p = (*profiles)[profileIndex];
    const Vector3 m = character->get_Model()->get_position();
    Ref<Rigidbody2D> body = get_Rigidbody();
    body->SetKinematic(true);
    body->set_velocity({0.0f, 0.0f});
    const float g = RederEngine::Physics2D::get_gravity().y * body->get_gravityScale() * p->gravityFactor;
    launchVelocity = GameMath::SolveLaunchWithSpeed2D(x - m.x, y - m.y, character->walkSpeed, g, flightTime);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(p->animState);
    const float length = player->get_StateLength();
    const float total = flightTime + p->windUp + p->settleTime;
    // A leap with no flight and no pauses (to where the character stands) keeps the animation's speed.
    if (total > 0.0f)
        player->set_Speed(player->get_Speed() * length / total);
    character->FaceDirection(x - m.x);
    return total;
}

bool PointLeapState::UpdateState()
{
    Ref<LeapProfile> p = (*profiles)[profileIndex];
    const float e = RederEngine::Time::get_time() - character->get_StateStartTime();
    if (e <= p->windUp)
        return true;
    const float f = e - p->windUp;
    Ref<Rigidbody2D> body = get_Rigidbody();
    if (f <= flightTime)
    {
        body->set_velocity(launchVelocity + RederEngine::Physics2D::get_gravity() * (f * body->get_gravityScale() * p->gravityFactor));
        return true;
    }
    body->SetKinematic(false);
    if (f - flightTime <= p->settleTime)
        return true;
    if (p->stopOnLand)
        body->set_velocity({0.0f, 0.0f});
    return false;
}

bool PointLeapState::TryActivate()
{
    Ref<Character> target = character->get_Target();
    if (!Object::OperatorBool(target))
        return false;
    const Vector3 at = target->GetMidPoint();
    return LeapTo(at.x, at.y, at.z) > 0.0f;
}

Ref<System::Object> PointLeapState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
    {
        profileIndex = ObjectWiring::ReadInteger(value);
        return nullptr;
    }
    const Vector3 point = Unbox<Vector3>(value);
    return Box(LeapTo(point.x, point.y, point.z));
}

REDER_CLASS_BEGIN(LeapProfile, "", "LeapProfile")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(animState);
    REDER_FIELD(windUp);
    REDER_FIELD(settleTime);
    REDER_FIELD(gravityFactor);
    REDER_FIELD(stopOnLand);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointLeapState, "", "PointLeapState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(profileIndex);
    REDER_FIELD(profiles);
    REDER_FIELD(priority);
    REDER_FIELD(flightTime);
    REDER_FIELD(launchVelocity);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(TryActivate);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(LeapTo);
    REDER_METHOD(HandleInput);
    REDER_METHOD(get_Rigidbody);
REDER_CLASS_END()
