#include <benchmark/benchmark.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
