#include "game/characters/states/HoldState.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/states/ClingState.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/wiring/ObjectWiring.h"

#include <cmath>
#include <numbers>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/body/BodyControl.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
void Reactivate(Ref<RederEngine::GameObject> object)
{
    object->SetActive(false);
    object->SetActive(true);
}
} // namespace

void HoldState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_gameObject()->get_layer() != grabLayer || !character->CanInterrupt(priority))
        return;
    // A carrier's holdable is whichever of its scripts is one.
    Ref<Holdable> holdable = ObjectWiring::FindInterface<Holdable>(collider->get_gameObject());
    if (!holdable)
        return;
    if (holdable->TryGrab(this, HoldReleaseHandler::Bind(Ref<HoldState>(this), &HoldState::OnReleased)))
    {
        character->SetState(this);
        Attach(holdable);
    }
}

void HoldState::Attach(Ref<Holdable> holdable)
{
    held = holdable;
    Ref<RederEngine::Transform> hold = holdable->GetHoldTransform();
    Reactivate(hold->get_gameObject());
    Ref<RederEngine::Transform> model = character->get_Model();
    model->SetParent(hold);
    model->set_localPosition(holdable->GetAttachOffset());
    model->set_localRotation(RederEngine::Quaternion::get_identity());
    character->body->Face(true);
    character->body->get_Body()->set_simulated(false);
}

void HoldState::Detach()
{
    Ref<RederEngine::Transform> hold = held->GetHoldTransform();
    Reactivate(hold->get_gameObject());
    Ref<RederEngine::Transform> model = character->get_Model();
    model->set_localPosition(held->GetDetachOffset());
    model->SetParent(hold->get_parent());
    held = nullptr;
    character->body->get_Body()->set_simulated(true);
    Reactivate(character->get_gameObject());
}

void HoldState::OnReleased(Ref<RederEngine::Component> component)
{
    if (releaseFilter && releaseFilter->Invoke(component))
        return;
    character->PlayIdle();
    character->EndCurrentState();
}

void HoldState::Exit()
{
    if (!held)
        return;
    held->Release();
    Detach();
}

bool HoldState::HandleCommand(WalkArgs command)
{
    if (!IsActive() || !held)
        return false;
    switch (command.kind)
    {
    case 2:
        held->SetAxis(0, command.point.x);
        held->SetAxis(1, command.point.y);
        return true;
    case 4:
    case 8:
        return held->SetMode(2);
    case 6:
        return held->SetMode(1);
    case 7:
        return held->SetMode(0);
    default:
        return false;
    }
}

void HomingFlyerState::Start()
{
    prey = New<System::Collections::Generic::List<RederEngine::Rigidbody2D>>();
    contacts = New<System::Collections::Generic::List<RederEngine::Collider2D>>();
    const Vector2 p = character->body->get_Body()->get_position();
    home = {p.x, p.y, 0.0f};
}

Ref<System::Object> HomingFlyerState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    Ref<RederEngine::Collider2D> collider = Cast<RederEngine::Collider2D>(value);
    switch (inputId)
    {
    case 1:
        contacts->Clear();
        break;
    case 2:
        prey->Add(collider->get_attachedRigidbody());
        break;
    case 3:
        prey->Remove(collider->get_attachedRigidbody());
        break;
    default:
        contacts->Add(collider);
        break;
    }
    return nullptr;
}

bool HomingFlyerState::UpdateState()
{
    while (prey->get_Count() > 0 && !Object::OperatorBool((*prey)[0]))
        prey->RemoveAt(0);
    if (prey->get_Count() == 0)
        return MoveTo(home);
    const Vector2 centre = (*prey)[0]->get_worldCenterOfMass();
    MoveTo({centre.x, centre.y, 0.0f});
    return true;
}

bool HomingFlyerState::MoveTo(Vector3 point)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    Ref<RederEngine::Rigidbody2D> body = character->body->get_Body();
    const Vector2 d = Vector2{point.x, point.y} - body->get_position();
    if (std::hypot(d.x, d.y) < character->walkSpeed * 2.0f * Time::get_deltaTime())
    {
        body->set_velocity({0.0f, 0.0f});
        return false;
    }
    // The angle at which the body's up axis points along d.
    const float a = BodyControl::RotateToward(body, turnSpeed, std::atan2(-d.x, d.y));
    if (std::fabs(a) >= kQuarter)
        return true;
    const Vector3 left = character->get_Model()->get_rightDirection();
    CharacterMotion::Drive(body, nullptr, character->walkSpeed, {0.0f, 0.0f}, (1.0f - std::fabs(a) / kQuarter) * character->body->walkAcceleration, 1.0f,
                           {-left.x, -left.y});
    return true;
}

REDER_CLASS_BEGIN(ReleaseFilter, "", "ReleaseFilter")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HoldState, "", "HoldState")
    REDER_FIELD(grabLayer);
    REDER_FIELD(held);
    REDER_FIELD(releaseFilter);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Attach);
    REDER_METHOD(Detach);
    REDER_METHOD(IsHolding);
    REDER_METHOD(HandleCommand);
    REDER_METHOD(OnReleased);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HomingFlyerState, "", "HomingFlyerState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(turnSpeed);
    REDER_FIELD(prey);
    REDER_FIELD(contacts);
    REDER_FIELD(home);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HandleInput);
    REDER_METHOD(MoveTo);
REDER_CLASS_END()
