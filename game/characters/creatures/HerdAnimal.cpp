#include "game/characters/core/AnimStatePlayer.h"
#include "game/session/config/HerdAnimal.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Transform;
using RederEngine::Vector3;

Ref<Transform> HerdAnimal::Model()
{
    return player->get_Target()->get_transform();
}

bool HerdAnimal::FacesRight()
{
    return Model()->get_localScale().x < 0.0f;
}

void HerdAnimal::InitLeader(float y, float xStart, float width)
{
    baseY = y;
    rangeStart = xStart;
    rangeWidth = width;
    phase = kWalking;
    Model()->set_localPosition({xStart + RederEngine::Random::Range(0.0f, width), y, 0.0f});
    if (RederEngine::Random::Range(0, 2) == 0)
        Flip();
    ChooseTarget();
}

void HerdAnimal::InitFollower(Ref<HerdAnimal> leaderAnimal, float distance, float yOffset)
{
    leader = leaderAnimal;
    baseY = yOffset;
    rangeStart = distance;
    const Vector3 at = leaderAnimal->Model()->get_localPosition();
    Model()->set_localPosition({at.x, at.y + yOffset, at.z});
}

void HerdAnimal::Flip()
{
    Vector3 scale = Model()->get_localScale();
    scale.x = -scale.x;
    Model()->set_localScale(scale);
}

float HerdAnimal::RandomRange(float a, float b)
{
    return RederEngine::Random::Range(a, b);
}

float HerdAnimal::RandomUpperHalf(float a, float b)
{
    return RederEngine::Random::Range((a + b) * 0.5f, b);
}

void HerdAnimal::ChooseTarget()
{
    const float end = FacesRight() ? rangeStart + rangeWidth : rangeStart;
    targetX = RandomUpperHalf(Model()->get_localPosition().x, end);
}

void HerdAnimal::StartTurn()
{
    phase = kTurning;
    player->PlayStateVariant(kTurnState);
    turnTime = kTurnShare * player->get_StateLength();
    turnElapsed = 0.0f;
}

void HerdAnimal::Update()
{
    const float dt = RederEngine::Time::get_deltaTime();
    if (phase == kWalking)
        Walk(dt);
    else if (phase == kTurning)
        Turn(dt);
    else if (phase == kResume)
    {
        phase = kWalking;
        player->set_CurrentIndex(0);
        ChooseTarget();
    }
}

void HerdAnimal::Walk(float dt)
{
    Ref<Transform> model = Model();
    const Vector3 p = model->get_localPosition();
    const bool right = FacesRight();
    float goalY = baseY;
    if (RederEngine::Object::OperatorBool(leader))
    {
        const Vector3 lead = leader->Model()->get_localPosition();
        targetX = right ? lead.x + rangeStart : lead.x - rangeStart;
        goalY = lead.y + baseY;
    }
    float velocity = 0.0f;
    if (right)
    {
        if (targetX <= p.x)
            StartTurn();
        velocity = speed;
    }
    else if (targetX >= p.x)
        StartTurn();
    else
        velocity = -speed;
    const float newY = p.y + (goalY - p.y) * kHeightFollow;
    const float newX = p.x + velocity * dt;
    const Vector3 v{newX - p.x, newY - p.y, 0.0f};
    // A standing animal keeps its tilt: a zero axis gives no direction.
    if (v.x != 0.0f || v.y != 0.0f)
        model->set_rightDirection(right ? v : Vector3{-v.x, -v.y, 0.0f});
    model->set_localPosition({newX, newY, p.z});
}

void HerdAnimal::Turn(float dt)
{
    turnElapsed += dt;
    const float c = turnElapsed / turnTime;
    if (c >= 1.0f)
    {
        phase = kWalking;
        player->StopState();
        Flip();
        ChooseTarget();
        return;
    }
    const float s = FacesRight() ? speed : -speed;
    Ref<Transform> model = Model();
    Vector3 p = model->get_localPosition();
    p.x += dt * ((1.0f - c) * 4.0f - 2.0f) * s;
    model->set_localPosition(p);
}

void HerdAnimal::DrawDebug()
{
    Ref<Transform> parent = Model()->get_parent();
    RederEngine::Debug::DrawLine(parent->TransformPoint({rangeStart, baseY, 0.0f}), parent->TransformPoint({rangeStart + rangeWidth, baseY, 0.0f}));
}

Ref<HerdTriggerStrip> HerdTriggerStrip::Create(Ref<System::Object> stripOwner, float stripTop, float stripBottom)
{
    Ref<HerdTriggerStrip> strip = New<RederEngine::GameObject>(Str("HerdTriggerStrip"))->AddComponent<HerdTriggerStrip>();
    strip->Init(stripOwner, stripTop, stripBottom);
    return strip;
}

void HerdTriggerStrip::Init(Ref<System::Object> stripOwner, float stripTop, float stripBottom)
{
    owner = stripOwner;
    top = stripTop;
    bottom = stripBottom;
    cachedTransform = get_transform();
    Ref<IHerdStripOwner> band = Cast<IHerdStripOwner>(stripOwner);
    cachedTransform->SetParent(band->get_StripTransform(), false);
    cachedTransform->set_localPosition({0.0f, 0.0f, 0.0f});
    get_gameObject()->set_layer(kLayer);
    const float width = band->get_StripWidth();
    collider = get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    collider->set_size({width, bottom - top});
    collider->set_offset({width * 0.5f, -(top + bottom) * 0.5f});
    collider->set_isTrigger(true);
}

REDER_CLASS_BEGIN(HerdAnimal, "", "HerdAnimal")
    REDER_FIELD(player);
    REDER_FIELD(speed);
    REDER_FIELD(strip);
    REDER_FIELD(baseY);
    REDER_FIELD(rangeStart);
    REDER_FIELD(rangeWidth);
    REDER_FIELD(targetX);
    REDER_FIELD(phase);
    REDER_FIELD(turnTime);
    REDER_FIELD(turnElapsed);
    REDER_FIELD(leader);
    REDER_METHOD(InitLeader);
    REDER_METHOD(InitFollower);
    REDER_METHOD(Flip);
    REDER_METHOD(RandomRange);
    REDER_METHOD(RandomUpperHalf);
    REDER_METHOD(AcceptsStateIndex);
    REDER_METHOD(ChooseTarget);
    REDER_METHOD(StartTurn);
    REDER_METHOD(Update);
    REDER_METHOD(DrawDebug);
    REDER_METHOD(FacesRight);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IHerdStripOwner, "", "IHerdStripOwner")
    REDER_METHOD(get_StripTransform);
    REDER_METHOD(get_StripWidth);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HerdTriggerStrip, "", "HerdTriggerStrip")
    REDER_FIELD(owner);
    REDER_FIELD(collider);
    REDER_FIELD(top);
    REDER_FIELD(bottom);
    REDER_FIELD(cachedTransform);
    REDER_METHOD(Create);
    REDER_METHOD(Init);
REDER_CLASS_END()
