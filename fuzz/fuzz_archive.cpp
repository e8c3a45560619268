// Archives ("RederFS" and the older forms): the header, the block information and node list,
// then the data of every node, read through the block cache.
#include <algorithm>
#include <cstdlib>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "fuzz/FuzzSupport.h"

namespace
{
std::string s_Path;

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) != 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// Archives of our own writer (it compresses with LZ4 or stores): block information before or
// after the data, streamed blocks, several blocks and nodes.
void WriteSeeds()
{
    std::vector<uint8_t> data(6000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t("serialized file bytes and a resource "[i % 37] + i / 997);
    for (int type : {kCompressionNone, kCompressionLz4})
    {
        for (bool afterHeader : {false, true})
        {
            for (bool streamed : {false, true})
            {
                if (streamed && type != kCompressionNone)
                    continue; // the writer streams stored blocks only
                ArchiveStorageWriter writer;
                bool written = writer.Begin(s_Path.c_str(), afterHeader, true) && writer.BeginBlock(streamed, type, 5, 2048) &&
                               writer.AddData(data.data(), data.size()) && writer.AddNode("CAB-seed", kArchiveNodeSerializedFile, 0, 4000) &&
                               writer.AddNode("CAB-seed.resS", 0, 4000, 2000) && writer.Finish(nullptr);
                if (!written)
                    std::abort();
                std::vector<uint8_t> bytes = ReadWholeFile(s_Path);
                std::string name = "archive-" + std::to_string(type) + (afterHeader ? "-info-first" : "-info-last") + (streamed ? "-streamed" : "");
                WriteFuzzSeed(name.c_str(), bytes.data(), bytes.size());
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateFileSystem();
    s_Path = FuzzScratchPath("archive.reder3d");
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile(s_Path, data, size);
    LogCapture quiet;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
    if (reader->OpenArchive(FileEntry(s_Path.c_str()), 0, true, true) == kArchiveReadDone)
    {
        if (reader->IsDirectoryRead() || reader->ReadDirectory())
        {
            std::vector<uint8_t> buffer(64 * 1024);
            for (const ArchiveNode& node : reader->GetNodes())
            {
                // A node's first bytes and its last ones, as the loaders read them.
                const uint64_t length = std::min<uint64_t>(node.size, buffer.size());
                uint64_t got = 0;
                reader->ReadData(node.offset, length, buffer.data(), got);
                if (node.size > length)
                    reader->ReadData(node.offset + node.size - length, length, buffer.data(), got);
                core::string path;
                uint64_t offset = 0;
                uint64_t rangeSize = 0;
                reader->GetNodeFileRange(node, path, offset, rangeSize);
            }
        }
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
