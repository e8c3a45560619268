#include "game/characters/states/SequenceState.h"

#include <cmath>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/body/HealthMeter.h"

using RederEngine::Time;

Ref<SequenceStep> SequenceStep::Clone()
{
    Ref<SequenceStep> copy = New<SequenceStep>();
    copy->duration = duration;
    copy->flags = flags;
    copy->animIndex = animIndex;
    copy->speed = speed;
    return copy;
}

Ref<System::String> SequenceStep::GetLabel(Ref<AnimStatePlayer> player)
{
    if (HasFlag(kOwnAnimIndex) && RederEngine::Object::OperatorBool(player))
        return (*player->animStates)[animIndex]->name;
    return Str(std::to_string(flags).c_str());
}

void SequenceState::TakeReverseOption()
{
    savedReverseOption = character->body->HasOption(CreatureBehaviour::kReverseAtWalls);
    character->body->SetOption(CreatureBehaviour::kReverseAtWalls, true);
}

bool SequenceState::TryStart()
{
    if (stepIndex >= get_StepCount())
        return false;
    TakeReverseOption();
    return true;
}

void SequenceState::Enter()
{
    TakeReverseOption();
    stepIndex = 0;
    if (get_StepCount() > 0)
        StartStep();
}

void SequenceState::StartStep()
{
    Ref<SequenceStep> step = (*steps)[stepIndex];
    Ref<CreatureBehaviour> body = character->body;
    if (step->HasFlag(SequenceStep::kWalk))
        body->Walk(step->GetAnimIndex(1), step->speed);
    else
        body->PlayState(step->GetAnimIndex(0));
    Ref<RederEngine::Rigidbody2D> rigidbody = body->get_Body();
    rigidbody->set_simulated(!step->HasFlag(SequenceStep::kNoSimulation));
    if (step->HasFlag(SequenceStep::kDynamic))
        rigidbody->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
    if (step->HasFlag(SequenceStep::kRawAnimation))
    {
        Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
        player->Play(-1);
        player->PlayAnimation(step->animIndex, false, step->speed);
    }
    if (RederEngine::Object::OperatorBool(step->target))
        step->target->SetActive(!step->HasFlag(SequenceStep::kHideTarget));
    stepTimer = step->duration;
}

bool SequenceState::UpdateState()
{
    stepTimer -= Time::get_deltaTime();
    if (stepTimer >= 0.0f)
        return true;
    if (++stepIndex < get_StepCount())
    {
        StartStep();
        return true;
    }
    character->body->get_Body()->set_simulated(true);
    character->body->SetOption(CreatureBehaviour::kReverseAtWalls, savedReverseOption);
    return false;
}

void SequenceState::Exit()
{
    character->body->SetOption(CreatureBehaviour::kReverseAtWalls, savedReverseOption);
    stepIndex = get_StepCount();
}

float SequenceState::TotalDuration()
{
    float total = 0.0f;
    for (int32_t i = 0; i < get_StepCount(); ++i)
        total += (*steps)[i]->duration;
    return total;
}

Ref<System::Object> SequenceState::TryActivateBoxed()
{
    return Box(TryActivate());
}

void SpawnOnDeath::ctor()
{
    minCount = 2;
    maxCount = 2;
    angleStart = 45.0f;
    angleEnd = 135.0f;
    launchSpeed = 10.0f;
    launchOffset = 2.5f;
}

void SpawnOnDeath::Start()
{
    Ref<SpawnOnDeath> self = this;
    watched->health->add_Changed(HealthChangedHandler::FromLambda([self](Ref<HealthMeter> health, float previous) {
        self->OnWatchedHealthChanged(health, previous);
    }));
}

void SpawnOnDeath::OnWatchedHealthChanged(Ref<HealthMeter>, float previous)
{
    // The health event also comes for blows to the dead: only the fatal change spawns.
    if (previous > 0.0f && watched->IsDead())
        Spawn();
}

void SpawnOnDeath::Spawn()
{
    const int32_t restorePriority = prototype->get_Priority();
    const int32_t count = RederEngine::Random::Range(minCount, maxCount + 1);
    // A fan laid out for one copy has no step.
    const float step = maxCount > 1 ? (angleEnd - angleStart) / static_cast<float>(maxCount - 1) : 0.0f;
    Ref<RederEngine::Transform> parent = watched->get_Model()->get_parent();
    const RederEngine::Vector3 front = watched->GetMidPoint();
    Ref<System::Collections::Generic::List<SequenceState>> copies = New<System::Collections::Generic::List<SequenceState>>();
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = (angleStart + static_cast<float>(i) * step) * RederEngine::Quaternion::kDegreesToRadians;
        const RederEngine::Vector2 dir{std::cos(angle), std::sin(angle)};
        const RederEngine::Vector2 v{dir.x * launchSpeed, dir.y * launchSpeed};
        Ref<SequenceState> copy = Cast<SequenceState>(RederEngine::Object::Instantiate(prototype));
        Ref<Character> spawned = copy->character;
        Ref<RederEngine::Transform> model = spawned->get_Model();
        model->SetParent(parent, true);
        model->set_localPosition({front.x + dir.x * launchOffset, front.y + dir.y * launchOffset, front.z});
        spawned->FaceDirection(-v.x);
        spawned->body->get_Body()->set_velocity(v);
        copy->set_Priority(spawnPriority);
        spawned->SetState(copy);
        copies->Add(copy);
    }
    WaitAction::CallAfter(System::Action::FromLambda([copies, restorePriority]() {
        if (copies->get_Count() == 0 || !RederEngine::Object::OperatorBool(copies->get_Item(0)))
            return;
        for (int32_t i = 0; i < copies->get_Count(); ++i)
            if (RederEngine::Object::OperatorBool(copies->get_Item(i)))
                copies->get_Item(i)->set_Priority(restorePriority);
    }), prototype->TotalDuration());
}

REDER_CLASS_BEGIN(SequenceStep, "", "SequenceStep")
    REDER_FIELD(duration);
    REDER_FIELD(flags);
    REDER_FIELD(animIndex);
    REDER_FIELD(speed);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HasFlag);
    REDER_METHOD(GetAnimIndex);
    REDER_METHOD(get_Speed);
    REDER_METHOD(set_Speed);
    REDER_METHOD(Clone);
    REDER_METHOD(GetLabel);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceState, "", "SequenceState")
    REDER_FIELD(steps);
    REDER_FIELD(stepTimer);
    REDER_FIELD(stepIndex);
    REDER_FIELD(savedReverseOption);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(StartStep);
    REDER_METHOD(TotalDuration);
    REDER_METHOD(TryActivateBoxed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpawnOnDeath, "", "SpawnOnDeath")
    REDER_FIELD(minCount);
    REDER_FIELD(maxCount);
    REDER_FIELD(angleStart);
    REDER_FIELD(angleEnd);
    REDER_FIELD(launchSpeed);
    REDER_FIELD(launchOffset);
    REDER_FIELD(watched);
    REDER_FIELD(prototype);
    REDER_FIELD(spawnPriority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnWatchedHealthChanged);
    REDER_METHOD(Spawn);
REDER_CLASS_END()
