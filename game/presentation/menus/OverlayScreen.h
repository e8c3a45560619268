// The screen shown over a map return that leads on to a level: its one button asks for a return
// to the current map of the kind the screen carries. The button answers only while it shows.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class TouchTarget;

class OverlayScreen final : public ScreenBehaviour
{
    REDER_CLASS(OverlayScreen, ScreenBehaviour);
    static constexpr const char* kObjectName = "OverlayScreen";
    static constexpr const char* kReturnName = "Return";
    // A return from the map side, which reloads the scene.
    static constexpr int32_t kDefaultReturnKind = 5;
    // A new object with the screen and its button, hidden.
    static Ref<OverlayScreen> Create();
    void ctor() { returnKind = kDefaultReturnKind; }
    void SetShown(bool value) override;
    bool get_IsShowing() { return shown; }

    Ref<TouchTarget> returnButton;
    // Receives the screen; the handler reads its kind.
    Ref<System::ActionOf<OverlayScreen>> returnRequested;
    int32_t returnKind;
    bool shown;

private:
    void RaiseReturn();
};
