#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/ComputeBuffer.h"

class ComputeBufferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        GetGraphicsCaps().shaderCaps |= 1u << 14;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

TEST_F(ComputeBufferTest, TypesGiveTheirTargetFlags)
{
    for (auto [type, target] : {std::pair<uint32_t, uint32_t>{0, 0x10}, {0x100, 0x100}, {1, 0x20}, {2, 0x50}, {4, 0x90}})
    {
        ComputeBuffer buffer(4, 16, type);
        ASSERT_NE(nullptr, buffer.GetGfxBuffer());
        EXPECT_EQ(target, buffer.GetGfxBuffer()->desc.target) << type;
        EXPECT_EQ(64u, buffer.GetGfxBuffer()->desc.size);
        EXPECT_NE(0u, buffer.GetComputeBufferID());
    }
}

TEST_F(ComputeBufferTest, CountersExistOnlyForCounterTypes)
{
    ComputeBuffer plain(4, 4, 0);
    ComputeBuffer append(4, 4, kComputeBufferAppend);
    ComputeBuffer destination(4, 4, 0);
    m_Device.ClearTrace();
    plain.SetCounterValue(3);
    ComputeBuffer::CopyCount(&plain, &destination, 0);
    EXPECT_TRUE(m_Device.TraceOf({"SetComputeBufferCounterValue", "CopyComputeBufferCount"}).empty());

    append.SetCounterValue(3);
    LogCapture log;
    ComputeBuffer::CopyCount(&append, &destination, 6);
    EXPECT_TRUE(log.HasMessage("dstOffsetBytes must be a multiple of 4"));
    EXPECT_EQ(1u, m_Device.TraceOf({"SetComputeBufferCounterValue", "CopyComputeBufferCount"}).size());
    ComputeBuffer::CopyCount(&append, &destination, 8);
    EXPECT_EQ(2u, m_Device.TraceOf({"SetComputeBufferCounterValue", "CopyComputeBufferCount"}).size());
}

TEST_F(ComputeBufferTest, SizesTheDeviceCannotHoldAreRefused)
{
    LogCapture log;
    ComputeBuffer overflow(uint64_t(1) << 40, uint64_t(1) << 30, 0);
    ComputeBuffer tooLarge(uint64_t(1) << 20, uint64_t(1) << 13, 0);
    EXPECT_EQ(nullptr, overflow.GetGfxBuffer());
    EXPECT_EQ(nullptr, tooLarge.GetGfxBuffer());
    EXPECT_EQ(0u, overflow.GetComputeBufferID());
    EXPECT_EQ(2u, log.Count());

    GetGraphicsCaps().shaderCaps &= ~(1u << 14);
    ComputeBuffer unsupported(4, 4, 0);
    const uint8_t bytes[4] = {};
    unsupported.SetData(m_Device, bytes, 4, 0);
    EXPECT_EQ(nullptr, unsupported.GetGfxBuffer());
}
