// The boot options the engine declares; the subsystem that reads each decides what it does.
#pragma once
#include <cstdint>
#include "engine/core/bootconfig/BootConfigParameter.h"

extern const BootConfigParameter<bool> kBootDisableGpuSkinning;             // "disable-gpu-skinning"
extern const BootConfigParameter<int32_t> kBootMaxLoopsNoJobBeforeIdle;     // "max-num-loops-no-job-before-going-idle", 10
extern const BootConfigParameter<bool> kBootWaitForNativeDebugger;          // "wait-for-native-debugger"
extern const BootConfigParameter<bool> kBootWaitForManagedDebugger;         // "wait-for-managed-debugger"
extern const BootConfigParameter<uint32_t> kBootPreloadManagerThreadStackSize; // "preload-manager-thread-stack-size", 0 = built-in size
extern const BootConfigParameter<bool> kBootGfxDisableMtRendering;          // "gfx-disable-mt-rendering"
extern const BootConfigParameter<bool> kBootForceGfxDirect;                 // "force-gfx-direct"
extern const BootConfigParameter<bool> kBootForceGfxSt;                     // "force-gfx-st"
extern const BootConfigParameter<bool> kBootForceGfxMt;                     // "force-gfx-mt"
// "end-of-frame", "after-script-update", "after-script-late-update" or "wait-for-present"
// (compared without regard to case); null by default.
extern const BootConfigParameter<const char*> kBootGfxJobsSync;             // "gfx-jobs-sync"
// "headless" is tested for presence only: GetBootConfigData().Contains("headless").
