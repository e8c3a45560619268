// SpookyHash V2, 128-bit: content hashes of assets, lighting data and random seeds.
#pragma once
#include <cstddef>
#include <cstdint>

namespace SpookyHash
{
// The two seeds go in through seed1 and seed2 and the two halves of the hash come out there.
void Hash128(const void* bytes, size_t length, uint64_t* seed1, uint64_t* seed2);
} // namespace SpookyHash
