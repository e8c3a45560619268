// What the Metal back end asks of the host: the system device, the main display's command queue
// and drawables, and the system facts the capabilities depend on. The host defines these
// (platform/linux/metal on Linux).
#pragma once
#include <cstdint>

class MTLDevice;
class MTLCommandQueue;
class MTLCommandBuffer;
class MTLTexture;
struct HostDisplaySurface;

// Prepares the main display for rendering (before the device is made).
void HostInitMainDisplayRendering();
// The Metal framework bundle the host loaded (opaque), or null when the system has no Metal.
void* HostMetalBundle();
// The system Metal device, or null when the system has none. Not retained for the caller.
MTLDevice* HostMetalDevice();
// The main display's command queue. Not retained for the caller.
MTLCommandQueue* HostMainDisplayCommandQueue();
// The main surface's second queue, which presents.
MTLCommandQueue* HostMainDisplayAltCommandQueue();
// The system version as major x 10000 + minor x 100 + patch.
int32_t HostMetalSystemVersion();
// Whether the main screen shows the P3 colour gamut.
bool HostDisplayIsP3();
// The refresh rate the host records for a display; false when it keeps no record of it.
bool HostDisplayRefreshRate(int32_t display, int32_t& rate);
// The main display's size in pixels.
void HostMainDisplayPixelSize(int32_t& width, int32_t& height);
// The main display's record, whose drawables the back buffer presents.
HostDisplaySurface* HostMainDisplaySurface();
// The texture of the display's next drawable (not retained for the caller), or null when none is
// free.
MTLTexture* HostMetalDrawableTexture(HostDisplaySurface* display);
// Presents the current drawable when the command buffer completes. Like the system's run loop, it
// drains what the thread autoreleased outside any pool of its own: the caller keeps no
// autoreleased object that it has not retained.
void HostPresentDrawable(MTLCommandBuffer* commandBuffer);
