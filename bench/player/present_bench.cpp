// Milliseconds per presented frame of the default device profile (iPhone10,3, 1125 x 2436) on the
// sample bundle, per back end, with and without --dump-frames: a reder-player process per
// iteration with --frames 30; the time is the player's own mean tick time, which includes the
// present and the PNG writing.
#include <benchmark/benchmark.h>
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
struct PresentBenchFolder
{
    PresentBenchFolder()
    {
        char pattern[] = "/tmp/reder-present-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        root = pattern;
        if (RunBenchProcess({REDER_MAKE_BUNDLE, REDER_SAMPLE_DESCRIPTION, root + "/bundle"}, root + "/make.txt") != 0)
            root.clear();
    }
    ~PresentBenchFolder()
    {
        if (!root.empty())
            std::filesystem::remove_all(root);
    }
    std::string root;
};

const char* const kPresentBenchBackEnds[] = {"null", "gles3", "metal"};

void BM_PresentedFrame(benchmark::State& state)
{
    static PresentBenchFolder s_Folder;
    if (s_Folder.root.empty())
    {
        state.SkipWithError("the sample bundle could not be made");
        return;
    }
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    const std::string gfx = kPresentBenchBackEnds[state.range(0)];
    const bool dump = state.range(1) != 0;
    state.SetLabel(gfx + (dump ? " --dump-frames" : ""));
    const std::string output = s_Folder.root + "/player.txt";
    for (auto _ : state)
    {
        std::vector<std::string> arguments = {REDER_PLAYER, "--preferences-path", s_Folder.root + "/prefs", "--gfx", gfx, "--frames", "30"};
        if (dump)
        {
            std::filesystem::remove_all(s_Folder.root + "/frames");
            arguments.insert(arguments.end(), {"--dump-frames", s_Folder.root + "/frames"});
        }
        arguments.push_back(s_Folder.root + "/bundle");
        if (RunBenchProcess(arguments, output) != 0)
        {
            state.SkipWithError("reder-player failed");
            return;
        }
        std::ifstream in(output);
        std::ostringstream text;
        text << in.rdbuf();
        std::smatch match;
        const std::string out = text.str();
        if (!std::regex_search(out, match, std::regex("mean frame time ([0-9.]+) ms")))
        {
            state.SkipWithError("no summary line");
            return;
        }
        state.SetIterationTime(std::stod(match[1].str()) / 1000.0);
    }
}
BENCHMARK(BM_PresentedFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
