// Camera shakes rumble the controller in use: this answers the camera's rumble requests with the
// controller kit's active device, and stops the device it started even when another pad has
// become the active one since.
#pragma once
#include "game/services/input/ControllerRumble.h"
#include "platform/linux/incontrol/InControl.h"

class PadRumble final : public System::Object, public ControllerRumble
{
    REDER_CLASS(PadRumble, System::Object);
    // Makes the pads the shakes' rumble unless some other rumble is installed.
    static void Install();
    void Rumble(float low, float high) override;
    void StopRumble() override;

    Ref<InControl::InputDevice> rumbling;
};
