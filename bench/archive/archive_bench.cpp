// Reading every byte of a 64 MB archive of LZ4 blocks through the archive file system, against
// reading the same stored blocks from the file and decoding them with liblz4 directly.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <lz4.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFileSystem.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"

namespace
{
constexpr uint64_t kArchiveDataSize = 64ull << 20;
constexpr uint32_t kBlockSize = 131072;

// One archive on disk for the whole run: data/archive.reder3d, served below root/.
struct BenchArchive
{
    BenchArchive()
    {
        char pattern[] = "/tmp/reder-archive-bench-XXXXXX";
        folder = mkdtemp(pattern);
        root = folder + "/Data";
        path = folder + "/archive.reder3d";

        // Text-like data that LZ4 shrinks about as much as real assets.
        std::vector<uint8_t> data(kArchiveDataSize);
        uint32_t state = 12345;
        static const char kWords[][8] = {"alpha ", "beta ", "gamma ", "delta ", "mesh ", "clip\n", "bone ", "node "};
        for (size_t i = 0; i < data.size();)
        {
            state = state * 1103515245u + 12345u;
            for (const char* c = kWords[(state >> 16) & 7]; *c != 0 && i < data.size(); ++c)
                data[i++] = uint8_t(*c ^ ((state >> 8) & 1));
        }
        ArchiveStorageWriter writer;
        writer.Begin(path.c_str(), false, false);
        writer.BeginBlock(false, kCompressionLz4, 5, kBlockSize);
        writer.AddData(data.data(), data.size());
        writer.AddNode("data", 0, 0, data.size());
        writer.Finish(nullptr);

        ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
        reader->OpenArchive(FileEntry(path.c_str()), 0, true, false);
        dataOffset = GetArchiveDataOffset(reader->GetHeader());
        blocks.assign(reader->GetBlocks().begin(), reader->GetBlocks().end());
        reader->CloseFile();
        reader->Release();

        // Mounted last: from then on the archive's folder belongs to the archive file system.
        fileSystem = new ArchiveFileSystem(kMemFile, root.c_str());
        fileSystem->MountArchive(path.c_str(), nullptr);
        GetFileSystem()->Mount(fileSystem);
    }
    ~BenchArchive()
    {
        GetFileSystem()->Unmount(fileSystem);
        delete fileSystem;
        unlink(path.c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
    std::string root;
    std::string path;
    ArchiveFileSystem* fileSystem;
    uint64_t dataOffset;
    std::vector<ArchiveStorageBlock> blocks;
};

BenchArchive* s_Archive = nullptr;

BenchArchive& Archive()
{
    return *s_Archive;
}

// Through FileAccessor and the archive file system, in pieces of state.range(0) bytes.
void BM_ArchiveFileSystemRead(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    const std::string node = archive.root + "/data";
    std::vector<uint8_t> buffer(size_t(state.range(0)));
    for (auto _ : state)
    {
        FileAccessor file;
        file.Open(node.c_str(), kFileRead, 0);
        uint64_t total = 0;
        uint64_t read = 0;
        while (file.Read(buffer.size(), buffer.data(), read) && read != 0)
            total += read;
        if (total != kArchiveDataSize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArchiveDataSize));
}
BENCHMARK(BM_ArchiveFileSystemRead)->Arg(1 << 20)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same blocks read with pread and decoded with LZ4_decompress_safe, nothing else.
void BM_DirectLz4Decode(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    std::vector<uint8_t> stored(LZ4_compressBound(kBlockSize));
    std::vector<uint8_t> output(kBlockSize);
    for (auto _ : state)
    {
        const int descriptor = open(archive.path.c_str(), O_RDONLY);
        uint64_t position = archive.dataOffset;
        uint64_t total = 0;
        for (const ArchiveStorageBlock& block : archive.blocks)
        {
            if (pread(descriptor, stored.data(), block.compressedSize, off_t(position)) != ssize_t(block.compressedSize))
                state.SkipWithError("short read");
            position += block.compressedSize;
            if (block.flags == kCompressionNone)
                total += block.uncompressedSize;
            else
                total += uint64_t(LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), reinterpret_cast<char*>(output.data()), int(block.compressedSize), int(output.size())));
        }
        close(descriptor);
        if (total != kArchiveDataSize)
            state.SkipWithError("short decode");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kArchiveDataSize));
}
BENCHMARK(BM_DirectLz4Decode)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateFileSystem();
    s_Archive = new BenchArchive();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete s_Archive;
    DestroyFileSystem();
    RunRuntimeStaticCleanUp();
    return 0;
}
