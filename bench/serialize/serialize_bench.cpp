// Reading 100,000 small objects out of one serialized file, through the binary layout and
// through the stored type tree, against a plain copy of the same bytes.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/serialize/FileCacherRead.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"

// array_read_bench.cpp
void RegisterArrayBenchClasses();
void FreeArrayBenchFile();

namespace
{
constexpr int kObjectCount = 100000;
} // namespace

// The item's position, stored as the engine stores a Vector3f.
struct BenchPoint
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// A small asset: a name, a few values, a short array and a reference (about 70 bytes stored).
class BenchItem : public NamedObject
{
    REDER_DECLARE_CLASS(BenchItem, NamedObject)
    REDER_DECLARE_TRANSFER()

public:
    explicit BenchItem(MemLabelId label) : NamedObject(label) {}

    int32_t m_Count = 0;
    float m_Weight = 0;
    BenchPoint m_Position;
    bool m_Active = false;
    PPtr<Object> m_Owner;
    dynamic_array<int32_t> m_Slots;
};

template<class TransferFunction>
void BenchItem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Align();
    transfer.Transfer(m_Owner, "m_Owner");
    TransferArray(transfer, m_Slots, "m_Slots", sizeof(int32_t));
}

REDER_IMPLEMENT_CLASS(BenchItem, "BenchItem", "", 30101, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(BenchItem)

// The same asset as an earlier build stored it: the weight a double, a field since dropped.
class BenchItemBefore : public NamedObject
{
    REDER_DECLARE_CLASS(BenchItemBefore, NamedObject)
    REDER_DECLARE_TRANSFER()

public:
    explicit BenchItemBefore(MemLabelId label) : NamedObject(label) {}

    int32_t m_Count = 0;
    double m_Weight = 0;
    int32_t m_Legacy = 0;
    BenchPoint m_Position;
    bool m_Active = false;
    PPtr<Object> m_Owner;
    dynamic_array<int32_t> m_Slots;
};

template<class TransferFunction>
void BenchItemBefore::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Align();
    transfer.Transfer(m_Owner, "m_Owner");
    TransferArray(transfer, m_Slots, "m_Slots", sizeof(int32_t));
}

REDER_IMPLEMENT_CLASS(BenchItemBefore, "BenchItemBefore", "", 30103, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(BenchItemBefore)

namespace
{
struct BenchFile
{
    dynamic_array<uint8_t> bytes{kMemSerialization};
    core::string path;
    uint64_t objectBytes = 0;
};

BenchFile* s_BenchFile = nullptr;
BenchFile* s_BeforeFile = nullptr;

void WriteBenchFile(BenchFile& file, const char* kind)
{
    file.path = FormatString("/tmp/reder-serialize-bench-%s-%d.bin", kind, int(getpid()));
    std::FILE* out = std::fopen(file.path.c_str(), "wb");
    std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
    std::fclose(out);
}

BenchFile& GetBenchFile()
{
    if (s_BenchFile != nullptr)
        return *s_BenchFile;
    s_BenchFile = REDER_NEW(BenchFile, kMemSerialization)();
    BenchFile& file = *s_BenchFile;
    SerializedFileBuilder builder;
    BenchItem* item = NewObject<BenchItem>();
    for (int i = 0; i < kObjectCount; ++i)
    {
        item->SetName(i % 2 ? "crate" : "barrel");
        item->m_Count = i;
        item->m_Weight = float(i) * 0.5f;
        item->m_Position.x = float(i);
        item->m_Active = (i & 1) != 0;
        item->m_Slots = {i, i + 1, i + 2, i + 3};
        builder.AddObject(*item, i + 1);
    }
    DestroyObject(item);
    file.bytes = builder.Build();
    WriteBenchFile(file, "now");
    return file;
}

// The same objects stored by the earlier build: each is read through the stored type tree.
BenchFile& GetBeforeFile()
{
    if (s_BeforeFile != nullptr)
        return *s_BeforeFile;
    s_BeforeFile = REDER_NEW(BenchFile, kMemSerialization)();
    BenchFile& file = *s_BeforeFile;
    SerializedFileBuilder builder;
    BenchItemBefore* item = NewObject<BenchItemBefore>();
    for (int i = 0; i < kObjectCount; ++i)
    {
        item->SetName(i % 2 ? "crate" : "barrel");
        item->m_Count = i;
        item->m_Weight = double(i) * 0.5;
        item->m_Legacy = -i;
        item->m_Position.x = float(i);
        item->m_Active = (i & 1) != 0;
        item->m_Slots = {i, i + 1, i + 2, i + 3};
        builder.AddObject(*item, i + 1);
    }
    DestroyObject(item);
    file.bytes = builder.Build();
    WriteBenchFile(file, "before");
    return file;
}

// Source 0: the file's bytes in memory; 1: the file on disk in 7168-byte blocks, as loading reads it.
CacheReaderBase* MakeSource(BenchFile& file, int64_t kind)
{
    if (kind == 0)
        return REDER_NEW(MemoryCacheReader, kMemSerialization)(file.bytes);
    return REDER_NEW(FileCacherRead, kMemSerialization)(kMemSerialization, file.path.c_str(), 7168, false);
}

void ReadObjects(benchmark::State& state, BenchFile& bench, bool throughTypeTree)
{
    SerializedFile file(kMemSerialization);
    if (file.OpenForReading(MakeSource(bench, state.range(0)), 0) != kSerializedFileOK)
    {
        state.SkipWithError("the file did not open");
        return;
    }
    bench.objectBytes = 0;
    for (const ObjectEntry& entry : file.GetObjects())
        bench.objectBytes += entry.byteSize;
    BenchItem* item = NewObject<BenchItem>();
    for (auto _ : state)
    {
        for (const ObjectEntry& entry : file.GetObjects())
            ReadStoredObject(file, entry, *item, throughTypeTree);
        benchmark::DoNotOptimize(item->m_Count);
    }
    if (item->m_Count != kObjectCount - 1)
        state.SkipWithError("the last object read back wrong");
    DestroyObject(item);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bench.objectBytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BinaryReadBench(benchmark::State& state)
{
    ReadObjects(state, GetBenchFile(), false);
}

void TypeTreeReadBench(benchmark::State& state)
{
    ReadObjects(state, GetBenchFile(), true);
}

// Objects whose stored type differs from the running class: a converted field, a dropped one.
void TypeTreeReadChangedBench(benchmark::State& state)
{
    ReadObjects(state, GetBeforeFile(), true);
}

// A plain copy of every object's bytes, object by object, from the same memory.
void MemcpyBench(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    SerializedFile file(kMemSerialization);
    file.OpenForReading(REDER_NEW(MemoryCacheReader, kMemSerialization)(bench.bytes), 0);
    uint64_t total = 0;
    for (const ObjectEntry& entry : file.GetObjects())
        total += entry.byteSize;
    uint8_t buffer[4096];
    for (auto _ : state)
    {
        for (const ObjectEntry& entry : file.GetObjects())
        {
            std::memcpy(buffer, bench.bytes.data() + entry.byteStart, entry.byteSize);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}

// The whole file through the persistent manager: opened, every object produced, read, registered
// and awakened. A fresh manager each iteration; destroying the objects is not timed.
void LoadFileCompletelyBench(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    uint64_t fileBytes = bench.bytes.size();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (auto _ : state)
    {
        PathNamePersistentManager* manager = REDER_NEW(PathNamePersistentManager, kMemSerialization)(kMemSerialization);
        SetPersistentManagerInterface(manager);
        if (manager->LoadFileCompletely(bench.path.c_str()))
            state.SkipWithError("the file did not load");
        state.PauseTiming();
        ids.clear();
        for (int i = 0; i < kObjectCount; ++i)
            ids.push_back(manager->PathAndLocalIDToInstanceID(bench.path.c_str(), i + 1));
        BenchItem* last = dynamic_cast<BenchItem*>(ResolveInstanceID(ids.back()));
        if (last == nullptr || last->m_Count != kObjectCount - 1)
            state.SkipWithError("the last object loaded wrong");
        for (InstanceID id : ids)
            DestroyObject(ResolveInstanceID(id));
        SetPersistentManagerInterface(nullptr);
        REDER_DELETE(manager, kMemSerialization);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
}

BENCHMARK(LoadFileCompletelyBench)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryReadBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeTreeReadBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeTreeReadChangedBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyBench)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateFileSystem();
    CreateAsyncReadManager();
    RegisterStoredValueConverters();
    RegisterCoreModuleClasses();
    BenchItem::RegisterClass("Bench");
    BenchItemBefore::RegisterClass("Bench");
    RegisterArrayBenchClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (BenchFile* file : {s_BenchFile, s_BeforeFile})
    {
        if (file == nullptr)
            continue;
        std::remove(file->path.c_str());
        REDER_DELETE(file, kMemSerialization);
    }
    FreeArrayBenchFile();
    CallTypeCleanupCallbacks();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    RunRuntimeStaticCleanUp();
    return 0;
}
