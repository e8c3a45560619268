// The session screen play starts from: a back button to the map and a continue button on to
// what comes next. Its buttons answer only while it shows.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class TouchTarget;

class SessionScreen final : public ScreenBehaviour
{
    REDER_CLASS(SessionScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "SessionScreen";
    static constexpr const char* kBackName = "Back";
    static constexpr const char* kContinueName = "Continue";
    // A new object with the screen and its two buttons, hidden.
    static Ref<SessionScreen> Create();
    void SetShown(bool value) override;
    bool get_IsShowing() { return shown; }

    Ref<TouchTarget> backButton;
    Ref<TouchTarget> continueButton;
    Ref<System::Action> backRequested;
    Ref<System::Action> continueRequested;
    bool shown;

private:
    void BuildButtons();
    void Raise(const Ref<System::Action>& callback);
};
