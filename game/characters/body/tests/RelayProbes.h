// Doubles for relay tests: a receiver of trigger-relay calls and a condition whose turns the test
// sets.
#pragma once
#include <string>
#include "game/characters/body/TriggerMethodRelay.h"

namespace CharacterTests
{
class TouchProbe final : public System::Object
{
    REDER_CLASS(TouchProbe, System::Object);
    void OnTouch(Ref<RederEngine::Collider2D> collider, bool entered);
    std::string TakeCalls();
    Ref<System::Collections::Generic::List<System::String>> calls;
};

class ConditionProbe final : public RederEngine::MonoBehaviour, public IConditionSource
{
    REDER_CLASS(ConditionProbe, RederEngine::MonoBehaviour);
    bool get_Condition() override { return condition; }
    float get_TimeBecameTrue() override { return becameTrue; }
    float get_TimeBecameFalse() override { return becameFalse; }
    // The condition turns at the given time.
    void Turn(bool value, float now);

    bool condition;
    float becameTrue;
    float becameFalse;
};
} // namespace CharacterTests
