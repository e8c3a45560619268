// Creating the graphics device at start-up and destroying it at shutdown: the threading mode from
// the boot options and the processor count, the back end from the host's API choice, the
// process-wide accessors, the graphics-job frame point and the end-of-frame finishing.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class BootConfigData;

// The host's API choice: 0 null (the default), 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
GfxDeviceRenderer RendererForApiChoice(int apiChoice);

// The whole start-up; null when no device could be made (the host then prints
// "gfx device intialization failed" and exits with status 1).
GfxDevice* InitializeGfxDevice(int apiChoice);
// Player clean-up: the main device and what start-up made beside it. Safe without a device.
void DestroyGfxDevice();
// Destroys a back end and clears the real device when it was that one; the render thread's
// worker calls it for the device it owns.
void DestroyRealGfxDevice(GfxDevice* device);

// The mode from the boot options, whether the run is interactive and the processor count.
GfxThreadingMode ChooseThreadingMode(const BootConfigData& options, bool interactive, int processorCount);
// The same from the process's boot options, command line and host.
GfxThreadingMode ChooseThreadingMode();
GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, int renderer);
GfxThreadingMode GetGfxThreadingMode();
// The main-thread device for the adjusted threading mode: the back end itself, or the device
// client over it (which owns it) in the client modes; null for a renderer
// without a back end.
GfxDevice* CreateDeviceForRenderer(int renderer, int flags);
GfxDevice* CreateRealGfxDevice(int renderer);
// The OpenGL ES back end (renderers 8, 11 and 17) sits above this target: the program that links
// it hands its creator down before graphics start.
using GfxDeviceCreator = GfxDevice* (*)(int renderer);
void SetGLESDeviceCreator(GfxDeviceCreator creator);
// The same for the Metal back end (renderer 16).
void SetMetalDeviceCreator(GfxDeviceCreator creator);

GfxDevice* GetGfxDevice();
bool IsGfxDevice();
void SetGfxDevice(GfxDevice* device);
GfxDevice* GetRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThread(uint64_t thread);
bool IsRealGfxDeviceThread();

// Reads "gfx-jobs-sync" into the device (default: the device's own frame point).
void SetGraphicsJobsSyncPoint(GfxDevice& device, const BootConfigData& options);
// Waits for the frame's graphics jobs when the point is 4 or the device's frame point.
void EndGraphicsJobsAt(int point);
// When a frame is presented: finish geometry jobs, run frame callbacks, restart job numbering.
void EndFrameGraphicsJobs(GfxDevice& device);
