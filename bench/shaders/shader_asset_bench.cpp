// Shader assets.
// - Cold load and build of the sample bundle's built-in shaders (tools/shaders/builtin.txt as
//   reder-shader-pack writes them): every shader read from its stored bytes, its program data
//   decompressed and its runtime shader built, per pass over all of them ("ms" per load).
// - ShaderLabProgram::FindSubProgram over 256 variants: a cached keyword set, against the scoring
//   search (FindBestSubProgram) that a set not cached yet runs.
#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderTags.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace
{
// The shader registries, the object model with Shader and the null device, once.
void StartShaderAssetBench()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    Shader::RegisterClass("Shaders");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
}

std::vector<dynamic_array<uint8_t>> StoredBuiltinShaders()
{
    std::ifstream in(REDER_BUILTIN_SHADERS, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ParseShaderPackDescription(text.str(), description, errors);
    std::vector<PackedShader> packed = PackShaders(description);
    std::vector<dynamic_array<uint8_t>> stored;
    for (PackedShader& shader : packed)
        stored.push_back(WritePackedShader(shader));
    DestroyPackedShaders(packed);
    return stored;
}

void BM_LoadBuiltinShaders(benchmark::State& state)
{
    StartShaderAssetBench();
    const std::vector<dynamic_array<uint8_t>> stored = StoredBuiltinShaders();
    for (auto _ : state)
    {
        for (const dynamic_array<uint8_t>& bytes : stored)
        {
            Shader* shader = NewObject<Shader>();
            MemoryCacheReader source(bytes);
            BinaryReadTransfer transfer(0, kMemTempAlloc);
            transfer.GetReader().Init(&source, 0, bytes.size());
            shader->BinaryRead(transfer);
            transfer.GetReader().End();
            shader->AwakeAfterLoad(kAwakeAfterLoad);
            benchmark::DoNotOptimize(shader->GetShaderLabShader());
            DestroyObject(shader);
        }
    }
    state.SetLabel(std::to_string(stored.size()) + " shaders");
}
BENCHMARK(BM_LoadBuiltinShaders)->Unit(benchmark::kMillisecond);

// 256 variants, each of one keyword of eight and one of 32 more (so their sets differ).
ShaderLabProgram* MakeVariantBenchProgram(std::vector<ShaderKeywordSet>& sets)
{
    ShaderLabProgram* program = REDER_NEW(ShaderLabProgram, kMemShader)(256, 1);
    for (int i = 0; i < 256; ++i)
    {
        ShaderKeywordSet keywords;
        keywords.Enable(GetOrCreateShaderKeyword(("BENCH_A" + std::to_string(i % 8)).c_str()));
        keywords.Enable(GetOrCreateShaderKeyword(("BENCH_B" + std::to_string(i / 8)).c_str()));
        sets.push_back(keywords);
        program->AddSubProgram(REDER_NEW(ShaderLabSubProgram, kMemShader)("Bench", 4, dynamic_array<uint8_t>(kMemTempAlloc), nullptr, keywords));
    }
    return program;
}

void BM_FindSubProgram(benchmark::State& state)
{
    StartShaderAssetBench();
    std::vector<ShaderKeywordSet> sets;
    ShaderLabProgram* program = MakeVariantBenchProgram(sets);
    const bool hit = state.range(0) == 1;
    const ShaderKeywordSet requested = sets[200];
    int32_t status = 0;
    program->FindSubProgram(requested, nullptr, status);
    for (auto _ : state)
    {
        if (hit)
            benchmark::DoNotOptimize(program->FindSubProgram(requested, nullptr, status));
        else
            benchmark::DoNotOptimize(program->FindBestSubProgram(requested));
    }
    state.SetLabel(hit ? "cached" : "scored over 256");
    program->Release();
}
BENCHMARK(BM_FindSubProgram)->Arg(1)->Arg(0);
} // namespace
