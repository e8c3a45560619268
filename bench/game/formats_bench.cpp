// The game's data formats: parsing and compact writing of a 1 MB JSON text, inflating a 10 MB ZIP
// member, reading 10,000 entries of the XML record form, and encoding and decoding a 1 MB BSON
// record. Each reports bytes per second.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <zlib.h>
#include "api/core/CoreModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/framework/data/ZipArchive.h"
#include "game/framework/data/ZipArchiveSet.h"

namespace
{
std::string MakeBenchJson(size_t bytes)
{
    std::string text = "{\"levels\":[";
    for (int32_t i = 0; text.size() < bytes; ++i)
        text += (i ? ",{" : "{") + std::string("\"name\":\"level ") + std::to_string(i) + "\",\"score\":" + std::to_string(i * 37) + ",\"time\":" + std::to_string(i * 0.25) + ",\"stars\":[1,2,3],\"done\":true}";
    return text + "]}";
}

void BM_JsonParse(benchmark::State& state)
{
    const std::string text = MakeBenchJson(1 << 20);
    Ref<System::String> managed = Str(text.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonNode::Parse(managed).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonCompactWrite(benchmark::State& state)
{
    const std::string text = MakeBenchJson(1 << 20);
    Ref<JsonNode> node = JsonNode::Parse(Str(text.c_str()));
    int64_t written = 0;
    for (auto _ : state)
    {
        Ref<System::Text::StringBuilder> builder = New<System::Text::StringBuilder>();
        node->WriteToStringBuilder(builder);
        written += builder->get_Length();
    }
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_JsonCompactWrite)->Unit(benchmark::kMillisecond);

void PutBench16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutBench32(std::string& out, uint32_t value)
{
    PutBench16(out, value & 0xFFFF);
    PutBench16(out, value >> 16);
}

// One DEFLATE member named "big" in a ZIP file of our own making.
std::string MakeBenchZip(const std::string& data)
{
    z_stream deflater{};
    deflateInit2(&deflater, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&deflater, data.size()), '\0');
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    deflater.avail_in = static_cast<uInt>(data.size());
    deflater.next_out = reinterpret_cast<Bytef*>(packed.data());
    deflater.avail_out = static_cast<uInt>(packed.size());
    deflate(&deflater, Z_FINISH);
    packed.resize(deflater.total_out);
    deflateEnd(&deflater);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    auto header = [&](uint32_t signature, bool central) {
        std::string h;
        PutBench32(h, signature);
        if (central)
            PutBench16(h, 20);
        PutBench16(h, 20);
        PutBench16(h, 0);
        PutBench16(h, 8);
        PutBench32(h, 0);
        PutBench32(h, crc);
        PutBench32(h, static_cast<uint32_t>(packed.size()));
        PutBench32(h, static_cast<uint32_t>(data.size()));
        PutBench16(h, 3);
        PutBench16(h, 0);
        if (central)
        {
            PutBench16(h, 0);
            PutBench16(h, 0);
            PutBench16(h, 0);
            PutBench32(h, 0);
            PutBench32(h, 0);
        }
        return h + "big";
    };
    std::string zip = header(0x04034B50, false) + packed;
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    const std::string central = header(0x02014B50, true);
    zip += central;
    PutBench32(zip, 0x06054B50);
    PutBench32(zip, 0);
    PutBench16(zip, 1);
    PutBench16(zip, 1);
    PutBench32(zip, static_cast<uint32_t>(central.size()));
    PutBench32(zip, directoryOffset);
    PutBench16(zip, 0);
    return zip;
}

void BM_ZipInflate(benchmark::State& state)
{
    std::string data(10 << 20, '\0');
    uint32_t seed = 1;
    for (char& c : data)
    {
        seed = seed * 1103515245 + 12345;
        c = "abcdefgh"[(seed >> 16) & 7];
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench-zip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    RuntimeAllowFileFolder(folder.string());
    const std::string path = (folder / "big.zip").string();
    const std::string zip = MakeBenchZip(data);
    std::ofstream(path, std::ios::binary).write(zip.data(), static_cast<std::streamsize>(zip.size()));
    Ref<ZipArchive> archive = New<ZipArchive>(Str(path.c_str()));
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(1 << 16);
    for (auto _ : state)
    {
        Ref<System::IO::Stream> stream = (*archive->get_Entries())[0]->Open();
        while (stream->Read(buffer, 0, buffer->get_Length()) > 0)
        {
        }
        stream->Close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ZipInflate)->Unit(benchmark::kMillisecond);

void BM_XmlRecordRead(benchmark::State& state)
{
    std::string xml = "<plist><dict><key>L</key><dict>";
    for (int32_t i = 0; i < 10000; ++i)
        xml += "<key>entry" + std::to_string(i) + "</key><dict><key>E</key><real>1.5</real><key>F</key><real>2</real><key>A</key><real>" + std::to_string(i) + "</real><key>J</key><real>-4.25</real></dict>";
    xml += "</dict><key>M</key><dict><key>A</key><integer>3</integer></dict></dict></plist>";
    Ref<System::String> managed = Str(xml.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlRecordReader::Read(managed).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_XmlRecordRead)->Unit(benchmark::kMillisecond);
// A record of about 1 MB: 10,000 small documents of mixed kinds in an array.
Ref<BsonObject> MakeBenchRecord()
{
    Ref<BsonObject> record = New<BsonObject>();
    Ref<BsonArray> results = New<BsonArray>();
    for (int32_t i = 0; i < 10000; ++i)
    {
        Ref<BsonObject> result = New<BsonObject>();
        result->Add(Str("level"), New<BsonValue>(Str("world-3/level-17")));
        result->Add(Str("score"), New<BsonValue>(i * 31));
        result->Add(Str("time"), New<BsonValue>(i * 0.5f));
        result->Add(Str("stamp"), New<BsonValue>(int64_t{1700000000000} + i));
        result->Add(Str("done"), New<BsonValue>(i % 3 == 0));
        results->Add(result);
    }
    record->Add(Str("results"), results);
    return record;
}

void BM_BsonEncode(benchmark::State& state)
{
    Ref<BsonObject> record = MakeBenchRecord();
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += BsonCodec::Dump(record)->get_Length();
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BsonEncode)->Unit(benchmark::kMillisecond);

void BM_BsonDecode(benchmark::State& state)
{
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(MakeBenchRecord());
    for (auto _ : state)
        benchmark::DoNotOptimize(BsonCodec::Load(bytes).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes->get_Length());
}
BENCHMARK(BM_BsonDecode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
