// Stored compressed rotation curves from outside: read, then expanded into a rotation curve, which
// must never read past the packed bytes or size the keys from a count the bytes do not back.
#include <cstdlib>
#include "engine/animation/CompressedAnimationCurve.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteCurveSeed(const char* name, const QuaternionCurve& curve)
{
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressQuaternionCurve(compressed, curve);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(compressed);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void WriteCurveSeeds()
{
    QuaternionCurve curve;
    curve.path = "Root/Hips";
    for (int i = 0; i < 4; ++i)
    {
        KeyframeTpl<Quaternionf> key(0.25f * float(i), Normalize(Quaternionf(0.1f * float(i), 0.2f, -0.3f, 1.0f)));
        key.inSlope = Quaternionf(0.5f, -0.5f, float(i), 0.0f);
        key.outSlope = i == 2 ? Quaternionf(1, 1, 1, 1) : key.inSlope;
        curve.curve.AddKey(key);
    }
    WriteCurveSeed("broken-tangents", curve);
    WriteCurveSeed("empty", QuaternionCurve());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteCurveSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    CompressedAnimationCurve compressed;
    ReadBinaryBytes(compressed, bytes);
    QuaternionCurve curve;
    CompressedAnimationCurve::DecompressQuaternionCurve(compressed, curve);
    return 0;
}
