#include "platform/ios/display/DisplayHooks.h"
#include <algorithm>
#include "engine/player/PlayerStartup.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/CanvasManager.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplayRecords.h"

namespace
{
// Without a display manager (the null device) the one screen is still display 0.
int32_t PlayerDisplayCount()
{
    return std::max(HostDisplayCount(), 1);
}

// A slot whose screen has gone has no size of its own: the screen's, as for the main display.
Vector2f CanvasDisplaySize(int display)
{
    int32_t width = 0, height = 0;
    if (HostDisplayRenderingSize(display, &width, &height))
        return Vector2f(float(width), float(height));
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Vector2f(float(screen->GetWidth()), float(screen->GetHeight())) : Vector2f(0.0f, 0.0f);
}
} // namespace

void InstallDisplayHooks(PlayerHostHooks& hooks)
{
    hooks.displayCount = &PlayerDisplayCount;
    UI::GetCanvasHostHooks().displayRenderingSize = &CanvasDisplaySize;
    SetDisplayRenderingSizeQuery(&HostDisplayRenderingSize);
}
