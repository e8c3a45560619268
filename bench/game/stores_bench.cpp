// The keyed data store: 1,000 Sets of small records until the background worker has written
// every file (each write is flushed to disk and renamed into place).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/stores/DataStore.h"
#include "game/tests/SceneDouble.h"

namespace
{
std::string s_StoreBenchFolder;

class BenchTextStore final : public DataStore<System::String>
{
    REDER_CLASS(BenchTextStore, DataStore<System::String>);
    Ref<System::String> ReadValue(const Ref<System::IO::Stream>& stream) override { return New<System::IO::BinaryReader>(stream)->ReadString(); }
    void WriteValue(const Ref<System::String>& value, const Ref<System::IO::Stream>& stream) override { New<System::IO::BinaryWriter>(stream)->Write(value); }
};

void BM_StoreSetsUntilWritten(benchmark::State& state)
{
    Ref<BenchTextStore> store = New<BenchTextStore>();
    store->Open(Str("bench"), true, false, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([](int32_t) {}));
    Ref<System::String> keys[1000];
    for (int32_t i = 0; i < 1000; ++i)
        keys[i] = Str(("record-" + std::to_string(i)).c_str());
    const Ref<System::String> value = Str("a small saved record of the game");
    for (auto _ : state)
    {
        for (const Ref<System::String>& key : keys)
            store->Set(key, value);
        BackgroundWorker::WaitUntilIdle();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_StoreSetsUntilWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

REDER_CLASS_BEGIN(BenchTextStore, "StoreBench", "BenchTextStore")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterStoreBenchAssembly)
    REDER_ASSEMBLY_CLASS(BenchTextStore);
REDER_ASSEMBLY_END()

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    s_StoreBenchFolder = folder.string();
    RuntimeAllowFileFolder(s_StoreBenchFolder);
    EnterInternalCallOf<icall::DebugLogHandler_Internal_Log>([](int32_t, ManagedStringRef, System::Object*) {});
    EnterInternalCallOf<icall::DebugLogHandler_Internal_LogException>([](System::Object*, System::Object*) {});
    // The worker is a component: its game object lives in the small scene of the game tests.
    GameTests::InstallSceneDouble();
    EnterInternalCallOf<icall::Application_get_persistentDataPath>([] { return Str(s_StoreBenchFolder.c_str()).Get(); });
    EnterInternalCallOf<icall::Application_get_platform>([] { return int32_t{8}; });
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly, kGameAssembly,
                                                       {"StoreBench.dll", RegisterStoreBenchAssembly}};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BackgroundWorker::Shutdown();
    RunRuntimeStaticCleanUp();
    std::filesystem::remove_all(folder);
    return 0;
}
