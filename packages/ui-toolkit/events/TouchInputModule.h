// RederEngine.UI.TouchInputModule ("Event/Touch Input Module"), obsolete: "TouchInputModule is no
// longer required as Touch input is now handled in StandaloneInputModule.". Touches only; without
// touch support the left mouse button stands in for one.
#pragma once
#include "packages/ui-toolkit/events/PointerModuleBase.h"

namespace RederEngine::UI
{
class TouchInputModule : public PointerModuleBase
{
    REDER_CLASS(TouchInputModule, PointerModuleBase);

    void Tick() override;
    bool IsSupported() override { return forceModuleActive || Input()->TouchSupported(); }
    bool WantsActivation() override;
    void Deactivate() override { ReleaseAllPointers(); }
    void RunFrame() override;

    void HandlePressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released) override;
    void ProcessTouches() { ProcessAllTouches(); }
    bool UsesMouseAsTouch() { return !Input()->TouchSupported(); }
    void SimulateTouchFromMouse();
    Ref<System::String> ToString() override;

    bool get_forceModuleActive() { return forceModuleActive; }
    void set_forceModuleActive(bool value) { forceModuleActive = value; }
    // Obsolete: "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (RederUpgradable) -> forceModuleActive".
    bool get_allowActivationOnStandalone() { return forceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { forceModuleActive = value; }

    Vector2 lastMousePosition;
    Vector2 mousePosition;
    Ref<PointerEventRecord> inputPointerEvent;
    bool forceModuleActive;
};
} // namespace RederEngine::UI
