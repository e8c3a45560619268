#include "engine/input/HostScreenRequests.h"

namespace
{
HostJoystickNameSource s_HostJoystickNameSource = nullptr;
}

void SetHostJoystickNameSource(HostJoystickNameSource source)
{
    s_HostJoystickNameSource = source;
}

std::vector<std::string> GetHostJoystickNames()
{
    return s_HostJoystickNameSource != nullptr ? s_HostJoystickNameSource() : std::vector<std::string>();
}
