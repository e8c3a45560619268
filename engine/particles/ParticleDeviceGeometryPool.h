// The geometry buffer pool over the current graphics device's buffers. Only devices whose buffer
// writes land in the buffer's own memory keep pooled buffers mapped while they are drawn; the
// others (which stage writes and upload them when a write ends) take the dynamic buffers.
#pragma once
#include "engine/particles/ParticleGeometryBufferPool.h"

class GfxDevice;

// The pool of device, made on first use; null when the device cannot keep buffers mapped.
ParticleGeometryBufferPool* GetParticleGeometryPool(GfxDevice& device);
// Returns the pooled buffers to their device (forgets them when that device is gone).
void ReleaseParticleGeometryPool();
