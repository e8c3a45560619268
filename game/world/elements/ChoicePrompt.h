// ChoicePrompt: the one or two items a level element offers the player, attached to a transform
// with the press and release callbacks. Showing and hiding go to the hero's current control
// layout (HeroControls::ShowChoicePrompts, which the game's assembly calls, fills the display).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class Sprite;
}

// One item a level element offers: its picture and the angle it is shown at, in degrees.
class ChoiceItem final : public System::Object
{
    REDER_CLASS(ChoiceItem, System::Object);
    Ref<RederEngine::Sprite> sprite;
    float angle;
};

class ChoicePrompt;

// What shows a prompt's items: the hero's control area, through its current layout.
struct ChoicePromptDisplay
{
    void (*show)(const Ref<ChoicePrompt>& prompt) = nullptr;
    void (*hide)(const Ref<ChoicePrompt>& prompt) = nullptr;
};

class ChoicePrompt final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ChoicePrompt, RederEngine::MonoBehaviour);
    static Ref<ChoicePrompt> Attach(Ref<RederEngine::Transform> transform, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease,
                                    Ref<System::Array<ChoiceItem>> items);
    // The director's mode component must be the hero's control area (else InvalidCastException).
    void Show();
    void Hide();
    static void SetDisplay(const ChoicePromptDisplay& display);

    Ref<System::Array<ChoiceItem>> items;
    Ref<System::ActionOf<int32_t>> onPress;
    Ref<System::ActionOf<int32_t>> onRelease;
};
