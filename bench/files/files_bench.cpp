// Sequential reading of a 256 MB local file: plain read(2), the file system's handler chain and
// the asynchronous read manager. Each engine path reports its time as a ratio to read(2).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"

namespace
{
constexpr uint64_t kFileSize = 256ull << 20;
constexpr uint64_t kChunkSize = 1ull << 20;

std::string s_Folder;
std::string s_Path;
std::vector<char> s_Buffer(kChunkSize);
double s_PlainSecondsPerRead = 0.0;

bool WriteTestFile()
{
    char pattern[] = "/tmp/reder-files-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    s_Folder = pattern;
    s_Path = s_Folder + "/sequential.bin";
    const int descriptor = open(s_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return false;
    std::vector<char> chunk(kChunkSize);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 31);
    bool written = true;
    for (uint64_t done = 0; done < kFileSize && written; done += kChunkSize)
        written = write(descriptor, chunk.data(), chunk.size()) == ssize_t(chunk.size());
    close(descriptor);
    return written;
}

void RemoveTestFile()
{
    unlink(s_Path.c_str());
    rmdir(s_Folder.c_str());
}

// Runs one whole-file read per iteration and reports the ratio of its time to read(2)'s.
template<class ReadWholeFile>
void Measure(benchmark::State& state, ReadWholeFile readWholeFile, bool isPlain)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (readWholeFile() != kFileSize)
        {
            state.SkipWithError("short read");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perRead = seconds / double(state.iterations());
    if (isPlain)
        s_PlainSecondsPerRead = perRead;
    else if (s_PlainSecondsPerRead > 0.0)
        state.counters["time_vs_read2"] = perRead / s_PlainSecondsPerRead;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_PlainRead(benchmark::State& state)
{
    Measure(state, [] {
        const int descriptor = open(s_Path.c_str(), O_RDONLY);
        uint64_t total = 0;
        ssize_t got;
        while ((got = read(descriptor, s_Buffer.data(), kChunkSize)) > 0)
            total += uint64_t(got);
        close(descriptor);
        return total;
    }, true);
}

void BM_HandlerChainRead(benchmark::State& state)
{
    Measure(state, [] {
        FileAccessor file;
        file.Open(s_Path.c_str(), kFileRead, 0);
        uint64_t total = 0;
        uint64_t bytesRead = 0;
        while (file.Read(kChunkSize, s_Buffer.data(), bytesRead))
            total += bytesRead;
        return total;
    }, false);
}

void BM_AsyncReadManagerRead(benchmark::State& state)
{
    const uint64_t count = kFileSize / kChunkSize;
    std::vector<AsyncReadCommand> commands(count);
    Semaphore finished;
    for (uint64_t i = 0; i < count; ++i)
    {
        commands[i].path = s_Path.c_str();
        commands[i].buffer = s_Buffer.data();
        commands[i].size = kChunkSize;
        commands[i].offset = i * kChunkSize;
        commands[i].userData = &finished;
        commands[i].callback = [](AsyncReadCommand* command, int32_t) { static_cast<Semaphore*>(command->userData)->Signal(); };
    }
    Measure(state, [&] {
        for (AsyncReadCommand& command : commands)
            GetAsyncReadManager()->Request(&command);
        for (uint64_t i = 0; i < count; ++i)
            finished.WaitForSignal();
        uint64_t total = 0;
        for (const AsyncReadCommand& command : commands)
            total += command.size;
        return total;
    }, false);
}
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandlerChainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncReadManagerRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateFileSystem();
    CreateAsyncReadManager();
    if (!WriteTestFile())
    {
        std::fprintf(stderr, "could not write the %llu-byte test file\n", static_cast<unsigned long long>(kFileSize));
        RemoveTestFile();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTestFile();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    RunRuntimeStaticCleanUp();
    return 0;
}
