// What the graphics device tells the host when it presents a frame. The host (platform/) defines
// it; the host presents its displays unless the frame is one it asked not to show.
#pragma once
#include <cstdint>

// The frame's statistics, in the order and widths the host receives them; their meaning is the
// device's (the first seven 64-bit values and the first 32-bit value are the engine's frame
// timing, the rest the device's counters). The host does not read them.
struct RederFrameStats
{
    uint64_t timing[9];
    int32_t counts[2];
    uint64_t total1;
    int32_t moreCounts[3];
    uint64_t total2;
    int32_t deviceCounts[8];
};
static_assert(sizeof(RederFrameStats) == 9 * 8 + 2 * 4 + 8 + 3 * 4 + 4 + 8 + 8 * 4, "the host's layout");

// Once per rendered frame, from the device's present operation.
void HostNotifyPresent(const RederFrameStats* stats);
