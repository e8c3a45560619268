// RederEngine.UI.TransitionColors: the tints of a selectable's four states, their multiplier and
// fade; TransitionTriggers: the animation trigger names of the same states.
#pragma once
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::UI
{
struct TransitionColors
{
    Color normalColor;
    Color highlightedColor;
    Color pressedColor;
    Color disabledColor;
    float tintMultiplier;
    float fadeDuration;

    static ManagedClass* ClassOf();
    static TransitionColors Default();
    // Colours within the engine's tolerance; multiplier and fade exactly.
    bool Equals(TransitionColors other) const;
    bool Equals(Ref<System::Object> other) const;
    // The boxed Equals and the collections' default equality go through this.
    bool operator==(const TransitionColors& other) const { return Equals(other); }
    static bool OperatorEquals(TransitionColors a, TransitionColors b) { return a.Equals(b); }
    static bool OperatorNotEquals(TransitionColors a, TransitionColors b) { return !a.Equals(b); }
};
static_assert(sizeof(TransitionColors) == 72, "stored inside every selectable in this layout");

class TransitionTriggers final : public System::Object
{
    REDER_CLASS(TransitionTriggers, System::Object);

    void ctor();

    Ref<System::String> normalTrigger;
    Ref<System::String> highlightedTrigger;
    Ref<System::String> pressedTrigger;
    Ref<System::String> disabledTrigger;
};
} // namespace RederEngine::UI

REDER_VALUE_TYPE(RederEngine::UI::TransitionColors);
