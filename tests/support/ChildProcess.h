// Runs a program of the build to its end, as the end-to-end tests do: its output goes to files
// beside the run, so a chatty child never blocks on a full pipe, and comes back as text.
#pragma once
#include <string>
#include <vector>

struct ProcessResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path);
// The exit status is 128 + the signal for a child killed by one, -1 when it never started.
ProcessResult RunProgram(std::vector<std::string> arguments, const std::string& outPath, const std::string& errPath);
