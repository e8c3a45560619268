// Runs a program with its output in a file and its errors discarded: the benchmarks that time
// whole reder-player processes share it.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <string>
#include <vector>

extern char** environ;

// The exit code, or -1 when the program did not start or did not exit normally; usage, when
// given, gets the child's resource use (its peak resident memory, ...).
inline int RunBenchProcess(std::vector<std::string> arguments, const std::string& outputPath, rusage* usage = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage used{};
    if (spawned != 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status))
        return -1;
    if (usage != nullptr)
        *usage = used;
    return WEXITSTATUS(status);
}
