// Start-up of the harnesses that read stored render assets: the object model with their classes,
// the null device, and their seeds written instead of a run when a seed folder is asked for.
#pragma once
#include <cstdlib>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

inline void StartRenderAssetFuzzing(void (*registerClasses)(), void (*writeSeeds)())
{
    StartFuzzProcess();
    StartFuzzObjectModel(registerClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    if (FuzzSeedFolder() != nullptr)
    {
        writeSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
}
