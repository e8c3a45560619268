#include <gtest/gtest.h>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureDecompressionTarget.h"
#include "engine/gfx/GfxDeviceHelpers.h"

namespace
{
struct DecompressionCapsScope
{
    DecompressionCapsScope()
    {
        for (uint32_t& mask : GetGraphicsCaps().formatCaps)
            mask &= ~(1u << kUsageSample);
    }
    ~DecompressionCapsScope() { ResetGraphicsCaps(); }
};
} // namespace

TEST(TextureDecompressionTarget, CompressedFormatsTheDeviceCannotSampleAreUnsupported)
{
    DecompressionCapsScope scope;
    EXPECT_FALSE(IsUnsupportedCompressedFormat(4, false));   // RGBA32 is not compressed
    EXPECT_TRUE(IsUnsupportedCompressedFormat(45, true));
    GetGraphicsCaps().formatCaps[119] |= 1u << kUsageSample;   // ETC2 RGB sRGB
    EXPECT_FALSE(IsUnsupportedCompressedFormat(45, true));
    EXPECT_TRUE(IsUnsupportedCompressedFormat(45, false));
    // With nothing sampled, Alpha16's chain (54, then 8) ends without a format.
    EXPECT_EQ(0, GetGraphicsCaps().FindSupportedFormatInChain(55, kUsageSample));

    EXPECT_EQ(GetDecompressionFormat(24), 4);
    GetGraphicsCaps().formatCaps[48] |= 1u << kUsageSample;
    EXPECT_EQ(GetDecompressionFormat(24), 17);
    EXPECT_EQ(GetDecompressionFormat(47), 4);
}
