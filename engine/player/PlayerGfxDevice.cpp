#include "engine/player/PlayerGfxDevice.h"

namespace
{
PlayerGfxDevice* s_Device = nullptr;
}

PlayerGfxDevice* GetPlayerGfxDevice()
{
    return s_Device;
}

void SetPlayerGfxDevice(PlayerGfxDevice* device)
{
    s_Device = device;
}
