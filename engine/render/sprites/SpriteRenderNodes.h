// Drawing sprite renderers' nodes: the sprite's uploaded mesh through the device.
#pragma once
#include <cstdint>
#include "engine/render/nodes/RenderNode.h"

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex);
// Installs the node callbacks sprite renderers hand to their nodes.
void InstallSpriteNodeCallbacks();
