// Reflections of the deferred shading path in screen space: the sky's cubemap and then every
// reflection probe drawn into a "Deferred Reflections" target (probes in importance order, each
// as its box or as a screen quad, limited to G-buffer pixels by stencil), which is then added to
// (HDR) or multiplied into (LDR) the light target. The G-buffer objects draw without probes then.
#pragma once
#include "engine/render/loops/DeferredRenderLoop.h"

class Material;
class RenderTexture;
struct RenderSurfaceBase;
class ReflectionProbe;
struct ShaderPassContext;

inline constexpr int kDeferredReflectionsMinimumPasses = 1;

// Probe volumes test the G-buffer's bit 7; a marked volume also tests bit 4 and clears it.
DeferredStencil DeferredProbeStencil(bool markedVolume);
// Draw order of two probes (a missing probe counts as importance 1).
bool CompareReflectionProbeObjects(const ReflectionProbe* a, const ReflectionProbe* b);

// The hidden material of "m_DeferredReflections" when its mode is not 0; null without one.
Material* DeferredReflectionsMaterial();
void CleanupDeferredReflectionsMaterial();

// Fills the reflections target; null (nothing drawn) when it cannot be made.
RenderTexture* RenderDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, Material& material, RenderTexture& cameraTarget,
                                         RenderSurfaceBase* depth);
// Pass 1 over the light target; nothing with a one-pass shader.
void BlendDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, Material& material, RenderTexture& reflections,
                              RenderTexture& lightTarget, RenderSurfaceBase* depth, bool hdr);

// Both steps as the deferred loop runs them after its G-buffer; false, drawing nothing, while
// deferred reflections are off. Leaves "LIGHTPROBE_SH" on: the loop restores its keywords.
bool RenderAndBlendDeferredReflections(RenderLoopContext& context, ShaderPassContext& passContext, RenderTexture& cameraTarget,
                                       RenderTexture& lightTarget, RenderSurfaceBase* depth, bool hdr);
