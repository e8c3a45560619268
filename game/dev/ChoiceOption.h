// Developer menu rows: a choice, an action and a content package.
#pragma once
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/dev/DevOption.h"

class ContentPackage;
class DevOverlay;

class ChoiceOption final : public DevOption
{
    REDER_CLASS(ChoiceOption, DevOption);
    void ctor(Ref<System::String> choiceCaption, Ref<System::Collections::Generic::List<System::Object>> choiceItems,
              Ref<System::FuncOf<int32_t, int32_t>> chosen, bool noneAllowed, int32_t initial);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    // The previous and next buttons, wrapping round (through the no-choice entry when allowed).
    void Previous();
    void Next();
    Ref<System::String> ValueText();
    Ref<System::Collections::Generic::List<System::Object>> items;
    Ref<System::FuncOf<int32_t, int32_t>> callback;
    bool allowNone;
    int32_t index;
    Ref<System::String> caption;
};

class ActionOption final : public DevOption
{
    REDER_CLASS(ActionOption, DevOption);
    void ctor(Ref<System::Action> everyPass);
    // Runs on every pass while its page shows; draws nothing.
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<System::Action> action;
};

// Three rows: the package's name with its message, the message again, and its load progress.
class PackageOption final : public DevOption
{
    REDER_CLASS(PackageOption, DevOption);
    void ctor(Ref<ContentPackage> shownPackage);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<ContentPackage> package;
    float progress;
};
