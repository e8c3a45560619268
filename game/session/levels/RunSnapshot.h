// What a run carries into the next: the snapshot, the result, secrets and the gear offer check.
// The flow's records carry it, so it sits with them; game/world/level/RunSnapshot.cpp defines it.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/values/GoalTracker.h"

class GoalResult;
class LevelRuntime;
class LevelSnapshot;

// A level object that counts as one of the level's secrets.
class SecretItem
{
    REDER_INTERFACE(SecretItem);
    virtual int32_t get_SecretId() = 0;
};

// Whether the director lets the hero take an offered gear: slot, item index, the offer.
class GearOfferValidator final : public DelegateOf<GearOfferValidator, bool(int32_t, int32_t, Ref<System::Object>)>
{
    REDER_CLASS(GearOfferValidator, System::MulticastDelegate);
};

// What a run carries into the next run of its map (the resume record of a run).
class RunSnapshot final : public System::Object
{
    REDER_CLASS(RunSnapshot, System::Object);
    Ref<System::Object> carriedValue;
    // The states of the level's stateful objects, in registry order.
    Ref<System::Array<System::Object>> objectStates;
    int32_t modeValue;
    Ref<LevelSnapshot> collectedMarks;
    RederEngine::Vector2 respawnPosition;
    RederEngine::Vector2 exitPoint;
    RederEngine::Vector2 exitLanding;
    float elapsed;
    bool choiceAnswered;
    Ref<LevelRunState> runState;
    bool resumeAtExit;
};

class LevelResult final : public System::Object
{
    REDER_CLASS(LevelResult, System::Object);
    Ref<LevelRuntime> runtime;
    Ref<LevelRunState> runState;
    Ref<System::Collections::Generic::List<GoalResult>> results;
    bool nextStep;
    bool noCamera;
};
