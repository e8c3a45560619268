#include "platform/linux/view/UIDevice.h"

UIDevice& UIDevice::currentDevice()
{
    static UIDevice s_Device;
    return s_Device;
}
