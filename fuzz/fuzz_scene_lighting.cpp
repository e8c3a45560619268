// Scene lighting records from outside: a scene's render settings, lightmap settings (with its
// real-time GI mapping) or light probes read from stored bytes, repaired and used as after a
// load: fog and ambient state, lightmap texture IDs, mapping queries, a scene-range removal, and
// probe cell walks. The first byte picks the class (modulo 3: RenderSettings, LightmapSettings,
// LightProbes), the rest is its input.
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void RegisterSceneLightingFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    RenderSettings::RegisterClass("Core");
    LightmapSettings::RegisterClass("Core");
    LightProbes::RegisterClass("Core");
}

void WriteSceneLightingSeeds()
{
    RenderSettings* render = NewObject<RenderSettings>();
    render->m_Fog = true;
    render->m_FogMode = kFogLinear;
    render->m_AmbientMode = kAmbientTrilight;
    WriteObjectFuzzSeed("render-settings", 0, *render);
    LightmapSettings* lightmaps = NewObject<LightmapSettings>();
    dynamic_array<LightmapData> list(2, LightmapData(), kMemTempAlloc);
    lightmaps->AppendLightmaps(1, list);
    EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
    EnlightenSystemInformation system;
    system.rendererSize = 1;
    mapping.m_Systems = {system, system};
    mapping.m_Systems[1].rendererIndex = 1;
    mapping.m_Renderers.resize_initialized(2);
    mapping.m_Renderers[1].systemId = 1;
    mapping.m_SystemAtlases.resize_initialized(1);
    mapping.m_TerrainChunks.push_back({0, 2, 1});
    mapping.m_Probesets.resize_initialized(1);
    WriteObjectFuzzSeed("lightmap-settings", 1, *lightmaps);
    // One cell over four probes, each with baked lighting, and one probe set.
    LightProbes* probes = NewObject<LightProbes>();
    LightProbeTetrahedralization cells;
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        cells.positions.push_back(p);
        cells.hullRays.push_back(p);
    }
    Tetrahedron cell;
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = i;
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    cells.tetrahedra.push_back(cell);
    dynamic_array<ProbeSetIndex> sets(kMemTempAlloc);
    sets.push_back(ProbeSetIndex{Hash128(), 0, 4});
    probes->SetData(cells, sets);
    LightProbes::Coefficients baked(kMemTempAlloc);
    baked.resize_initialized(4);
    probes->SetBakedCoefficients(baked);
    WriteObjectFuzzSeed("light-probes", 2, *probes);
    DestroyObject(probes);
    DestroyObject(lightmaps);
    DestroyObject(render);
}

void UseRenderSettings(RenderSettings& settings)
{
    settings.CheckConsistency();
    settings.UpdateAmbientProbe();
    settings.UpdateIndirectSpecularColor();
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    settings.ApplyFog(builtins, keywords);
    settings.SetupAmbientConstants(builtins);
}

void UseLightmapSettings(LightmapSettings& settings)
{
    settings.AwakeAfterLoad(kAwakeAfterLoad);
    settings.GetLightmapDecodeValues();
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    const int32_t systems = int32_t(mapping.m_Systems.size());
    for (int32_t s = -1; s <= systems; ++s)
    {
        const EnlightenRendererInformation* first = mapping.GetRendererInformation(s);
        mapping.GetSystemRendererSize(s);
        if (first == nullptr)
            continue;
        const InstanceID renderer = first->renderer.GetInstanceID();
        Vector4f st;
        int32_t firstSystem = 0, x = 0, y = 0;
        mapping.FindTerrainChunksByRenderer(renderer, firstSystem, &x, &y);
        mapping.GetTerrainChunkScaleOffset(renderer, mapping.m_Systems[s].inputSystemHash, st);
        mapping.FindTerrainChunksByInputSystemHash(mapping.m_Systems[s].inputSystemHash, x, y);
        mapping.FindSystemAtlasInformation(mapping.m_Systems[s].inputSystemHash);
        mapping.GetRendererInputSystemHash(renderer);
    }
    // The whole content as one scene, then that scene unloaded.
    settings.ResetSceneRanges(3);
    if (mapping.FindSceneRange(3) >= 0)
        mapping.RemoveSceneMapping(size_t(mapping.FindSceneRange(3)));
    settings.RemoveSceneLightmaps(3);
}

void UseLightProbes(LightProbes& probes)
{
    probes.AwakeAfterLoad(kAwakeAfterLoad);
    const LightProbeTetrahedralization& cells = probes.GetTetrahedralization();
    int32_t start = -1;
    for (const Vector3f& p : {Vector3f(0.2f, 0.2f, 0.2f), Vector3f(-5, 3, 1), Vector3f(100, -100, 0)})
        FindTetrahedron(cells, p, start);
    probes.GetProbeSetIndexMap().FindOffset(Hash128());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    BuildBuiltinNameTables();
    StartFuzzObjectModel(&RegisterSceneLightingFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSceneLightingSeeds();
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
    Object* object = data[0] % 3 == 0   ? static_cast<Object*>(NewObject<RenderSettings>())
                     : data[0] % 3 == 1 ? static_cast<Object*>(NewObject<LightmapSettings>())
                                        : static_cast<Object*>(NewObject<LightProbes>());
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        object->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    if (RenderSettings* render = ObjectCast<RenderSettings>(object))
        UseRenderSettings(*render);
    else if (LightmapSettings* lightmaps = ObjectCast<LightmapSettings>(object))
        UseLightmapSettings(*lightmaps);
    else if (LightProbes* probes = ObjectCast<LightProbes>(object))
        UseLightProbes(*probes);
    DestroyAllObjects();
    return 0;
}
