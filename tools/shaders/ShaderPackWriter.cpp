#include "tools/shaders/ShaderPackWriter.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "tools/shaders/ShaderPackDescription.h"

namespace
{
void SetPackedFloat(SerializedShaderFloatValue& target, float value, int32_t property)
{
    target.val = value;
    target.name.index = property;
}

// `property` (-1 none) names the float that supplies the value when the pass is applied.
void SetPackedState(SerializedShaderState& state, const std::string& name, float value, int32_t property = -1)
{
    if (name == "zwrite")
        SetPackedFloat(state.zWrite, value, property);
    else if (name == "ztest")
        SetPackedFloat(state.zTest, value, property);
    else if (name == "cull")
        SetPackedFloat(state.culling, value, property);
    else if (name == "colmask")
        SetPackedFloat(state.rtBlend[0].colMask, value, property);
    else if (name == "srcblend")
    {
        SetPackedFloat(state.rtBlend[0].srcBlend, value, property);
        SetPackedFloat(state.rtBlend[0].srcBlendAlpha, value, property);
    }
    else if (name == "dstblend")
    {
        SetPackedFloat(state.rtBlend[0].destBlend, value, property);
        SetPackedFloat(state.rtBlend[0].destBlendAlpha, value, property);
    }
    else if (name == "offsetfactor")
        SetPackedFloat(state.offsetFactor, value, property);
    else if (name == "offsetunits")
        SetPackedFloat(state.offsetUnits, value, property);
}

dynamic_array<uint8_t> PackedProgramEntry(const ShaderPackVariant& variant, const std::string& code, int32_t type = kPackedShaderProgramType,
                                          const std::vector<uint32_t>& metalChannels = {})
{
    GpuProgramEntryDesc desc;
    desc.programType = type;
    desc.keywords = variant.keywords;
    desc.code = code;
    // Metal programs number their vertex inputs from 13.
    for (uint32_t channel : metalChannels)
        desc.channels.emplace_back(channel, 13 + channel);
    return WriteGpuProgramEntry(desc);
}

SerializedSubProgram PackedSubProgram(const ShaderPackVariant& variant, uint32_t blobIndex, int32_t type = kPackedShaderProgramType)
{
    SerializedSubProgram subProgram;
    subProgram.m_BlobIndex = blobIndex;
    subProgram.m_GpuProgramType = type;
    for (const std::string& keyword : variant.keywords)
        subProgram.m_KeywordSet.Enable(GetOrCreateShaderKeyword(keyword.c_str()));
    return subProgram;
}

void FillPackedPass(SerializedPass& pass, const ShaderPackPass& source, std::vector<dynamic_array<uint8_t>>& entries,
                    std::vector<dynamic_array<uint8_t>>& metalEntries)
{
    pass.m_Type = kSerializedPassNormal;
    pass.m_Name = source.name;
    pass.m_State.m_Name = source.name;
    for (const auto& [name, value] : source.tags)
    {
        pass.m_State.m_Tags.tags[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
        pass.m_Tags.tags[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
    }
    // A pass that names no depth state tests less-or-equal and writes depth, as the shader
    // language's passes do; a stored state of zeros would draw without depth.
    SetPackedState(pass.m_State, "zwrite", 1.0f);
    SetPackedState(pass.m_State, "ztest", 4.0f);
    for (const auto& [name, value] : source.state)
        SetPackedState(pass.m_State, name, value);
    for (const auto& [name, property] : source.stateProperties)
        SetPackedState(pass.m_State, name, 0.0f, GetShaderPropertyID(property.c_str()));
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    for (const ShaderPackVariant& variant : source.variants)
    {
        pass.m_Programs[1].m_SubPrograms.push_back(PackedSubProgram(variant, uint32_t(entries.size())));
        entries.push_back(PackedProgramEntry(variant, variant.source));
        pass.m_Programs[2].m_SubPrograms.push_back(PackedSubProgram(variant, uint32_t(entries.size())));
        entries.push_back(PackedProgramEntry(variant, std::string()));
        if (variant.metalSource.empty())
            continue;
        pass.m_Programs[1].m_SubPrograms.push_back(PackedSubProgram(variant, uint32_t(metalEntries.size()), 23));
        metalEntries.push_back(PackedProgramEntry(variant, MakeMetalProgramBlob(variant.metalVertexEntry, variant.metalSource), 23, variant.metalChannels));
        pass.m_Programs[2].m_SubPrograms.push_back(PackedSubProgram(variant, uint32_t(metalEntries.size()), 24));
        metalEntries.push_back(PackedProgramEntry(variant, MakeMetalProgramBlob(variant.metalFragmentEntry, variant.metalSource), 24));
    }
}

void FillPackedShader(SerializedShader& parsed, const ShaderPackShader& source, std::vector<dynamic_array<uint8_t>>& entries,
                      std::vector<dynamic_array<uint8_t>>& metalEntries)
{
    parsed.m_Name = source.name;
    parsed.m_FallbackName = source.fallback;
    for (const ShaderPackProperty& property : source.properties)
    {
        SerializedProperty& stored = parsed.m_PropInfo.m_Props.emplace_back();
        stored.m_Name = property.name;
        stored.m_Description = property.name;
        stored.m_Type = property.type;
        for (int i = 0; i < 4; ++i)
            stored.m_DefValue[i] = property.values[i];
        stored.m_DefTexture.m_DefaultName = property.defaultTexture;
        stored.m_DefTexture.m_TexDim = property.dimension;
    }
    for (const ShaderPackSubShader& subShader : source.subShaders)
    {
        SerializedSubShader& stored = parsed.m_SubShaders.emplace_back();
        stored.m_LOD = subShader.lod;
        for (const auto& [name, value] : subShader.tags)
            stored.m_Tags.tags[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
        for (const ShaderPackPass& pass : subShader.passes)
            FillPackedPass(stored.m_Passes.emplace_back(), pass, entries, metalEntries);
    }
}
} // namespace

std::string MakeMetalProgramBlob(const std::string& entryName, const std::string& source)
{
    const uint32_t headerSize = 36;
    const uint32_t header[9] = {0xF00DCAFE, headerSize, 2, headerSize + uint32_t(entryName.size()) + 1, 0, 0, 0, 0, 0};
    std::string blob(reinterpret_cast<const char*>(header), sizeof(header));
    blob += entryName;
    blob += '\0';
    blob += source;
    return blob;
}

std::vector<PackedShader> PackShaders(const ShaderPackDescription& description)
{
    std::vector<PackedShader> packed;
    for (const ShaderPackShader& source : description.shaders)
    {
        PackedShader& result = packed.emplace_back();
        result.shader = NewObject<Shader>();
        result.shader->SetName(source.name.c_str());
        result.localID = source.localID;
        std::vector<dynamic_array<uint8_t>> entries, metalEntries;
        FillPackedShader(*result.shader->GetParsedForm(), source, entries, metalEntries);
        result.data.AddPlatform(kPackedShaderPlatform, BuildProgramBlob(entries));
        if (!metalEntries.empty())
            result.data.AddPlatform(kPackedMetalShaderPlatform, BuildProgramBlob(metalEntries));
    }
    return packed;
}

dynamic_array<uint8_t> WritePackedShader(PackedShader& packed)
{
    return WriteShaderWithProgramData(*packed.shader, packed.data, kTransferSerializedFile);
}

dynamic_array<uint8_t> WriteShaderPackFile(std::vector<PackedShader>& shaders, const std::vector<std::pair<Object*, int64_t>>& others,
                                           const std::map<int64_t, int64_t>& scriptOf)
{
    SerializedFileBuilder builder;
    int32_t typeIndex = -1;
    for (PackedShader& packed : shaders)
    {
        if (typeIndex < 0)
        {
            TypeTree tree;
            BuildRunningTypeTree(*packed.shader, tree, kTransferSerializedFile);
            typeIndex = builder.AddType(48, tree);
        }
        dynamic_array<uint8_t> bytes = WritePackedShader(packed);
        builder.AddRawObject(typeIndex, packed.localID, bytes.data(), bytes.size());
    }
    // The loader makes a host's script instance from its type record's script.
    int16_t scriptTypes = 0;
    for (const auto& [object, localID] : others)
    {
        auto script = scriptOf.find(localID);
        if (script == scriptOf.end())
        {
            builder.AddObject(*object, localID);
            continue;
        }
        builder.AddScriptType(0, script->second);
        builder.AddObject(*object, localID, scriptTypes++);
    }
    return builder.Build();
}

void DestroyPackedShaders(std::vector<PackedShader>& shaders)
{
    for (PackedShader& packed : shaders)
        DestroyObject(packed.shader);
    shaders.clear();
}
