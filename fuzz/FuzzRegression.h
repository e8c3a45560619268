// Inputs a fuzz harness once failed on live in fuzz/regressions/<harness>-N; the unit test of the
// code at fault replays each, so none comes back unseen. Found next to this header, which needs no
// build setting: the sources are compiled from their absolute paths.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of one regression input; empty when it is missing.
inline std::vector<uint8_t> ReadFuzzRegression(const std::string& name)
{
    const std::string header = __FILE__;
    std::ifstream file(header.substr(0, header.find_last_of('/') + 1) + "regressions/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
