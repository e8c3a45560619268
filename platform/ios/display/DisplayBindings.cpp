#include "platform/ios/display/DisplayBindings.h"

#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplayRecords.h"

namespace
{
// The display manager answers only for screens it holds; any other handle leaves the outputs.
void GetSystemExtent(void* nativeDisplay, int32_t* width, int32_t* height)
{
    RederDisplayManager_DisplaySystemResolution(nativeDisplay, width, height);
}

void GetRenderingExtent(void* nativeDisplay, int32_t* width, int32_t* height)
{
    RederDisplayManager_DisplayRenderingResolution(nativeDisplay, width, height);
}

int32_t RelativeMouseAt(int32_t x, int32_t y, int32_t* rx, int32_t* ry)
{
    float relativeX = 0.0f;
    float relativeY = 0.0f;
    const int32_t display = RederDisplayManager_RelativeMouseAt(float(x), float(y), &relativeX, &relativeY);
    *rx = int32_t(relativeX);
    *ry = int32_t(relativeY);
    return display;
}
} // namespace

void RegisterDisplayInternalCalls()
{
    RegisterInternalCall<icall::Display_GetSystemExtImpl>(&GetSystemExtent);
    RegisterInternalCall<icall::Display_GetRenderingExtImpl>(&GetRenderingExtent);
    RegisterInternalCall<icall::Display_RelativeMouseAtImpl>(&RelativeMouseAt);
}
