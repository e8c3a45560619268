#include "game/services/input/PadRumble.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void PadRumble::Install()
{
    if (!RumbleControllers::get_Active())
        RumbleControllers::set_Active(New<PadRumble>());
}

void PadRumble::Rumble(float low, float high)
{
    Ref<InControl::InputDevice> device = InControl::InputManager::get_ActiveDevice();
    if (rumbling && rumbling.Get() != device.Get())
        rumbling->StopVibration();
    rumbling = device;
    device->Vibrate(low, high);
}

void PadRumble::StopRumble()
{
    if (rumbling)
        rumbling->StopVibration();
    rumbling = nullptr;
}

REDER_CLASS_BEGIN(PadRumble, "", "PadRumble")
    REDER_IMPLEMENTS(ControllerRumble);
    REDER_FIELD(rumbling);
    REDER_METHOD(Install);
    REDER_METHOD(Rumble);
    REDER_METHOD(StopRumble);
REDER_CLASS_END()
