// What the device did in a frame: draws, primitives, buffer uploads, batches, render-target
// changes, plus a few values that persist across resets and the frame timer. A plain record, one
// writer thread, copied with plain copies.
#pragma once
#include <cstdint>
#include "engine/gfx/HostPresent.h"

struct DeviceFrameStats
{
    // Device part.
    uint64_t vertexUploadBytes;
    uint64_t indexUploadBytes;
    int32_t vertexUploads;
    int32_t indexUploads;
    int32_t renderTargetChanges;
    int32_t drawSubmissions;
    int32_t drawCalls;
    uint64_t drawnPrimitives;
    uint64_t submittedPrimitives;
    uint64_t drawnVertices;
    int32_t dynamicBatches;
    int32_t dynamicBatchedDraws;
    uint64_t dynamicBatchedPrimitives;
    uint64_t dynamicBatchedVertices;
    int32_t spareCount1, spareCount2;
    uint64_t spareTotal1, spareTotal2;
    uint64_t passApplications;
    uint64_t spareTicks1;
    uint64_t dynamicBatchTicks;
    // Main-thread part.
    int32_t shadowCasters;
    int32_t grabs;   // copies of the active target into render textures
    uint64_t spareTicks2;
    uint64_t clearTicks;
    // Persistent part.
    int32_t persistent1, persistent2, persistent3, persistent4, persistent5;
    uint64_t persistent6;
    uint64_t renderTextureBytes;   // running total, not a per-frame count
    // Timer part.
    double timerStart;
    float mainThreadSeconds;
    float renderThreadSeconds;
    bool timerRunning;

    void InitPersistent();
    void Reset();
    void ResetMainThreadPart();
    void StartTimer();
    void StopMainThreadTimer();
    void StopRenderThreadTimer();
    void CopyDevicePart(const DeviceFrameStats& source);
    void CopyMainThreadPart(const DeviceFrameStats& source);
    DeviceFrameStats& Get() { return *this; }

    // A record with every field zero, then InitPersistent and Reset.
    static DeviceFrameStats Make();
};

// The record the host receives at present: the first seven timing values and the first count
// stay zero (the player keeps no frame-time record here); clear and batching times, draws,
// primitives, vertices and dynamic batches in the places the host's own present path uses.
RederFrameStats HostFrameStatsOf(const DeviceFrameStats& stats);
