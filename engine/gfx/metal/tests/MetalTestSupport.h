// A Metal device on the stand-in with a chosen profile, for the back end's tests.
#pragma once
#include <gtest/gtest.h>
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "platform/linux/metal/MetalStandIn.h"

// Colour surfaces are made with graphics formats: RGBA8 UNorm renders into BGRA8Unorm on Metal.
inline constexpr int kColorFormatForTest = 8;

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the device with one on the profile.
    void MakeDevice(const MetalDeviceProfile& profile);
    void DestroyDevice();

    GfxDeviceMetal* device = nullptr;
    void* pool = nullptr;
};

// What the host was told at each present, and whether the frame's command buffer was there to
// present on during the call.
struct PresentRecordForTest
{
    RederFrameStats stats;
    bool hadCommandBuffer;
};
std::vector<PresentRecordForTest>& PresentsSeenByHostForTest();

// A texture's level 0 bytes (the stand-in's memory, whatever the storage mode).
std::vector<uint8_t> ReadTextureBytesForTest(MTLTexture* texture, uint64_t level = 0, uint64_t slice = 0);
