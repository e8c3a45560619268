// The hero's commands: what a movement command, a jump, an action or a use does, the jumps and
// launches with their numbers, and the steering lock that follows them.
#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/hero/HeroTuning.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/states/SurfaceState.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/states/AbilityState.h"
#include "game/characters/states/WallStates.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kHalfJumpHeight = 2.7225788f;
constexpr float kBounceGap = 0.4f;

bool Runs(const Ref<CharacterState>& state)
{
    return Object::OperatorBool(state) && state->IsActive();
}

bool StartsWith(const Ref<System::String>& text, const Ref<System::String>& prefix)
{
    if (text.Get() == nullptr || prefix.Get() == nullptr)
        return false;
    const std::string a = text->ToUtf8();
    const std::string b = prefix->ToUtf8();
    return a.compare(0, b.size(), b) == 0;
}
} // namespace

int32_t Hero::HandleCommand(WalkArgs command)
{
    if (Runs(mountState))
        return mountState->HandleCommand(command) ? kCommandDone : kCommandNoEffect;
    if (commandsBlockedUntil > Time::get_time())
        return kCommandNotTaken;
    switch (command.kind)
    {
    case 6:
        if (Runs(groundPound))
            return kCommandNoEffect;
        if (!throwGears || throwGearIndex < 0 || throwGearIndex >= throwGears->get_Count() || !get_CurrentThrowGear()->CanUse())
            return kCommandNoEffect;
        if (useRequested)
            useRequested->Invoke(this);
        return kCommandDone;
    case 7:
        return Jump(command);
    case 4:
    case 8:
    {
        // Without a loaded configuration the hero turns as in the default one.
        Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
        if (!config || config->manualFacing == 0)
            get_Body()->Face(command.get_WorldPoint().x - get_FrontPoint().x > 0.0f);
        ClearWalkTarget();
        if (get_CharacterBody()->get_CanReleaseWall() && Object::OperatorBool(wallState))
        {
            wallState->Release(0.3f);
            PostSound(wallReleaseSound);
            return kCommandDone;
        }
        if (Runs(deviceState))
        {
            get_Character()->StopState();
            return kCommandDone;
        }
        if (command.kind == 8 || !get_PoundGearUsable())
            return kCommandNotTaken;
        const bool grounded = IsGrounded();
        if (grounded)
        {
            Ref<RederEngine::Collider2D> ground = Object::OperatorBool(standProbe) ? standProbe->groundCollider : nullptr;
            if (!Object::OperatorBool(ground) || !StartsWith(ground->get_gameObject()->get_name(), config ? config->heroContactPrefix : nullptr))
                return kCommandNotTaken;
        }
        if (!(Time::get_time() > lastBounceTime + kBounceGap))
            return kCommandNotTaken;
        if (!groundPound->TryBegin())
            return kCommandNotTaken;
        if (grounded)
            get_CharacterBody()->LeaveGround(0.08f);
        steerLockUntil = -1.0f;
        return kCommandDone;
    }
    default:
        if (steerLockUntil > Time::get_fixedTime())
            command.point.x = 0.0f;
        airState->walk->SetTarget(command);
        return kCommandDone;
    }
}

int32_t Hero::Jump(WalkArgs command)
{
    Ref<Character> character = get_Character();
    Ref<RederEngine::Rigidbody2D> body = get_BodyRigidbody();
    if (Runs(deviceState))
    {
        if (!deviceState->allowJumpOff)
            return kCommandNotTaken;
        character->StopState();
        const float speed = JumpPhysics::SpeedToHeight({0.0f, 1.0f}, deviceState->handle->get_AttachPoint(), body->get_position(), 1.0f);
        Vector2 v = command.point * speed;
        if (command.point.x > 0.01f)
            v.x += character->walkSpeed * 0.7f;
        else if (command.point.x < -0.01f)
            v.x += character->walkSpeed * -0.7f;
        body->set_velocity(v);
        steerLockUntil = -1.0f;
        return kCommandDone;
    }
    if (!Object::OperatorBool(standState) || !standState->IsActive() || !IsGrounded() ||
        Time::get_time() - character->get_StateStartTime() < 0.12f)
        return kCommandNotTaken;
    const float vy = std::sqrt(-2.0f * RederEngine::Physics2D::get_gravity().y * JumpPhysics::maxJumpHeight);
    body->set_velocity({body->get_velocity().x, vy});
    airState->jumpAnimation = standState->jumpAnimation;
    PostSound(jumpSound);
    steerLockUntil = -1.0f;
    get_CharacterBody()->LeaveGround(0.2f);
    LockSteering();
    return kCommandDone;
}

bool Hero::DoubleJump(float dx, float dy)
{
    if (!get_Character()->TryChangeState(launchState))
        return false;
    const float v = std::sqrt(-2.0f * RederEngine::Physics2D::get_gravity().y * kHalfJumpHeight);
    get_BodyRigidbody()->set_velocity(Vector2{dx, dy} * v);
    StopWalking();
    steerLockUntil = -1.0f;
    get_CharacterBody()->LeaveGround(0.2f);
    airJumps -= 1;
    return true;
}

void Hero::Bounce()
{
    Ref<RederEngine::Rigidbody2D> body = get_BodyRigidbody();
    body->set_velocity({body->get_velocity().x * 0.2f, JumpPhysics::get_MaxJumpSpeed() * 0.9f});
    lastBounceTime = Time::get_time();
    if (airState->IsActive())
        get_Character()->StopState();
    airJumps = 1;
    steerLockUntil = -1.0f;
    SpawnEffectAt(get_Model());
}

void Hero::OnLaunched(Ref<MushroomPiece> launcher)
{
    StopWalking();
    steerLockUntil = -1.0f;
    get_CharacterBody()->LeaveGround(0.2f);
    airJumps = 1;
    if (Object::OperatorBool(launcher) && std::fabs(launcher->get_Direction().x) >= 0.1f && std::fabs(launcher->get_WorldNormal().y) < 0.5f)
        LockSteering();
    PostSound(launchSound);
}

void Hero::Launch(float lockTime)
{
    ClearWalkTarget();
    get_CharacterBody()->LeaveGround(0.2f);
    steerLockUntil = -1.0f;
    commandsBlockedUntil = Time::get_time() + 0.2f;
    steerLockUntil = std::max(-1.0f, Time::get_time() + lockTime);
    airJumps = 1;
}

bool Hero::OnLaunchContact(Ref<System::Object>, Ref<System::Object>, Ref<RederEngine::Collider2D> collider, float lockTime)
{
    if (collider->get_isTrigger())
    {
        Ref<RederEngine::Behaviour> effect = poundGears ? get_CurrentPoundGear()->poundEffect : nullptr;
        if (!Object::OperatorEquals(Ref<RederEngine::Component>(collider), Ref<RederEngine::Component>(effect)))
            return false;
    }
    Launch(lockTime);
    return true;
}

void Hero::LockSteering()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<HeroTuning> tuning = director ? director->get_Tuning() : nullptr;
    const float lockTime = tuning ? tuning->steerLockTime : HeroTuning::kDefaultSteerLockTime;
    steerLockUntil = std::max(steerLockUntil, Time::get_fixedTime() + lockTime);
}

void Hero::StopWalking()
{
    airState->walk->Stop();
}

void Hero::ClearWalkTarget()
{
    airState->walk->ClearTarget();
    airState->walk->running = false;
}

void Hero::PlaceAt(float x, float y, float z)
{
    get_Character()->PlaceCentreAt(x, y, z);
}

void Hero::StopAbilities()
{
    Ref<Character> character = get_Character();
    Ref<CharacterState> current = character->get_CurrentState();
    if (RederEngine::Object::OperatorBool(As<AbilityState>(current)) || RederEngine::Object::OperatorEquals(current, deviceState))
        character->EndCurrentState();
}

void Hero::StopHorizontal()
{
    Ref<RederEngine::Rigidbody2D> body = get_BodyRigidbody();
    body->set_velocity({0.0f, body->get_velocity().y});
}
