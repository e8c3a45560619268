// The stand-in's GPU: command buffers run in enqueue order, at commit, when a test steps them, or
// on a GPU thread after a latency.
#pragma once

class MTLRenderPassDescriptor;

namespace metalstandin
{
class StandInCommandBuffer;

// Places an enqueued command buffer in the GPU's order (retains it until it ran).
void GPUEnqueue(StandInCommandBuffer* buffer);
// A command buffer of the order was committed: runs what may run in immediate mode, wakes the
// GPU thread in threaded mode.
void GPUCommitted();
void PumpGPU();
void RecordPassDescriptor(const MTLRenderPassDescriptor& descriptor);
} // namespace metalstandin
