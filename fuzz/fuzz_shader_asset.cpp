// Shader assets from outside: a Shader object's stored bytes (parsed form and compressed program
// data) read and built into its runtime shader, and one GPU program entry of a program blob
// parsed and loaded. The first byte picks the parser, the rest is its input.
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/shaders/GpuProgramLoading.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void RegisterShaderFuzzClasses()
{
    Shader::RegisterClass("Shaders");
}

void WriteShaderAssetSeeds()
{
    GpuProgramEntryDesc desc;
    desc.programType = 4;
    desc.keywords = {"SEED_KEYWORD"};
    desc.code = "#version 300 es\n";
    desc.channels = {{0, 0}, {2, 3}};
    desc.groups.push_back({"", 0, {{"_Color", 0, 1, 4, 0, 0, 0}}, {}});
    desc.groups.push_back({"RederPerMaterial", 32, {{"_Tint", 0, 1, 4, 0, 0, 0}}, {{"S", 0, 2, 16, {{"m", 0, 1, 4, 0, 0, 0}}}}});
    desc.bindings.push_back({"_MainTex", 0, 0, 0, 4});
    desc.bindings.push_back({"RederPerMaterial", 1, 0, 0, 0});
    dynamic_array<uint8_t> entry = WriteGpuProgramEntry(desc);
    std::vector<uint8_t> block{1};
    block.insert(block.end(), entry.begin(), entry.end());
    WriteFuzzSeed("entry", block.data(), block.size());

    Shader* shader = NewObject<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Fuzz/Seed";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 0x6;
    pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardBase");
    for (int stage : {1, 2})
    {
        SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        variant.m_BlobIndex = 0;
        variant.m_GpuProgramType = 4;
        variant.AddVectorParam("_Color", 0, 0, 0, 4);
    }
    StoredShaderProgramData data;
    data.AddPlatform(9, BuildProgramBlob({entry}));
    dynamic_array<uint8_t> bytes = WriteShaderWithProgramData(*shader, data, 0);
    std::vector<uint8_t> stored{0};
    stored.insert(stored.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed("shader", stored.data(), stored.size());
    DestroyObject(shader);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    StartFuzzObjectModel(&RegisterShaderFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteShaderAssetSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    if (data[0] == 1)
    {
        SerializedSubProgram parsed;
        if (ParseGpuProgramBlobEntry(data + 1, data + size, parsed))
        {
            if (ShaderLabSubProgram* loaded = CreateSubProgramFromSerialized(parsed, nullptr, nullptr))
                REDER_DELETE(loaded, kMemShader);
        }
        return 0;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Shader* shader = NewObject<Shader>();
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        shader->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    DestroyAllObjects();
    Shader::ProcessPendingShaderChanges();
    return 0;
}
