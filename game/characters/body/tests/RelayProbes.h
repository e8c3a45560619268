// A double for relay tests: a receiver of trigger-relay calls.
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
} // namespace CharacterTests
