// Frames per second of reder-player --window on the sample world, on a virtual X server (Xvfb)
// with Mesa's software rasteriser: OpenGL ES 3 at --window-scale 1 on the default device
// (iPhone10,3, 1125 x 2436 pixels in a 375 x 812 window). Each iteration is one player process of
// 120 frames on the world's title, not held to any frame rate (--fixed-step 1000), so the figure is
// what the window loop reaches: rendering, the device's scaling of the frame to the window's
// size, its read-back and putting it into the window. The process start-up up to the end of the first frame is left out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "bench/player/RunProcess.h"

namespace
{
constexpr int kFrames = 120;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Xvfb, and the world's bundle built beside the generated content as scripts/play builds it.
struct WorldWindowBench
{
    WorldWindowBench()
    {
        char pattern[] = "/tmp/reder-world-window-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        root = pattern;
        if (!StartDisplay() || !BuildWorld())
            error = error.empty() ? "the world's bundle could not be made" : error;
    }
    ~WorldWindowBench()
    {
        if (server > 0)
        {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        if (!root.empty())
            std::filesystem::remove_all(root);
    }
    bool StartDisplay()
    {
        int ready[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(ready) != 0)
        {
            error = "Xvfb is not installed";
            return false;
        }
        std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            server = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (server != 0 && poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (c != '\n' || number.empty())
        {
            error = "Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    bool BuildWorld()
    {
        const std::string art = root + "/art";
        if (RunBenchProcess({REDER_MAKE_ART, art}, root + "/art.txt") != 0)
            return false;
        const std::filesystem::path descriptions = std::filesystem::path(REDER_WORLD_DESCRIPTION).parent_path();
        std::error_code copied;
        std::filesystem::copy(descriptions / "world", art + "/world", std::filesystem::copy_options::recursive, copied);
        std::string text = ReadText(REDER_WORLD_DESCRIPTION);
        const std::string relative = "default-resources ../";
        const size_t at = text.find(relative);
        if (copied || at == std::string::npos)
            return false;
        text.replace(at, relative.size(), "default-resources " + descriptions.string() + "/../");
        std::ofstream(art + "/world.txt") << text;
        bundle = root + "/world";
        return RunBenchProcess({REDER_MAKE_BUNDLE, art + "/world.txt", bundle}, root + "/bundle.txt") == 0;
    }

    std::string root;
    std::string bundle;
    std::string error;
    pid_t server = 0;
};

void BM_WorldWindowFramesPerSecond(benchmark::State& state)
{
    static WorldWindowBench s_Bench;
    if (!s_Bench.error.empty())
    {
        state.SkipWithError(s_Bench.error.c_str());
        return;
    }
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::string output = s_Bench.root + "/player.txt";
    const std::regex firstFrame("first frame after ([0-9.]+) ms");
    double frames = 0.0, seconds = 0.0;
    for (auto _ : state)
    {
        std::filesystem::remove_all(s_Bench.root + "/run");
        const auto begin = std::chrono::steady_clock::now();
        const int status = RunBenchProcess({REDER_PLAYER, "--window", "--gfx", "gles3", "--window-scale", "1", "--audio", "none", "--fixed-step", "1000",
                                            "--frames", std::to_string(kFrames), "--preferences-path", s_Bench.root + "/run/preferences",
                                            "--persistent-data-path", s_Bench.root + "/run/data", "--caches-path", s_Bench.root + "/run/caches",
                                            s_Bench.bundle},
                                           output);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::smatch m;
        const std::string text = ReadText(output);
        if (status != 0 || !std::regex_search(text, m, firstFrame))
        {
            state.SkipWithError("reder-player --window failed");
            return;
        }
        // The start-up ends with the first frame; the shut-down stays in, so the figure errs low.
        const double running = wall - std::stod(m[1]) * 1e-3;
        state.SetIterationTime(running / (kFrames - 1));
        frames += kFrames - 1;
        seconds += running;
    }
    state.counters["fps"] = frames / seconds;
    state.SetLabel("gles3 llvmpipe, --window-scale 1, iPhone10,3");
}
BENCHMARK(BM_WorldWindowFramesPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
