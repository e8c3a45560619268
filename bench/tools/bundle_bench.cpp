// reder-make-bundle on a generated description: 10,000 objects with 3 components each (a
// Rigidbody2D, a BoxCollider2D with a nested field and a DropWatcher script with a field), in one
// scene. Each iteration is one tool process, engine start-up included; "bundle_bytes" is the
// size of the written data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "bench/player/RunProcess.h"

namespace
{
class GeneratedDescription
{
public:
    explicit GeneratedDescription(int objects)
    {
        char pattern[] = "/tmp/reder-bundle-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_Root = pattern;
        std::ofstream out(DescriptionPath());
        out << "company Reder\nproduct Bundle Bench\nscene Assets/Many.reder\n";
        for (int i = 0; i < objects; ++i)
        {
            out << "object Box" << i << " at " << (i % 100) << " " << (i / 100) << " 0\n";
            out << "component Rigidbody2D on Box" << i << " m_Mass=" << (1 + i % 5) << "\n";
            out << "component BoxCollider2D on Box" << i << " m_Size=(1, 1) m_Offset.y=0.5\n";
            out << "script DropWatcher on Box" << i << " frames=" << i << "\n";
        }
    }
    ~GeneratedDescription()
    {
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root);
    }
    bool IsMade() const { return !m_Root.empty(); }
    std::string DescriptionPath() const { return m_Root + "/many.txt"; }
    std::string BundlePath() const { return m_Root + "/bundle"; }
    std::string OutputPath() const { return m_Root + "/tool.txt"; }

private:
    std::string m_Root;
};

void BM_MakeBundleOf10000Objects(benchmark::State& state)
{
    static GeneratedDescription description(10000);
    if (!description.IsMade())
    {
        state.SkipWithError("cannot write the description");
        return;
    }
    for (auto _ : state)
    {
        if (RunBenchProcess({REDER_MAKE_BUNDLE, description.DescriptionPath(), description.BundlePath()}, description.OutputPath()) != 0)
        {
            state.SkipWithError("reder-make-bundle failed");
            return;
        }
    }
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(description.BundlePath()))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    state.counters["bundle_bytes"] = double(bytes);
    state.counters["objects"] = 10000;
}
BENCHMARK(BM_MakeBundleOf10000Objects)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
