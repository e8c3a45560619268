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
    // renderedFaces, when given, is the target's record of the faces it holds: a capture tells it
    // what it rendered, and a copy waits until the faces it copies are there.
    ReflectionProbeCapture(RenderTexture* target, Texture* probeTexture, uint32_t* renderedFaces = nullptr)
        : m_Target(target), m_ProbeTexture(probeTexture), m_RenderedFaces(renderedFaces)
    {
    }

    // Null probe or a cube probe: the faces of the mask; a card probe: its single view; any other
    // probe type does nothing.
    void Render(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling);
    // The faces of the mask (63: all six) into the probe texture, once the target holds them.
    bool CopyToProbeTexture(uint32_t faceMask);

private:
    void RenderCube(ReflectionProbe* probe, uint32_t faceMask, bool occlusionCulling);
    void RenderCard(ReflectionProbe& probe, bool occlusionCulling);

    void TellRenderedFaces(uint32_t faceMask);
    bool IsReadyForFaces(uint32_t faceMask) const;

    RenderTexture* m_Target;
    Texture* m_ProbeTexture;
    uint32_t* m_RenderedFaces;
};

ReflectionProbeCaptureFunctions MakeReflectionProbeCaptureFunctions();
// Above 0 while a probe capture renders (the sky's sun set-up reads it).
int GetReflectionProbeRenderNesting();
