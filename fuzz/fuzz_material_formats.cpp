// Material and compute shader assets from outside: an object's stored bytes read and woken as
// after a load. The first byte picks the class (0 Material, 1 ComputeShader), the rest is its
// input; a compute shader then has every stored value written once.
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void RegisterMaterialFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    ComputeShader::RegisterClass("Shaders");
}

void WriteMaterialFormatSeeds()
{
    Material* material = NewObject<Material>();
    material->SetName("Fuzz/Seed");
    material->GetSavedProperties().m_Floats[GetShaderPropertyID("_Gloss")] = 0.5f;
    material->GetSavedProperties().m_Colors[GetShaderPropertyID("_Color")] = Vector4f(1, 0, 0, 1);
    material->GetSavedProperties().m_TexEnvs[GetShaderPropertyID("_MainTex")].m_Scale = Vector2f(2, 2);
    material->EnableKeyword("_FOG");
    material->SetOverrideTag(GetShaderTagID("RenderType"), GetShaderTagID("Opaque"));
    material->SetShaderPassEnabled(GetShaderTagID("ShadowCaster"), false);
    WriteObjectFuzzSeed("material", 0, *material);

    ComputeShader* compute = NewObject<ComputeShader>();
    ComputeShaderVariant& variant = compute->GetVariants().emplace_back();
    variant.targetRenderer = int32_t(GetGfxDevice()->GetRenderer());
    ComputeShaderKernel& kernel = variant.kernels.emplace_back();
    kernel.name.index = GetShaderPropertyID("CSMain");
    for (int i = 0; i < 4; ++i)
        kernel.code.push_back(0x5A);
    kernel.threadGroupSize[0] = 64;
    ComputeShaderResource resource;
    resource.name.index = GetShaderPropertyID("_Data");
    resource.bindPoint = 0;
    kernel.inBuffers.push_back(resource);
    kernel.textures.push_back(resource);
    resource.name.index = GetShaderPropertyID("Globals");
    kernel.cbs.push_back(resource);
    ComputeShaderCB& buffer = variant.constantBuffers.emplace_back();
    buffer.name.index = GetShaderPropertyID("Globals");
    buffer.byteSize = 32;
    ComputeShaderParam& param = buffer.params.emplace_back();
    param.name.index = GetShaderPropertyID("_Size");
    param.offset = 16;
    param.rowCount = 1;
    param.colCount = 4;
    WriteObjectFuzzSeed("compute", 1, *compute);
    DestroyObject(compute);
    DestroyObject(material);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    StartFuzzObjectModel(&RegisterMaterialFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteMaterialFormatSeeds();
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
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Object* object = data[0] == 0 ? static_cast<Object*>(NewObject<Material>()) : static_cast<Object*>(NewObject<ComputeShader>());
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        object->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    object->AwakeAfterLoad(kAwakeAfterLoad);
    if (ComputeShader* compute = dynamic_cast<ComputeShader*>(object))
    {
        const uint8_t zeros[256] = {};
        for (const ComputeShaderVariant& variant : compute->GetVariants())
        {
            for (const ComputeShaderCB& buffer : variant.constantBuffers)
            {
                for (const ComputeShaderParam& param : buffer.params)
                    compute->SetValueParam(param.name.index, int32_t(sizeof(zeros)), zeros, false);
            }
        }
    }
    DestroyAllObjects();
    return 0;
}
