// ControlSchemeBridge: the control layout component that wires its touch panel to the layout
// base's handlers, shows the direction arrows only while the game clock runs and no blocking
// hint is up, and passes choice requests to the choice overlay.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/presentation/controls/ControlLayout.h"
#include "game/presentation/controls/ControlSchemeBase.h"

class ChoiceOverlay;
class DirectionArrows;
class TimeScaleWatcher;

class PanelQuery final : public DelegateOf<PanelQuery, bool()>
{
    REDER_CLASS(PanelQuery, System::MulticastDelegate);
};

class PanelDirectionHandler final : public DelegateOf<PanelDirectionHandler, void(float, float)>
{
    REDER_CLASS(PanelDirectionHandler, System::MulticastDelegate);
};

// The touch panel of a control scheme. Inputs (id, x, y) are touches in the panel's plane: id 0
// presses, 1 moves, 2 releases. A press the scheme takes starts the scheme's gesture, which tells a
// swipe from a tap; each move the scheme allows also goes to the direction handler as the offset
// from the press. A disabled panel takes nothing and drops the touch it had.
class ControlTouchPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlTouchPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kPress = 0;
    static constexpr int32_t kMove = 1;
    static constexpr int32_t kRelease = 2;
    // Seconds within which a release is a tap, and after which a held touch is one.
    static constexpr float kTapWindow = 0.1201f;

    void SetInput(int32_t id, float x, float y);
    // A touch held still becomes a tap once the window has passed.
    void Update();
    void OnDisable() { pressed = false; }

    Ref<PanelQuery> acceptsTouch;
    Ref<PanelQuery> acceptsMove;
    Ref<PanelDirectionHandler> direction;
    Ref<TouchGesture> gesture;
    int32_t lastId;
    bool pressed;
    RederEngine::Vector2 pressPoint;

private:
    static bool Allows(const Ref<PanelQuery>& query) { return query.Get() == nullptr || query->Invoke(); }
};

class ControlSchemeBridge final : public ControlSchemeBase
{
    REDER_CLASS(ControlSchemeBridge, ControlSchemeBase);
    void ctor();
    void Start() override;
    // The second start step: the panel gets the layout's gesture.
    void LateStart();
    void SetPanelInput(int32_t id, float x, float y) { panel->SetInput(id, x, y); }
    void SetPanelEnabled(int32_t value);
    bool get_ShowArrows() { return showArrows; }
    void set_ShowArrows(bool value) { showArrows = value; }
    bool ControlUpdate() override;
    int32_t get_LayoutMode();
    void set_LayoutMode(int32_t value);
    void ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease) override;
    void HideChoice() override;

    Ref<ChoiceOverlay> overlay;
    Ref<TimeScaleWatcher> gate;
    Ref<ControlLayout> layout;
    Ref<ControlTouchPanel> panel;
    int32_t panelEnabled;
    bool showArrows;
};
