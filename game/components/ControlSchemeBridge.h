// ControlSchemeBridge: the control layout component that wires its touch panel to the layout
// base's handlers, shows the direction arrows only while the game clock runs and no blocking
// hint is up, and passes choice requests to the choice overlay. ControlLayout and
// ControlTouchPanel stand in for the on-screen layout object and its touch panel until the
// camera and level-mechanics work brings theirs.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/ui/controls/ControlSchemeBase.h"

class ChoiceOverlay;
class DirectionArrows;
class TimeScaleWatcher;

class ControlLayout final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlLayout, RederEngine::MonoBehaviour);
    void ctor() { mode = 3; }
    // Axis bits: 1 horizontal, 2 vertical.
    int32_t get_Mode() { return mode; }
    bool get_IsActive() { return active; }
    bool IsVisible() { return visible; }
    int32_t get_LayoutMode() { return layoutMode; }
    // A changed mode rebuilds the layout.
    void set_LayoutMode(int32_t value);

    int32_t mode;
    bool active;
    bool visible;
    int32_t layoutMode;
    int32_t rebuilds;
    Ref<DirectionArrows> arrows;
};

class PanelQuery final : public DelegateOf<PanelQuery, bool()>
{
    REDER_CLASS(PanelQuery, System::MulticastDelegate);
};

class PanelDirectionHandler final : public DelegateOf<PanelDirectionHandler, void(float, float)>
{
    REDER_CLASS(PanelDirectionHandler, System::MulticastDelegate);
};

class ControlTouchPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlTouchPanel, RederEngine::MonoBehaviour);
    // A direction input of the panel's pointer id goes to the direction handler when accepted.
    void SetInput(int32_t id, float x, float y);

    Ref<PanelQuery> acceptsTouch;
    Ref<PanelQuery> acceptsMove;
    Ref<PanelDirectionHandler> direction;
    Ref<TouchGesture> gesture;
    int32_t lastId;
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
