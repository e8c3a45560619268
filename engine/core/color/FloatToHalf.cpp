#include "engine/core/color/FloatToHalf.h"
#include "engine/core/startup/RuntimeInitialize.h"

uint32_t FloatToHalfTable[256];

void InitializeFloatToHalfTable()
{
    for (int index = 0; index < 256; ++index)
    {
        int e = index - 127;
        uint32_t bits;
        uint32_t shift;
        if (e < -25)
        {
            bits = 0;
            shift = 24;
        }
        else if (e <= -15)
        {
            // Half subnormals: the implicit one lands inside the mantissa.
            bits = 0x400u >> (-15 - e);
            shift = static_cast<uint32_t>(-2 - e);
        }
        else if (e <= 15)
        {
            bits = static_cast<uint32_t>(e + 15) << 11;
            shift = 12;
        }
        else if (e <= 127)
        {
            bits = 0xF800; // overflow to infinity
            shift = 24;
        }
        else
        {
            bits = 0xF800; // infinity and NaN keep their mantissa
            shift = 12;
        }
        FloatToHalfTable[index] = bits | (shift << 16);
    }
}

namespace
{
void InitializeFloatToHalfTableCallback(void*) { InitializeFloatToHalfTable(); }
RuntimeInitializeAndCleanup s_FloatToHalfTableInitialization(InitializeFloatToHalfTableCallback, nullptr);
} // namespace
