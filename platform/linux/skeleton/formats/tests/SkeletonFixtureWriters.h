#pragma once
// Test-only writers of both skeleton formats and a generator of seeded random definitions. They
// share no code with the readers, so a round trip checks one against the other.
#include "platform/linux/skeleton/formats/AnimationDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skeleton::fixtures
{
class BinaryFixtureWriter
{
public:
    std::vector<uint8_t> Bytes;
    void Byte(uint8_t value) { Bytes.push_back(value); }
    void Boolean(bool value) { Byte(value ? 1 : 0); }
    void Int(int32_t value);
    void Float(float value);
    void Varint(uint32_t value);
    void SignedVarint(int32_t value);
    void String(const OptString& text);
    void Colour(float r, float g, float b, float a);
};

std::vector<uint8_t> WriteBinarySkeleton(const SkeletonDefinition& skeleton);
std::string WriteJsonSkeleton(const SkeletonDefinition& skeleton);

// Every value is exact in both formats at scale 1; every draw order is a full order or null.
std::unique_ptr<SkeletonDefinition> MakeRandomSkeleton(uint32_t seed, int boneCount = 8, int animationCount = 3);

// One canonical text of everything a reader fills; null draw orders print as the setup order.
std::string DumpSkeleton(const SkeletonDefinition& skeleton);
} // namespace skeleton::fixtures
