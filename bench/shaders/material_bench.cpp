// Drawing with materials: a frame of 1,500 draws cycling 3 materials, two of them with the same
// keywords and one with another keyword set, each applying its shader's pass through
// Material::ApplyPass (variant choice, value preparation with PrepareShaderValues, render state)
// on the null device. Time per iteration is one frame's draws; "per_draw" is the time of one.
#include <benchmark/benchmark.h>
#include <string>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
constexpr int kMaterialBenchDraws = 1500;

void StartMaterialBench()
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
    Material::RegisterClass("Shaders");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    CallTypeInitializeCallbacks();
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
}

// A pass whose vertex programs read 6 vectors, a material matrix and a built-in matrix, with a
// variant for no keywords and one for "_FOG".
Shader* MakeMaterialBenchShader()
{
    SerializedShader parsed;
    parsed.m_Name = "Bench/Lit";
    for (int i = 0; i < 6; ++i)
    {
        SerializedProperty& property = parsed.m_PropInfo.m_Props.emplace_back();
        property.m_Name = "_Vector" + std::to_string(i);
        property.m_Type = kSerializedPropertyVector;
    }
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        for (bool fog : {false, true})
        {
            SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
            variant.m_GpuProgramType = 5;
            if (fog)
                variant.m_KeywordSet.Enable(GetOrCreateShaderKeyword("_FOG"));
            if (stage != 1)
                continue;
            for (int i = 0; i < 6; ++i)
                variant.AddVectorParam(("_Vector" + std::to_string(i)).c_str(), i * 16, 0, 0, 4);
            variant.AddMatrixParam("_Custom", 96, 0, 0, 4);
            variant.AddMatrixParam("reder_ObjectToWorld", 160, 0, 0, 4);
        }
    }
    Shader* shader = NewObject<Shader>();
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return shader;
}

void BM_MaterialApplyPass(benchmark::State& state)
{
    StartMaterialBench();
    CreateGlobalShaderState();
    Shader* shader = MakeMaterialBenchShader();
    Material* materials[3];
    for (int i = 0; i < 3; ++i)
    {
        materials[i] = Material::CreateMaterial(shader, 0);
        for (int v = 0; v < 6; ++v)
            materials[i]->SetColor(GetShaderPropertyID(("_Vector" + std::to_string(v)).c_str()), Vector4f(float(i), float(v), 0, 1));
    }
    materials[2]->EnableKeyword("_FOG");
    ShaderPassContext& context = *GetGlobalShaderPassContext();
    ShaderLabPass& pass = *shader->GetShaderLabShader()->subShaders[0]->passes[0];
    for (auto _ : state)
    {
        for (int draw = 0; draw < kMaterialBenchDraws; ++draw)
            benchmark::DoNotOptimize(materials[draw % 3]->ApplyPass(pass, context, shader, 0));
    }
    state.counters["per_draw"] = benchmark::Counter(kMaterialBenchDraws, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (Material* material : materials)
        DestroyObject(material);
    DestroyObject(shader);
    DestroyGlobalShaderState();
}
BENCHMARK(BM_MaterialApplyPass)->Unit(benchmark::kMicrosecond);
} // namespace
