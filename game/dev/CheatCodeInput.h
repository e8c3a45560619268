// CheatCodeInput: watches a stream of two-valued inputs from a menu's two controls for three fixed
// sequences and runs the action of each one completed, among them unlocking the current world.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::UI
{
class Text;
}

class CheatCodeInput final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CheatCodeInput, RederEngine::MonoBehaviour);

    class Sequence final : public System::Object
    {
        REDER_CLASS(Sequence, System::Object);
        void ctor(Ref<System::Action> onDone, Ref<System::Array<int32_t>> expected, Ref<System::String> label);
        // A match moves on (running the action and starting over at the end); a miss starts over,
        // counting the input when it is the first value.
        void Advance(int32_t input);

        Ref<System::Action> action;
        Ref<System::Array<int32_t>> values;
        int32_t progress;
        Ref<System::String> name;
    };

    void PressZero() { Feed(0); }
    void PressOne() { Feed(1); }
    void Feed(int32_t value);
    void EnsureSequences();
    // Marks every map of the current world completed.
    static void UnlockCurrentWorld();
    void UnlockAndAnnounce();
    void Announce();
    void ResetAll();

    static constexpr const char* kUnlockedText = "World unlocked";
    static constexpr const char* kGreetingText = "Hello, tester";

    Ref<System::Collections::Generic::List<Sequence>> sequences;
    Ref<RederEngine::UI::Text> message; // the menu's message line
};
