// The process-wide table of geometry jobs: worker jobs that write vertices and indices straight into
// mapped device buffers while the frame goes on. A fence ID names a slot; bit 31 marks a provisional
// ID handed out on the main thread and resolved when its job is scheduled. -1 and 0x7FFFFFFF mean
// "no job".
#pragma once
#include <cstdint>

inline constexpr int32_t kNoGeometryJob = 0x7FFFFFFF;
inline constexpr uint32_t kProvisionalGeometryJobBit = 0x80000000u;

int32_t AllocGeometryJobFence(bool allowProvisional);
// The slot a fence names: provisional IDs through the remap table; -1 when none is known yet.
int32_t ResolveGeometryJobFence(int32_t fence);
// True when the fence's jobs ran without memory (the device could not map their buffers) until
// the frame's jobs end: draws of its output are skipped.
bool IsGeometryJobUnwritten(int32_t fence);
// Restarts provisional numbering on the main thread; the end of a frame calls it after every job
// was finished. EndAllGeometryJobs forgets the provisional IDs' slots, on the thread that resolves
// them (a threaded client's render thread may still be resolving this frame's IDs).
void ResetGeometryJobProvisionalCounter();
// Frees the table (process clean-up); no job may be pending.
void DestroyGeometryJobTable();
