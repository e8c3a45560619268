// Drawing sprite renderers' nodes: the sprite's uploaded mesh through the device.
#pragma once
#include <cstdint>
#include "engine/render/nodes/RenderNode.h"

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex);
// Draws a run of sprite nodes as one CPU batch: each sprite's vertices transformed by its node's
// matrix with its flips and colour. False for an empty run or when no chunk could be had.
bool DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, bool linearColorSpace);
// Draws the nodes in batch runs; nodes that may not join a batch are drawn alone. Answers the
// number of draws.
uint32_t DrawSpriteRenderNodeList(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t passChannels,
                                  bool linearColorSpace);
// Installs the node callbacks sprite renderers hand to their nodes.
void InstallSpriteNodeCallbacks();
