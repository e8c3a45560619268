#include "engine/core/bootconfig/BootConfigOptions.h"

const BootConfigParameter<bool> kBootDisableGpuSkinning("disable-gpu-skinning", false);
const BootConfigParameter<int32_t> kBootMaxLoopsNoJobBeforeIdle("max-num-loops-no-job-before-going-idle", 10);
const BootConfigParameter<bool> kBootWaitForNativeDebugger("wait-for-native-debugger", false);
const BootConfigParameter<bool> kBootWaitForManagedDebugger("wait-for-managed-debugger", false);
const BootConfigParameter<uint32_t> kBootPreloadManagerThreadStackSize("preload-manager-thread-stack-size", 0);
const BootConfigParameter<bool> kBootGfxDisableMtRendering("gfx-disable-mt-rendering", false);
const BootConfigParameter<bool> kBootForceGfxDirect("force-gfx-direct", false);
const BootConfigParameter<bool> kBootForceGfxSt("force-gfx-st", false);
const BootConfigParameter<bool> kBootForceGfxMt("force-gfx-mt", false);
const BootConfigParameter<const char*> kBootGfxJobsSync("gfx-jobs-sync", nullptr);
