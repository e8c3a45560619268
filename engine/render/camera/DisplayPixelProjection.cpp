#include "engine/render/camera/DisplayPixelProjection.h"
#include "engine/core/math/Rect.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/textures/ScreenManager.h"

void SetupDisplayPixelProjection(int display)
{
    GfxDevice* device = GetGfxDevice();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (device == nullptr || screen == nullptr)
        return;
    const ScreenRect size = screen->GetDisplayRect(display);
    if (size.width <= 0.0f || size.height <= 0.0f)
        return;
    const Rectf rect(0.0f, 0.0f, size.width, size.height);
    SetViewportFromRect(*device, rect);
    LoadPixelMatrix(rect, *device, true);
}
