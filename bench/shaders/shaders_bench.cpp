// Shader value preparation and the lock-free cache readers.
// - PrepareShaderValues: a program of 20 parameters (8 floats, 8 vectors, 2 matrices, 2 textures)
//   read from a material sheet, the global sheet and the built-in store, per preparation ("ns").
// - GfxDoubleCache::Get with 1 and 8 reader threads over 256 known vertex layouts, against a
//   std::unordered_map behind a std::shared_mutex taken shared for each read.
#include <benchmark/benchmark.h>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/shaders/GfxDoubleCache.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
constexpr int kCachedLayouts = 256;

void BM_PrepareShaderValues20(benchmark::State& state)
{
    GpuProgramParameters parameters;
    ShaderPropertySheet material(kMemShader), global(kMemShader);
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "_Float" + std::to_string(i);
        parameters.AddValueParam(name.c_str(), i * 4, 0, kShaderParamFloat, 1, -1, -1, nullptr);
        (i % 2 == 0 ? material : global).SetFloat(GetShaderPropertyID(name.c_str()), float(i));
    }
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = i < 6 ? "_Vector" + std::to_string(i) : (i == 6 ? "_Time" : "_WorldSpaceCameraPos");
        parameters.AddValueParam(name.c_str(), 32 + i * 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
        if (i < 6)
            material.SetVector(GetShaderPropertyID(name.c_str()), Vector4f(1, 2, 3, 4), kShaderPropFlagColor);
    }
    parameters.AddMatrixParam("reder_MatrixVP", 160, 0, kShaderParamFloat, 4, 4, -1, -1, 0, nullptr);
    parameters.AddMatrixParam("_Custom", 224, 0, kShaderParamFloat, 4, 4, -1, -1, 0, nullptr);
    global.SetMatrix(GetShaderPropertyID("_Custom"), Matrix4x4f());
    parameters.AddTextureParam("_MainTex", 0, 0, false, kTexDim2D, nullptr);
    parameters.AddTextureParam("_BumpMap", 1, 1, false, kTexDim2D, nullptr);
    material.SetTexture(GetShaderPropertyID("_MainTex"), 5, kTexDim2D, 0);
    parameters.Finalize();
    BuiltinShaderParamValues builtins;
    InitBuiltinShaderParamValues(builtins);
    dynamic_array<uint8_t> stream(kMemShader);
    ShaderValuePatchLists patches;
    for (auto _ : state)
    {
        stream.clear();
        PrepareShaderValues(parameters, &material, &global, builtins, stream, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(stream.data());
    }
}
BENCHMARK(BM_PrepareShaderValues20);

VertexChannelsInfo LayoutKey(int value)
{
    VertexChannelsInfo key{};
    key.channels[0] = {0, 0, 0, 3};
    key.channels[2] = {uint8_t(value & 3), uint8_t(value >> 2), 1, 4};
    return key;
}

struct KeyHash
{
    size_t operator()(const VertexChannelsInfo& key) const { return GfxGenericHash<VertexChannelsInfo>()(key); }
};

VertexDeclaration* DeclarationFor(const VertexChannelsInfo& key)
{
    static std::vector<VertexDeclaration> s_Declarations(kCachedLayouts);
    return &s_Declarations[key.channels[2].offset * 4 + key.channels[2].stream];
}

GfxDoubleCache<VertexChannelsInfo, VertexDeclaration*>& SharedDoubleCache()
{
    static GfxDoubleCache<VertexChannelsInfo, VertexDeclaration*>* s_Cache = [] {
        auto* cache = new GfxDoubleCache<VertexChannelsInfo, VertexDeclaration*>();
        for (int i = 0; i < kCachedLayouts; ++i)
            cache->Get(LayoutKey(i), DeclarationFor);
        return cache;
    }();
    return *s_Cache;
}

struct LockedMap
{
    std::shared_mutex mutex;
    std::unordered_map<VertexChannelsInfo, VertexDeclaration*, KeyHash> map;
};

LockedMap& SharedLockedMap()
{
    static LockedMap* s_Map = [] {
        auto* locked = new LockedMap();
        for (int i = 0; i < kCachedLayouts; ++i)
            locked->map.emplace(LayoutKey(i), DeclarationFor(LayoutKey(i)));
        return locked;
    }();
    return *s_Map;
}

std::vector<VertexChannelsInfo> ReaderKeys(int thread)
{
    std::vector<VertexChannelsInfo> keys;
    for (int i = 0; i < kCachedLayouts; ++i)
        keys.push_back(LayoutKey((i * 7 + thread * 13) % kCachedLayouts));
    return keys;
}

void BM_DoubleCacheGet(benchmark::State& state)
{
    GfxDoubleCache<VertexChannelsInfo, VertexDeclaration*>& cache = SharedDoubleCache();
    const std::vector<VertexChannelsInfo> keys = ReaderKeys(state.thread_index());
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache.Get(keys[next], DeclarationFor));
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(BM_DoubleCacheGet)->Threads(1)->Threads(8)->UseRealTime();

void BM_SharedMutexMapGet(benchmark::State& state)
{
    LockedMap& locked = SharedLockedMap();
    const std::vector<VertexChannelsInfo> keys = ReaderKeys(state.thread_index());
    size_t next = 0;
    for (auto _ : state)
    {
        std::shared_lock lock(locked.mutex);
        benchmark::DoNotOptimize(locked.map.find(keys[next])->second);
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(BM_SharedMutexMapGet)->Threads(1)->Threads(8)->UseRealTime();
} // namespace


int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyShaderPropertyNameTable();
    return 0;
}
