// Reading one 64 MB array field of each plain element kind through the binary layout, through the
// stored type tree, and through the type tree of a big-endian file, against memcpy of the same
// bytes into an array of the same size.
#include <benchmark/benchmark.h>
#include <cstring>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"

// One array field per element kind; a file fills only the one being measured.
class BenchArrays : public NamedObject
{
    REDER_DECLARE_CLASS(BenchArrays, NamedObject)
    REDER_DECLARE_TRANSFER()

public:
    explicit BenchArrays(MemLabelId label) : NamedObject(label) {}

    dynamic_array<uint8_t> m_Bytes;
    dynamic_array<int32_t> m_Ints;
    dynamic_array<float> m_Floats;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<ColorRGBAf> m_Colors;
};

template<class TransferFunction>
void BenchArrays::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferArray(transfer, m_Bytes, "m_Bytes", 1);
    TransferArray(transfer, m_Ints, "m_Ints", 4);
    TransferArray(transfer, m_Floats, "m_Floats", 4);
    TransferArray(transfer, m_Vertices, "m_Vertices", 12);
    TransferArray(transfer, m_Colors, "m_Colors", 16);
}

REDER_IMPLEMENT_CLASS(BenchArrays, "BenchArrays", "", 30102, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(BenchArrays)

void RegisterArrayBenchClasses()
{
    BenchArrays::RegisterClass("Bench");
}

namespace
{
constexpr size_t kArrayBytes = size_t(64) << 20;

template<class T>
void FillArray(dynamic_array<T>& array)
{
    array.resize_uninitialized(kArrayBytes / sizeof(T));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(array.data());
    for (size_t i = 0; i < array.size() * sizeof(T); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
}

struct ArrayFile
{
    int64_t kind = -1;
    bool bigEndian = false;
    dynamic_array<uint8_t> bytes{kMemSerialization};
};

ArrayFile* s_ArrayFile = nullptr;

// Kinds: 0 UInt8, 1 int, 2 float, 3 Vector3f, 4 ColorRGBA.
const ArrayFile& GetArrayFile(int64_t kind, bool bigEndian)
{
    if (s_ArrayFile == nullptr)
        s_ArrayFile = REDER_NEW(ArrayFile, kMemSerialization)();
    if (s_ArrayFile->kind == kind && s_ArrayFile->bigEndian == bigEndian)
        return *s_ArrayFile;
    BenchArrays* object = NewObject<BenchArrays>();
    switch (kind)
    {
    case 0: FillArray(object->m_Bytes); break;
    case 1: FillArray(object->m_Ints); break;
    case 2: FillArray(object->m_Floats); break;
    case 3: FillArray(object->m_Vertices); break;
    default: FillArray(object->m_Colors); break;
    }
    SerializedFileBuilder builder;
    builder.bigEndian = bigEndian;
    builder.AddObject(*object, 1);
    DestroyObject(object);
    s_ArrayFile->bytes.clear_and_free();
    s_ArrayFile->bytes = builder.Build();
    s_ArrayFile->kind = kind;
    s_ArrayFile->bigEndian = bigEndian;
    return *s_ArrayFile;
}

// Mode 0: binary; 1: type tree; 2: type tree of a big-endian file.
void ArrayReadBench(benchmark::State& state)
{
    const int64_t mode = state.range(1);
    const ArrayFile& bytes = GetArrayFile(state.range(0), mode == 2);
    SerializedFile file(kMemSerialization);
    if (file.OpenForReading(REDER_NEW(MemoryCacheReader, kMemSerialization)(bytes.bytes), 0) != kSerializedFileOK)
    {
        state.SkipWithError("the file did not open");
        return;
    }
    // One read first, so that the array's memory is in place as memcpy's destination is.
    BenchArrays* object = NewObject<BenchArrays>();
    ReadStoredObject(file, file.GetObjects()[0], *object, mode != 0);
    for (auto _ : state)
    {
        ReadStoredObject(file, file.GetObjects()[0], *object, mode != 0);
        benchmark::DoNotOptimize(object->m_Bytes.data());
    }
    DestroyObject(object);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArrayBytes));
}

void ArrayMemcpyBench(benchmark::State& state)
{
    const ArrayFile& bytes = GetArrayFile(state.range(0), false);
    dynamic_array<uint8_t> destination(kMemSerialization);
    destination.resize_uninitialized(kArrayBytes);
    std::memset(destination.data(), 0, kArrayBytes);
    const uint8_t* source = bytes.bytes.data() + bytes.bytes.size() - kArrayBytes;
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source, kArrayBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArrayBytes));
}

void ArrayArguments(benchmark::internal::Benchmark* bench)
{
    for (int kind = 0; kind < 5; ++kind)
        for (int mode = 0; mode < 3; ++mode)
            bench->Args({kind, mode});
}

BENCHMARK(ArrayMemcpyBench)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayReadBench)->Apply(ArrayArguments)->Unit(benchmark::kMillisecond);
} // namespace

void FreeArrayBenchFile()
{
    if (s_ArrayFile != nullptr)
        REDER_DELETE(s_ArrayFile, kMemSerialization);
    s_ArrayFile = nullptr;
}
