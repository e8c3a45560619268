#include "engine/shaders/ScriptMapper.h"
#include <cstring>
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/Shader.h"

REDER_IMPLEMENT_CLASS(ScriptMapper, "ScriptMapper", "", 94, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ScriptMapper)

namespace
{
struct LegacyShaderName
{
    const char* oldName;
    const char* currentName;
};

const LegacyShaderName kLegacyShaderNames[] = {
    {"Diffuse", "Legacy Shaders/Diffuse"},
    {"Bumped Specular", "Legacy Shaders/Bumped Specular"},
    {"Bumped Diffuse", "Legacy Shaders/Bumped Diffuse"},
    {"VertexLit", "Legacy Shaders/VertexLit"},
    {"Parallax Specular", "Legacy Shaders/Parallax Specular"},
    {"Parallax Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"Specular", "Legacy Shaders/Specular"},
    {"Diffuse Detail", "Legacy Shaders/Diffuse Detail"},
    {"Decal", "Legacy Shaders/Decal"},
    {"Reflective/Bumped Diffuse", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/VertexLit", "Legacy Shaders/Reflective/VertexLit"},
    {"Reflective/Parallax Specular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Reflective/Parallax Diffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"Reflective/Specular", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Diffuse", "Legacy Shaders/Reflective/Diffuse"},
    {"Reflective/Bumped VertexLit", "Legacy Shaders/Reflective/Bumped VertexLit"},
    {"Reflective/Bumped Specular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"Reflective/Bumped Unlit", "Legacy Shaders/Reflective/Bumped Unlit"},
    {"Self-Illumin/Bumped Diffuse", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/Parallax Specular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {"Self-Illumin/Parallax Diffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"Self-Illumin/Specular", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Diffuse", "Legacy Shaders/Self-Illumin/Diffuse"},
    {"Self-Illumin/Bumped Specular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"Self-Illumin/VertexLit", "Legacy Shaders/Self-Illumin/VertexLit"},
    {"Transparent/Bumped Diffuse", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Transparent/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Transparent/Parallax Specular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Transparent/Parallax Diffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"Transparent/Specular", "Legacy Shaders/Transparent/Specular"},
    {"Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Transparent/Bumped Specular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"Transparent/Cutout/VertexLit", "Legacy Shaders/Transparent/Cutout/VertexLit"},
    {"Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit"},
    {"Transparent/Cutout/Specular", "Legacy Shaders/Transparent/Cutout/Specular"},
    {"Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse"},
    {"Transparent/Cutout/Bumped Specular", "Legacy Shaders/Transparent/Cutout/Bumped Specular"},
    {"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};

// Hidden and never saved: such a shader only wins a name when nothing else has it.
constexpr uint32_t kHiddenUnsavedShaderFlags = 61;

struct ShaderNameEntry
{
    PPtr<Shader> first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        TransferString(transfer, second, "second");
    }
};

// The registry's stored form: one field holding the map.
struct ShaderNameMap
{
    std::map<InstanceID, core::string>& objectToName;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t count = int32_t(objectToName.size());
        if (!transfer.BeginArray("m_ObjectToName", "map", count))
            return;
        if constexpr (TransferFunction::kIsReading)
        {
            objectToName.clear();
            if (IsStoredCountPlausible(transfer, count, 16, "m_ObjectToName"))
            {
                ShaderNameEntry entry;
                for (int32_t i = 0; i < count; ++i)
                {
                    transfer.Transfer(entry, "data");
                    objectToName.emplace(entry.first.GetInstanceID(), entry.second);   // a repeated shader keeps its first name
                }
            }
        }
        else if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            ShaderNameEntry entry;
            transfer.Transfer(entry, "data");
        }
        else if constexpr (TransferFunction::kIsWriting)
        {
            for (const auto& stored : objectToName)
            {
                ShaderNameEntry entry{PPtr<Shader>::FromInstanceID(stored.first), stored.second};
                transfer.Transfer(entry, "data");
            }
        }
        else
        {
            std::map<InstanceID, core::string> remapped;
            for (const auto& stored : objectToName)
            {
                ShaderNameEntry entry{PPtr<Shader>::FromInstanceID(stored.first), stored.second};
                transfer.Transfer(entry, "data");
                remapped.emplace(entry.first.GetInstanceID(), stored.second);
            }
            objectToName.swap(remapped);
        }
        transfer.EndArray();
    }
};
} // namespace

template<class TransferFunction>
void ScriptMapper::TransferShaders(TransferFunction& transfer)
{
    ShaderNameMap stored{m_ObjectToName};
    transfer.Transfer(stored, "m_Shaders");
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
        RebuildNameIndex();
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    // Builds that preload no shaders leave the registry out of the data.
    if ((transfer.GetFlags() & 0x02000000u) == 0 || m_PreloadShaders)
        TransferShaders(transfer);
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

void ScriptMapper::AddShader(const Shader& shader, const core::string& name)
{
    m_ObjectToName[shader.GetInstanceID()] = name;
    RebuildNameIndex();
}

void ScriptMapper::RebuildNameIndex()
{
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

Shader* ScriptMapper::FindShaderExactly(const core::string& name) const
{
    Shader* found = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Shader* shader = ObjectCast<Shader>(ResolveInstanceID(entry->second));
        if (shader == nullptr)
            continue;
        if (found == nullptr || (shader->GetHideFlags() & kHiddenUnsavedShaderFlags) != kHiddenUnsavedShaderFlags)
            found = shader;
    }
    return found;
}

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    if (Shader* shader = FindShaderExactly(name))
        return shader;
    const char* current = MapLegacyShaderName(name);
    return current != nullptr ? FindShaderExactly(core::string(current)) : nullptr;
}

ScriptMapper* GetScriptMapper()
{
    GameManager* manager = GetGameManagerByIndex(kManagerScriptMapper);
    return manager != nullptr ? ObjectCast<ScriptMapper>(manager) : nullptr;
}

const char* MapLegacyShaderName(const core::string& name)
{
    for (const LegacyShaderName& legacy : kLegacyShaderNames)
    {
        if (name == legacy.oldName)
            return legacy.currentName;
    }
    return nullptr;
}

Shader* FindReferencedShader(const core::string& name, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    Shader* found = nullptr;
    if (baked)
    {
        const char* current = MapLegacyShaderName(name);
        for (const PPtr<Shader>& dependency : dependencies)
        {
            Shader* shader = dependency.Resolve();
            if (shader == nullptr)
                continue;
            shader->EnsureBuilt();
            if (name == shader->GetNameString() || (current != nullptr && std::strcmp(current, shader->GetNameString()) == 0))
                return shader;
        }
        return nullptr;
    }
    if (ScriptMapper* mapper = GetScriptMapper())
        found = mapper->FindShader(name);
    if (found == nullptr)
        return nullptr;
    found->EnsureBuilt();
    PPtr<Shader> reference(found);
    bool listed = false;
    for (const PPtr<Shader>& dependency : dependencies)
        listed = listed || dependency == reference;
    if (!listed)
        dependencies.push_back(reference);
    return found;
}
