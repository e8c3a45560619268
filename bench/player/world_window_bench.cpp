// Frames per second of reder-player --window in the first level of the sample world, on a virtual
// X server (Xvfb) with Mesa's software rasteriser: OpenGL ES 3 at --window-scale 1 on iPhone8,1
// (375 x 667 points at scale 2). The world's own input takes the title, the cut-scene and the
// map's panel into the level; there the hero stands for some seconds of frames. Frames are not
// held to any rate (--pace-fps 0), so the figure is what the window loop reaches: rendering,
// read-back and putting the frame into the window, from the rate lines the player prints
// (--show-fps, every two seconds and at the end) that start after the level started. Two cases in one run: the window's own size (375 x 667, the default) and
// the device's full size scaled down on the device for the window (--render-scale 2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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
        return MakeLevelInput(descriptions.string() + "/world/world.input") &&
               RunBenchProcess({REDER_MAKE_BUNDLE, art + "/world.txt", bundle}, root + "/bundle.txt") == 0;
    }
    // The world's input through the title and the cut-scene, then the first map's tap on its
    // level panel (the block's first two lines).
    bool MakeLevelInput(const std::string& worldInput)
    {
        const std::string text = ReadText(worldInput);
        const size_t at = text.find("\n# Map 0");
        if (at == std::string::npos)
            return false;
        std::istringstream block(text.substr(at));
        std::string panel;
        int touches = 0;
        for (std::string line; touches < 2 && std::getline(block, line);)
            if (line.compare(0, 2, "@+") == 0)
            {
                panel += line + "\n";
                ++touches;
            }
        input = root + "/level.input";
        std::ofstream(input) << text.substr(0, at + 1) << panel;
        return touches == 2;
    }

    std::string root;
    std::string bundle;
    std::string input;
    std::string error;
    pid_t server = 0;
};

// The frames and seconds of the rate lines that start after the level's first frame.
bool LevelRate(const std::string& text, double& frames, double& seconds)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("menu ([0-9]+) level ")))
        return false;
    const double level = std::stod(m[1]);
    const std::regex rate("fps [0-9.]+: ([0-9]+) frames in ([0-9.]+) s up to frame ([0-9]+)");
    for (auto line = std::sregex_iterator(text.begin(), text.end(), rate); line != std::sregex_iterator(); ++line)
    {
        const double count = std::stod((*line)[1]);
        if (std::stod((*line)[3]) - count < level)
            continue;
        frames += count;
        seconds += std::stod((*line)[2]);
    }
    return frames > 0;
}

// framesInLevel: enough for several rate lines inside the level at the case's rate.
void WorldWindowFramesPerSecond(benchmark::State& state, int framesInLevel, const std::vector<std::string>& renderOptions, const char* label)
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
    // The level starts some 100 frames in; the first rate line inside it comes within seconds.
    const int frames = 100 + framesInLevel;
    double levelFrames = 0.0, levelSeconds = 0.0;
    for (auto _ : state)
    {
        std::filesystem::remove_all(s_Bench.root + "/run");
        std::vector<std::string> arguments{REDER_PLAYER, "--window", "--gfx", "gles3", "--device", "iPhone8,1", "--window-scale", "1", "--audio",
                                           "none", "--fixed-step", "60", "--pace-fps", "0", "--show-fps", "--script", s_Bench.input, "--frames",
                                           std::to_string(frames), "--preferences-path", s_Bench.root + "/run/preferences", "--persistent-data-path",
                                           s_Bench.root + "/run/data", "--caches-path", s_Bench.root + "/run/caches"};
        arguments.insert(arguments.end(), renderOptions.begin(), renderOptions.end());
        arguments.push_back(s_Bench.bundle);
        const int status = RunBenchProcess(arguments, output);
        double runFrames = 0.0, runSeconds = 0.0;
        if (status != 0 || !LevelRate(ReadText(output), runFrames, runSeconds))
        {
            state.SkipWithError("reder-player --window did not play the level");
            return;
        }
        state.SetIterationTime(runSeconds / runFrames);
        levelFrames += runFrames;
        levelSeconds += runSeconds;
    }
    state.counters["fps"] = levelFrames / levelSeconds;
    state.SetLabel(label);
}

void BM_WorldWindowAtWindowSize(benchmark::State& state)
{
    WorldWindowFramesPerSecond(state, 2400, {}, "gles3 llvmpipe, iPhone8,1, --window-scale 1: 375 x 667 rendered");
}
void BM_WorldWindowFullSize(benchmark::State& state)
{
    WorldWindowFramesPerSecond(state, 1200, {"--render-scale", "2"}, "gles3 llvmpipe, iPhone8,1, --window-scale 1: 750 x 1334 rendered, scaled down");
}
BENCHMARK(BM_WorldWindowAtWindowSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_WorldWindowFullSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
} // namespace

BENCHMARK_MAIN();
