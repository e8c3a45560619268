// The depth that the deferred paths' lights and later passes read, where the camera's own depth
// does not serve: a copy of it on the back ends that cannot sample the depth they test against,
// and the legacy path's own depth of the base pass on OpenGL ES 2.0.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/GfxDeviceTypes.h"

class CameraStackRenderingState;
struct ActiveLights;
class GfxDevice;
class RenderTexture;
struct RenderLoopContext;
struct RenderObjectEntry;
struct RenderSurfaceBase;
struct ShaderPassContext;

// The main light is a directional light that casts shadows: its screen-space shadows read the
// depth of the forward receivers too.
bool MainLightHasDirectionalShadows(const ActiveLights& lights);

// OpenGL ES 3 and OpenGL core read the depth from a copy of its own.
bool NeedsDeferredDepthCopy(GfxDeviceRenderer renderer);

// On the renderers that need it, copies the depth of the given surfaces into the camera-sized
// "Deferred Depth" temporary (depth only, the given depth format, point filtering) and returns it
// with its texture ID and the separate flag set. Elsewhere, or when the temporary cannot be made,
// it returns false and leaves the outputs alone.
bool CreateDeferredDepthTarget(GfxDevice& device, CameraStackRenderingState& stack, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                               RenderTexture& sourceTexture, int32_t depthFormat, RenderTexture*& texture, TextureID& textureID, bool& separate);

// The legacy path's depth on OpenGL ES 2.0: the "PREPASSBASE" passes of the entries with a
// subshader drawn into the camera-sized "Deferred BasePassDepth" temporary (depth only, 24-bit
// depth with stencil), cleared first. Null when the temporary cannot be made.
RenderTexture* RenderBasePassDepth(RenderLoopContext& context, CameraStackRenderingState& stack, int width, int height,
                                   const dynamic_array<RenderObjectEntry>& entries, ShaderPassContext& passContext);
