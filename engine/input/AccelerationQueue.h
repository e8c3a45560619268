// The device acceleration samples the host queues each frame and the last one, which scripts
// read; plus the motion values the host stores beside them.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector3.h"

enum : int32_t { kMaxAccelerationEvents = 120 };

// frame: the touch tracker's frame counter; a new frame empties the queue first.
void QueueAccelerationSample(const Vector3f& acceleration, double time, uint32_t frame);
// Empties the queue and zeroes the last acceleration; the previous sample time stays.
void ClearAccelerationQueue();
Vector3f GetLastAcceleration();
int32_t GetQueuedAccelerationCount();
// Seconds since the previous sample, for queued sample index.
float GetQueuedAccelerationDeltaTime(int32_t index);
// Back to the state at start: no previous sample.
void ResetAccelerationHistory();
