#include "game/characters/states/ZoneWanderState.h"

#include <cmath>
#include <limits>
#include <string>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

Ref<System::String> ActionRecord::ToString()
{
    std::string text = std::to_string(kind);
    if (kind != 0)
        text += std::string(kSeparator) + Box(amount)->ToString()->ToUtf8();
    return Str(text.c_str());
}

bool WanderZone::Contains(Vector2 point) const
{
    return area.Contains(point);
}

void ZoneWanderState::ctor()
{
    candidates = New<System::Collections::Generic::List<WanderZone>>();
    cumulativeWeights = New<System::Collections::Generic::List<float>>();
}

void ZoneWanderState::Enter()
{
    character->body->PlayState(0);
}

bool ZoneWanderState::UpdateState()
{
    Decide();
    return true;
}

Vector2 ZoneWanderState::TargetOffsetAhead()
{
    Vector2 offset = character->GetTargetOffset();
    if (!character->get_FacingRight())
        offset.x = -offset.x;
    return offset;
}

void ZoneWanderState::Decide()
{
    if (Time::get_time() < nextDecision || !Object::OperatorBool(character->get_Target()))
        return;
    candidates->Clear();
    cumulativeWeights->Clear();
    const Vector2 offset = TargetOffsetAhead();
    float total = 0.0f;
    for (int32_t i = 0; zones.Get() != nullptr && i < zones->get_Length(); ++i)
    {
        Ref<WanderZone> zone = (*zones)[i];
        if (!zone->Contains(offset))
            continue;
        total += zone->weight;
        candidates->Add(zone);
        cumulativeWeights->Add(total);
    }
    if (candidates->get_Count() == 0)
        return;
    const float pick = RederEngine::Random::Range(0.0f, total);
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        if ((*cumulativeWeights)[i] < pick)
            continue;
        Ref<WanderZone> chosen = (*candidates)[i];
        if (chosen->action < 0)
            character->SetState(chosen->target);
        else
            Cast<IWanderActionTarget>(chosen->target)->RunAction(chosen->action, Box(0));
        return;
    }
}

void ZoneWanderState::Walk(float x)
{
    const float direction = character->get_FacingRight() ? x : -x;
    character->body->WalkWith(-1, character->walkSpeed, direction);
}

void ZoneWanderState::RunAction(int32_t index, Ref<System::Object>)
{
    Ref<ActionRecord> action = (*actions)[index];
    const float now = Time::get_time();
    switch (action->kind)
    {
    case 0:
        Walk(-1.0f);
        nextDecision = now + kShortDecision;
        break;
    case 1:
        Walk(action->amount);
        break;
    case 4:
        Walk(-1.0f);
        nextDecision = now + action->amount;
        break;
    case 5:
        character->body->PlayState(0);
        nextDecision = now + kShortDecision;
        break;
    default:
        Walk(1.0f);
        nextDecision = now + action->amount;
        break;
    }
}

REDER_CLASS_BEGIN(ActionRecord, "", "ActionRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(amount);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IWanderActionTarget, "", "IWanderActionTarget")
    REDER_METHOD(RunAction);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WanderZone, "", "WanderZone")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(area);
    REDER_FIELD(target);
    REDER_FIELD(weight);
    REDER_FIELD(action);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Contains);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ZoneWanderState, "", "ZoneWanderState")
    REDER_IMPLEMENTS(IWanderActionTarget);
    REDER_FIELD(zones);
    REDER_FIELD_ACCESS(candidates, kFieldPrivate);
    REDER_FIELD_ACCESS(cumulativeWeights, kFieldPrivate);
    REDER_FIELD(nextDecision);
    REDER_FIELD(tuning);
    REDER_FIELD(actions);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Decide);
    REDER_METHOD(Walk);
    REDER_METHOD(RunAction);
    REDER_METHOD(get_Tuning);
    REDER_METHOD(set_Tuning);
REDER_CLASS_END()
