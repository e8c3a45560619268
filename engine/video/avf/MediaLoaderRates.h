// The platform media loader's arithmetic: how much faster its time-scaled composition runs so
// that the player's own rate stays near 1, and how many bytes it reads from a clip at a time.
#pragma once
#include <cstdint>

struct CompositionRate
{
    int32_t multiplier = 1;   // the composition is sped up by this power of two
    float playerRate = 1.0f;  // the rate the player itself runs at
};

// The multiplier changes only when none is pending and the asked rate left the current one's
// band: at or below half of it (from 2 up), or above twice it. The new one is the power of two
// nearest the rate on a log scale, at least 1.
CompositionRate ChooseCompositionRate(int32_t multiplier, float rate, bool changePending);

// Bytes per frame rounded to the nearer of the two enclosing powers of two (ties up), kept in
// [128 KiB, 16 MiB].
uint32_t ComputeReadChunkSize(double estimatedDataRate, double frameRate);
