// The Linux stand-in for Metal: what a test or the host sets about it. The objects themselves
// implement engine/gfx/metal/MetalApi.h. Memory is real (textures and buffers keep their bytes);
// encoders record typed commands, and the "GPU" executes on the CPU only load, store and resolve
// actions and the blit encoder's copies and mipmaps. Draws are recorded, never rasterised.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/gfx/metal/MetalApi.h"

// What the system device answers.
struct MetalDeviceProfile
{
    std::string name = "Apple A11 GPU";
    // Bit n: feature set n is supported (1, 4, 5, 7 are the ones the engine asks about).
    uint32_t featureSets = (1u << 1) | (1u << 4) | (1u << 5) | (1u << 7);
    // Bit n: sample count n is supported.
    uint32_t sampleCounts = (1u << 1) | (1u << 2) | (1u << 4);
    int32_t osVersion = 110000;   // major x 10000 + minor x 100 + patch
    // Protocol methods the system declares, as "Protocol selector".
    std::vector<std::string> protocolMethods = {
        "MTLRenderCommandEncoder setVertexBufferOffset:atIndex:",
        "MTLTexture newTextureViewWithPixelFormat:textureType:levels:slices:",
        "MTLFunction setLabel:",
    };
    uint32_t maxThreadsPerThreadgroup = 512;
    int32_t screenWidth = 1125;
    int32_t screenHeight = 2436;
    bool displayP3 = true;   // the main screen shows the P3 gamut
    int32_t displayRefreshRate = 60;   // of display 0; below 0 the host keeps no record of it
    bool hasDevice = true;
};

// A profile by chip: "A7" (family 1, OS 8.0), "A9" (family 3 v1, OS 9.3), "A11" (the default).
MetalDeviceProfile MetalStandInProfile(const std::string& chip);
// The profile the host starts with: the chip of the host's device model (iPhone8 models A9, the
// others A11) and the host's system version; with REDER_METAL_DEVICE=none the machine offers no
// Metal device (the graphics start-up then fails as on a device without Metal).
MetalDeviceProfile MetalStandInProfileForHost();
// Replaces the system device (the old one is released); resets GPU mode and validation failures.
void MetalStandInSetProfile(const MetalDeviceProfile& profile);
const MetalDeviceProfile& MetalStandInCurrentProfile();

// When committed command buffers run: at once, when a test steps them, or on a GPU thread after a
// latency.
enum class MetalGPUMode { Immediate, Paused, Threaded };
void MetalStandInSetGPUMode(MetalGPUMode mode, uint32_t latencyMicroseconds = 0);
// Paused mode: runs the oldest committed command buffer; false when none waits.
bool MetalStandInCompleteNext();
int MetalStandInPendingCount();

// Validation mode fails (logs an error and counts) on what Metal rejects. On by default.
void MetalStandInSetValidation(bool enabled);
int MetalStandInValidationFailureCount();
const std::string& MetalStandInLastValidationFailure();
void MetalStandInReportValidationFailure(const std::string& message);

// Metal objects alive now (for leak checks).
int MetalStandInLiveObjectCount();
// Off: the host has no drawable free (HostMetalDrawableTexture answers null).
void MetalStandInSetDrawablesAvailable(bool available);
bool MetalStandInDrawablesAvailable();

// A display the back end renders into (engine/gfx/metal/HostMetal.h): the host answers the
// texture of its frame's drawable. Without a function the stand-in's own ring of the screen's
// size answers.
struct HostDisplaySurface
{
    MTLTexture* (*drawableTexture)(void* context) = nullptr;
    void* context = nullptr;
};
// The host's main display replaces the stand-in's own; null puts it back.
void MetalStandInSetMainDisplaySurface(HostDisplaySurface* display);
// Command buffers committed since the profile was set.
int MetalStandInCommittedCount();

// Recording of encoder calls and pass descriptors; off by default, so a long run keeps nothing.
void MetalStandInSetRecording(bool enabled);
// Every encoder call since the last clear, as "selector arguments" (for example
// "setFragmentTextures:withRange: 3 5"), and the descriptors of the render passes begun.
std::vector<std::string> MetalStandInEncoderCalls();
std::vector<MTLRenderPassDescriptor> MetalStandInPassDescriptors();
void MetalStandInClearRecords();

// Libraries compiled since the records were cleared (always counted), and the last one's source
// and fast-math switch.
int MetalStandInLibraryCompileCount();
std::string MetalStandInLastLibrarySource();
bool MetalStandInLastLibraryFastMath();
// The last compute pipeline descriptor a pipeline was made from.
MTLComputePipelineDescriptor MetalStandInLastComputePipelineDescriptor();
