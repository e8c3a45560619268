// Small gameplay components that the framework uses: a per-frame callback, and the director's
// entry to the statistics and completion tallies (passed on when a statistics asset is
// registered; without one nothing is counted).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/LevelAddress.h"

class GoalResult;

class FrameCallback final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameCallback, RederEngine::MonoBehaviour);
    void Update();
    Ref<System::ActionOf<FrameCallback>> callback;
};

class CompletionTallies final : public System::Object
{
    REDER_CLASS(CompletionTallies, System::Object);
    static void Count(int32_t category, int32_t amount);
    static void Update(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value);
};
