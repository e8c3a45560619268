#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "platform/linux/metal/MetalStandInObjects.h"

void MetalDeviceTest::SetUp()
{
    pool = objc_autoreleasePoolPush();
    MetalStandInSetRecording(true);
    MakeDevice(MetalDeviceProfile());
}

void MetalDeviceTest::TearDown()
{
    DestroyDevice();
    objc_autoreleasePoolPop(pool);
    MetalStandInSetGPUMode(MetalGPUMode::Immediate);
    ResetGraphicsCaps();
}

void MetalDeviceTest::MakeDevice(const MetalDeviceProfile& profile)
{
    DestroyDevice();
    // A small screen keeps the back buffer's memory and clears cheap.
    MetalDeviceProfile small = profile;
    small.screenWidth = 64;
    small.screenHeight = 48;
    MetalStandInSetProfile(small);
    device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, device);
}

void MetalDeviceTest::DestroyDevice()
{
    if (device != nullptr)
        REDER_DELETE(device, kMemGfxDevice);
    device = nullptr;
}

std::vector<uint8_t> ReadTextureBytesForTest(MTLTexture* texture, uint64_t level, uint64_t slice)
{
    auto* standIn = static_cast<metalstandin::StandInTexture*>(texture);
    const uint8_t* bytes = standIn->LevelBytes(level, slice);
    if (bytes == nullptr)
        return {};
    return std::vector<uint8_t>(bytes, bytes + standIn->ImageBytes(level) * standIn->LevelDepth(level));
}

std::vector<PresentRecordForTest>& PresentsSeenByHostForTest()
{
    static std::vector<PresentRecordForTest> presents;
    return presents;
}

void HostNotifyPresent(const RederFrameStats* stats)
{
    PresentsSeenByHostForTest().push_back({*stats, PlayerMetalCurrentCommandBuffer() != nullptr});
}
