// The GPU side of a realtime probe refresh. A capture renders the probe's view through the hidden
// probe camera with the probe's settings: the six faces of a cube probe from its position, one
// orthographic view along a card probe's forward axis, or only the sky when there is no probe.
// The cube filters then convolve the result into its mips, and the finished faces are copied into
// the probe's or a script's texture.
#pragma once
#include <cstdint>
#include "engine/render/probes/ReflectionProbes.h"

class RenderTexture;
class Texture;

class ReflectionProbeCapture
{
public:
    ReflectionProbeCapture(RenderTexture* target, Texture* probeTexture) : m_Target(target), m_ProbeTexture(probeTexture) {}

    // Null probe or a cube probe: the faces of the mask; a card probe: its single view; any other
    // probe type does nothing.
    void Render(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling);
    // The faces of the mask (63: all six) into the probe texture, once the target exists.
    bool CopyToProbeTexture(uint32_t faceMask);

private:
    void RenderCube(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling);
    void RenderCard(ReflectionProbe& probe, bool occlusionCulling);

    RenderTexture* m_Target;
    Texture* m_ProbeTexture;
};

ReflectionProbeCaptureFunctions MakeReflectionProbeCaptureFunctions();
// Above 0 while a probe capture renders (the sky's sun set-up reads it).
int GetReflectionProbeRenderNesting();
