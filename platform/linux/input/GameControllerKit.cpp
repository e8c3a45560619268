#include "platform/linux/input/GameControllerKit.h"

namespace
{
std::vector<std::shared_ptr<GCController>> s_GameControllers;
bool s_GameControllerFrameworkAvailable = true;
}

std::vector<std::shared_ptr<GCController>>* GCController::controllers()
{
    return s_GameControllerFrameworkAvailable ? &s_GameControllers : nullptr;
}

void GCController::SetFrameworkAvailable(bool available)
{
    s_GameControllerFrameworkAvailable = available;
}
