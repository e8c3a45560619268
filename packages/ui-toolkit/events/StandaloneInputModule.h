// RederEngine.UI.StandaloneInputModule ("Event/Standalone Input Module"): touches, the mouse and
// navigation by axes and buttons together. Touches win: a frame with touches skips the mouse.
#pragma once
#include "packages/ui-toolkit/events/PointerModuleBase.h"

namespace RederEngine::UI
{
// Obsolete: "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.".
enum class StandaloneInputMode : int32_t
{
    Mouse = 0,
    Buttons = 1,
};

class StandaloneInputModule : public PointerModuleBase
{
    REDER_CLASS(StandaloneInputModule, PointerModuleBase);

    void ctor();

    void Tick() override;
    bool IsSupported() override;
    bool WantsActivation() override;
    void Activate() override;
    void Deactivate() override { ReleaseAllPointers(); }
    void RunFrame() override;

    void HandlePressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released) override;
    void HandleMouseButton(Ref<MouseButtonFrame> frame);
    bool ProcessTouches() { return ProcessAllTouches(); }
    void ProcessMouse() { ProcessMouse(0); }
    void ProcessMouse(int32_t id);
    bool SendSelectedUpdate();
    // The raw axes, pushed to a full step on the frame their button goes down.
    Vector2 RawMoveVector();
    // A held direction moves at once, after repeatDelay, then every 1 / actionsPerSecond.
    bool SendNavigationMove();
    bool SendSubmitOrCancel();
    // Desktop families only; the device never blocks on focus.
    bool IgnoresEventsWithoutFocus();
    bool AutoSelectForced() { return false; }

    Ref<RederEngine::GameObject> FocusedObject() { return focusedObject; }
    bool get_forceModuleActive() { return forceModuleActive; }
    void set_forceModuleActive(bool value) { forceModuleActive = value; }
    // Obsolete: "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (RederUpgradable) -> forceModuleActive".
    bool get_allowActivationOnMobileDevice() { return forceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { forceModuleActive = value; }
    // Obsolete: "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.".
    StandaloneInputMode get_inputMode() { return StandaloneInputMode::Mouse; }

    float prevActionTime;
    Vector2 lastMoveVector;
    int32_t consecutiveMoveCount;
    Vector2 lastMousePosition;
    Vector2 mousePosition;
    Ref<RederEngine::GameObject> focusedObject;
    Ref<PointerEventRecord> inputPointerEvent;
    Ref<System::String> horizontalAxisName;
    Ref<System::String> verticalAxisName;
    Ref<System::String> submitButtonName;
    Ref<System::String> cancelButtonName;
    float actionsPerSecond;
    float repeatDelay;
    bool forceModuleActive;

private:
    bool Blocked();
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::StandaloneInputMode);
