// Inputs a fuzz harness once failed on live in fuzz/regressions/<harness>-N; the unit test of the
// code at fault replays each, so none comes back unseen. The folder is found next to this header
// when it was compiled from an absolute path, else in the nearest folder above the test program
// that holds fuzz/regressions (the build trees live inside the source tree): a compiler cache may
// have made the header's path relative to a build folder, and tests run from their own folders.
#pragma once
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string FuzzRegressionFolder()
{
    const std::string header = __FILE__;
    if (!header.empty() && header[0] == '/')
        return header.substr(0, header.find_last_of('/') + 1) + "regressions/";
    char program[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    std::string folder(program, length > 0 ? size_t(length) : 0);
    while (!folder.empty())
    {
        folder.erase(folder.find_last_of('/'));
        if (access((folder + "/fuzz/regressions").c_str(), F_OK) == 0)
            return folder + "/fuzz/regressions/";
    }
    return "fuzz/regressions/";
}

// The bytes of one regression input; empty when it is missing.
inline std::vector<uint8_t> ReadFuzzRegression(const std::string& name)
{
    std::ifstream file(FuzzRegressionFolder() + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
