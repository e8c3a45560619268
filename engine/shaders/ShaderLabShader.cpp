#include "engine/shaders/ShaderLabShader.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/GpuProgramLoading.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
bool HasShaderTagValue(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID tag, ShaderTagID value)
{
    auto found = tags.find(tag);
    return found != tags.end() && found->second == value;
}

ShaderLabPass* BuildNormalPass(SerializedPass& stored, Shader* shader, ShaderUsedPropertyNames* usedPropertyNames)
{
    SerializedShaderState& state = stored.m_State;
    if (!GetGraphicsCaps().hasDeferredShading && HasShaderTagValue(state.m_Tags.tags, g_ShaderTagLightMode, g_ShaderPassTypeTags[10]))
        return nullptr;
    ShaderLabPass* pass = REDER_NEW(ShaderLabPass, kMemShader)(kShaderLabPassNormal);
    ShaderLabPassState& passState = pass->GetState();
    passState.ConvertFrom(state, pass->stencilProperties);
    pass->tags = state.m_Tags.tags;
    if (state.lighting && pass->tags.find(g_ShaderTagLightMode) == pass->tags.end())
        pass->tags[g_ShaderTagLightMode] = g_ShaderTagVertex;
    pass->hasInstancingVariant = stored.m_HasInstancingVariant;
    pass->hasProceduralInstancingVariant = stored.m_HasProceduralInstancingVariant;
    pass->name = state.m_Name;
    for (int stage = 0; stage < kShaderProgramStageCount; ++stage)
    {
        if ((stored.m_ProgramMask & (1u << stage)) == 0)
            continue;
        dynamic_array<SerializedSubProgram>& variants = stored.m_Programs[stage].m_SubPrograms;
        ShaderLabProgram* program = REDER_NEW(ShaderLabProgram, kMemShader)(variants.size(), stage);
        program->gpuProgramID = state.gpuProgramID;
        for (SerializedSubProgram& variant : variants)
        {
            if (ShaderLabSubProgram* loaded = CreateSubProgramFromSerialized(variant, usedPropertyNames, shader))
                program->AddSubProgram(loaded);
        }
        passState.SetProgram(stage, program);
        program->Release();
    }
    passState.DropFailedVariants();
    return pass;
}

// Adds the passes a use-pass names ("Shader/Pass"); false when it names none.
bool AddUsePasses(ShaderLabSubShader& subShader, const core::string& useName, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    const char* text = useName.c_str();
    const char* slash = std::strrchr(text, '/');
    if (slash == nullptr || slash == text)
        return false;
    core::string shaderName(text, std::min<size_t>(size_t(slash - text), 255));
    core::string passName = ToUpperASCII(core::string(slash + 1));
    Shader* other = FindReferencedShader(shaderName, dependencies, baked);
    ShaderLabShader* runtime = other != nullptr ? other->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return false;
    bool added = false;
    for (ShaderLabPass* pass : runtime->subShaders[0]->passes)
    {
        if (ToUpperASCII(pass->name) != passName)
            continue;
        pass->Retain();
        subShader.AppendPass(pass);
        added = true;
    }
    return added;
}

ShaderLabSubShader* BuildSubShader(SerializedSubShader& stored, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* shader,
                                   ShaderUsedPropertyNames* usedPropertyNames)
{
    ShaderLabSubShader* subShader = REDER_NEW(ShaderLabSubShader, kMemShader)();
    subShader->passes.reserve(stored.m_Passes.size());
    for (SerializedPass& storedPass : stored.m_Passes)
    {
        if (storedPass.m_Type == kSerializedPassNormal)
        {
            if (ShaderLabPass* pass = BuildNormalPass(storedPass, shader, usedPropertyNames))
                subShader->AppendPass(pass);
        }
        else if (storedPass.m_Type == kSerializedPassGrab)
        {
            ShaderLabPass* pass = REDER_NEW(ShaderLabPass, kMemShader)(kShaderLabPassGrab);
            pass->name = storedPass.m_Name;
            pass->tags = storedPass.m_Tags.tags;
            if (!storedPass.m_TextureName.empty())
                pass->grabTexture = GetShaderPropertyID(storedPass.m_TextureName.c_str());
            subShader->AppendPass(pass);
        }
        else if (storedPass.m_Type == kSerializedPassUse)
        {
            if (!AddUsePasses(*subShader, storedPass.m_UseName, dependencies, baked))
            {
                REDER_DELETE(subShader, kMemShader);
                return nullptr;
            }
        }
    }
    subShader->tags = stored.m_Tags.tags;
    subShader->lod = stored.m_LOD;
    subShader->BuildPassIndexByLightMode();
    return subShader;
}

void AddDefaultProperty(ShaderPropertySheet& sheet, const SerializedProperty& property)
{
    ShaderPropertyName id;
    id.Init(property.m_Name.c_str());
    const bool colorFlag = (property.m_Flags & 0x20u) != 0;
    const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2], property.m_DefValue[3]);
    switch (property.m_Type)
    {
    case kSerializedPropertyColor:
        sheet.SetVector(id.index, value, ((property.m_Flags & 0x10u) == 0 || colorFlag) ? uint32_t(kShaderPropFlagColor) : 0u);
        break;
    case kSerializedPropertyVector:
        sheet.SetVector(id.index, value, colorFlag ? uint32_t(kShaderPropFlagColor) : 0u);
        break;
    case kSerializedPropertyFloat:
    case kSerializedPropertyRange:
        sheet.SetFloat(id.index, property.m_DefValue[0], colorFlag ? uint32_t(kShaderPropFlagColor) : 0u);
        break;
    case kSerializedPropertyTexture:
    {
        ShaderTexturePropertyName name;
        name.name = id.index;
        ShaderTexturePropertyDesc desc;
        desc.m_DefaultName = property.m_DefTexture.m_DefaultName.c_str();
        desc.m_TexDim = property.m_DefTexture.m_TexDim;
        sheet.AddTextureProperty(name, &desc);
        break;
    }
    default: break;
    }
}

void AddFallbackSubShaders(ShaderLabShader& runtime, const SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    Shader* fallback = FindReferencedShader(runtime.fallbackName, dependencies, baked);
    if (fallback == nullptr)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", parsed.m_Name.c_str(), runtime.fallbackName.c_str());
        return;
    }
    ShaderLabShader* other = fallback->GetShaderLabShader();
    if (other == nullptr)
    {
        PrintConsole("Shader '%s': failed to set fallback shader '%s'\n", parsed.m_Name.c_str(), runtime.fallbackName.c_str());
        return;
    }
    for (const ShaderLabSubShader* source : other->subShaders)
    {
        ShaderLabSubShader* copy = REDER_NEW(ShaderLabSubShader, kMemShader)();
        for (ShaderLabPass* pass : source->passes)
        {
            pass->Retain();
            copy->passes.push_back(pass);
        }
        copy->passByLightMode = source->passByLightMode;
        copy->tags = source->tags;
        copy->lod = source->lod;
        copy->compatibilityCode = source->compatibilityCode;
        copy->castsShadows = source->castsShadows;
        copy->shadowCasterPass = source->shadowCasterPass;
        copy->fromFallback = true;
        runtime.subShaders.push_back(copy);
    }
}

int32_t ParseSubShaderQueue(const ShaderLabSubShader& subShader, const Shader* shader, int32_t fallback)
{
    auto tag = subShader.tags.find(g_ShaderTagQueue);
    if (tag == subShader.tags.end())
        return fallback;
    core::string text = GetShaderTagName(tag->second);
    int32_t queue = fallback;
    if (!ParseRenderQueue(text, queue))
    {
        ErrorStringObject(FormatString("Shader %s uses undefined Queue: '%s'", shader != nullptr ? shader->GetName() : "Unknown", text.c_str()).c_str(),
                          shader != nullptr ? shader->GetInstanceID() : 0);
        return fallback;
    }
    return queue;
}
} // namespace

bool ParseRenderQueue(const core::string& text, int32_t& queue)
{
    struct QueueName
    {
        const char* name;
        int32_t value;
    };
    static const QueueName kQueueNames[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    const core::string upper = ToUpperASCII(text);
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = std::strlen(entry.name);
        if (std::strncmp(upper.c_str(), entry.name, length) != 0)
            continue;
        const char* rest = upper.c_str() + length;
        if (*rest == '\0')
        {
            queue = entry.value;
            return true;
        }
        char* end = nullptr;
        long offset = std::strtol(rest, &end, 10);
        if (end != rest && offset >= -1000000 && offset <= 1000000)
        {
            queue = entry.value + int32_t(offset);
            return true;
        }
    }
    return false;
}

ShaderLabSubShader::~ShaderLabSubShader()
{
    for (ShaderLabPass* pass : passes)
        pass->Release();
}

void ShaderLabSubShader::AppendPass(ShaderLabPass* pass)
{
    passes.push_back(pass);
}

ShaderTagID ShaderLabSubShader::GetTag(ShaderTagID tag) const
{
    auto found = tags.find(tag);
    return found != tags.end() ? found->second : 0;
}

void ShaderLabSubShader::BuildPassIndexByLightMode()
{
    passByLightMode.clear();
    if (passes.empty())
        return;
    auto valueOf = [](const ShaderLabPass* pass) {
        ShaderTagID value = pass->GetTag(g_ShaderTagLightMode);
        return value != 0 ? value : g_ShaderPassTypeTags[14];
    };
    ShaderTagID largest = 0;
    for (const ShaderLabPass* pass : passes)
        largest = std::max(largest, valueOf(pass));
    if (largest <= 0)
        return;
    passByLightMode.resize_initialized(size_t(largest), int16_t(-1));
    for (size_t i = passes.size(); i-- > 0;)
        passByLightMode[size_t(valueOf(passes[i]) - 1)] = int16_t(i);
}

int16_t ShaderLabSubShader::GetPassIndexByLightMode(int32_t value) const
{
    if (value <= 0 || size_t(value) > passByLightMode.size())
        return -1;
    return passByLightMode[size_t(value - 1)];
}

bool ShaderLabSubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    if (!passes.empty())
    {
        dynamic_array<int32_t> removedTypes(kMemTempAlloc), removedPaths(kMemTempAlloc);
        for (size_t i = 0; i < passes.size();)
        {
            ShaderLabPass* pass = passes[i];
            pass->EvaluateTags();
            if (pass->IsSupported())
            {
                ++i;
                continue;
            }
            const ShaderTagID lightMode = pass->GetTag(g_ShaderTagLightMode);
            // Passes that every path draws with cannot be left out.
            if (lightMode == 0 || lightMode == g_ShaderTagVertex || lightMode == g_ShaderTagVertexLM || lightMode == g_ShaderTagVertexLMRGBM)
                return false;
            removedTypes.push_back(pass->GetPassType());
            if (GetRenderPathOfPassType(pass->GetPassType()) >= 0)
                removedPaths.push_back(GetRenderPathOfPassType(pass->GetPassType()));
            pass->Release();
            passes.erase(passes.begin() + i);
        }
        if (!removedTypes.empty())
        {
            for (size_t i = 0; i < passes.size();)
            {
                const int32_t type = passes[i]->GetPassType();
                const int32_t path = GetRenderPathOfPassType(type);
                const bool sameType = std::find(removedTypes.begin(), removedTypes.end(), type) != removedTypes.end();
                const bool samePath = path >= 0 && std::find(removedPaths.begin(), removedPaths.end(), path) != removedPaths.end();
                if (!sameType && !samePath)
                {
                    ++i;
                    continue;
                }
                passes[i]->Release();
                passes.erase(passes.begin() + i);
            }
            BuildPassIndexByLightMode();
            shadowCasterPass = GetPassIndexByLightMode(g_ShaderTagShadowCaster);
        }
        if (passes.size() > 1 || (passes.size() == 1 && passes[0]->GetKind() != kShaderLabPassGrab))
            return true;
        if (passes.size() == 1)
        {
            passes[0]->Release();
            passes.clear();
        }
    }
    PrintConsole("WARNING: Shader ");
    PrintConsole("Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
}

ShaderLabShader::ShaderLabShader() : usedPropertyNames(REDER_NEW(ShaderUsedPropertyNames, kMemShader)())
{
}

ShaderLabShader::~ShaderLabShader()
{
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    for (ShaderLabSubShader* subShader : removedSubShaders)
        REDER_DELETE(subShader, kMemShader);
    for (ShaderLabSubShader* subShader : subShaders)
        REDER_DELETE(subShader, kMemShader);
    usedPropertyNames->Release();
}

void ShaderLabShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(name.c_str()))
            continue;
        removedSubShaders.push_back(subShaders[i]);
        subShaders.erase(subShaders.begin() + i);
    }
}

ShaderTagID ShaderLabShader::GetTag(ShaderTagID tag, bool activeOnly) const
{
    if (activeOnly)
        return activeSubShader >= 0 && size_t(activeSubShader) < subShaders.size() ? subShaders[size_t(activeSubShader)]->GetTag(tag) : 0;
    for (const ShaderLabSubShader* subShader : subShaders)
    {
        if (ShaderTagID value = subShader->GetTag(tag))
            return value;
    }
    return 0;
}

int32_t ShaderLabShader::GetSubShaderQueue(int index) const
{
    const int32_t own = subShaders[size_t(index)]->queue;
    return own != -1 ? own : queue;
}

void ShaderLabShader::SelectSubShaders(const Shader* shader)
{
    anyLitPath = false;
    for (ShaderLabSubShader* subShader : subShaders)
    {
        subShader->renderPaths = 0;
        subShader->forwardAdd = subShader->forwardBaseOnlyDirectional = subShader->forwardAddShadows = subShader->litPath = false;
        bool alwaysPass = false;
        for (ShaderLabPass* pass : subShader->passes)
        {
            const int32_t type = pass->GetPassType();
            const int32_t path = GetRenderPathOfPassType(type);
            if (path >= 0)
                subShader->renderPaths |= 1 << path;
            alwaysPass = alwaysPass || type == 0;
            if (type == 4 && (pass->flags & 2) != 0)
                subShader->forwardBaseOnlyDirectional = true;
            if (type == 5)
            {
                subShader->forwardAdd = true;
                bool shadows = pass->GetTag(g_ShaderTagShadowSupport) != 0;
                for (ShaderLabProgram* program : pass->GetState().programs)
                    shadows = shadows || (program != nullptr && program->usesShadowKeywords);
                subShader->forwardAddShadows = subShader->forwardAddShadows || shadows;
            }
        }
        subShader->litPath = (subShader->renderPaths & ((1 << 0) | (1 << 2) | (1 << 3))) != 0;
        if (subShader->renderPaths == 0 && alwaysPass)
            subShader->renderPaths = (1 << 0) | (1 << 2);
        subShader->shadowCasterPass = -1;
        for (size_t i = 0; i < subShader->passes.size(); ++i)
        {
            if (subShader->passes[i]->GetTag(g_ShaderTagLightMode) == g_ShaderTagShadowCaster)
            {
                subShader->shadowCasterPass = int32_t(i);
                break;
            }
        }
        if (subShader->GetTag(g_ShaderTagForceNoShadowCasting) == g_ShaderTagTrue)
            subShader->castsShadows = false;
        subShader->queue = ParseSubShaderQueue(*subShader, shader, -1);
        anyLitPath = anyLitPath || subShader->litPath;
    }

    const int32_t lodLimit = maximumLOD != -1 ? maximumLOD : GetGlobalMaximumLOD();
    activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        subShaderPerRenderPath[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            const ShaderLabSubShader& subShader = *subShaders[i];
            // A subshader for a render pipeline needs that pipeline to be the current one; the
            // current one is always the empty text here, so naming any pipeline skips it.
            const bool otherPipeline = subShader.GetTag(g_ShaderTagRenderPipeline) != 0;
            if (subShader.passes.empty() || subShader.lod > lodLimit || otherPipeline)
                continue;
            if (activeSubShader == -1)
                activeSubShader = int32_t(i);
            if ((subShader.renderPaths & (1 << path)) != 0)
            {
                subShaderPerRenderPath[path] = int32_t(i);
                break;
            }
        }
        // A path keeps its own subshader only when no earlier path chose an earlier one.
        if (path == 1 || subShaderPerRenderPath[path] == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
        {
            if (subShaderPerRenderPath[earlier] != -1 && subShaderPerRenderPath[earlier] < subShaderPerRenderPath[path])
            {
                subShaderPerRenderPath[path] = -1;
                break;
            }
        }
    }
    if (activeSubShader == -1)
        activeSubShader = 0;

    queue = 2000;
    ignoreProjector = false;
    disableBatching = 0;
    if (size_t(activeSubShader) < subShaders.size())
    {
        const ShaderLabSubShader& active = *subShaders[size_t(activeSubShader)];
        // Parsed (and an undefined one reported) with the subshader's flags above.
        queue = active.queue != -1 ? active.queue : 2000;
        ignoreProjector = active.GetTag(g_ShaderTagIgnoreProjector) == g_ShaderTagTrue;
        const ShaderTagID batching = active.GetTag(g_ShaderTagDisableBatching);
        disableBatching = batching == 0 ? 0 : batching == g_ShaderTagTrue ? 1 : batching == g_ShaderTagLodFading ? 2 : 0;
    }
}

ShaderLabShader* BuildShaderLabShader(SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* shader)
{
    if (!baked)
        dependencies.clear();
    ShaderLabShader* runtime = REDER_NEW(ShaderLabShader, kMemShader)();
    if (!parsed.m_FallbackName.empty() && parsed.m_FallbackName != parsed.m_Name)
        runtime->fallbackName = parsed.m_FallbackName;
    runtime->name = parsed.m_Name;
    runtime->customEditorName = parsed.m_CustomEditorName;
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
        runtime->dependencies.push_back({dependency.from, dependency.to});

    runtime->defaultProperties = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (const SerializedProperty& property : parsed.m_PropInfo.m_Props)
        AddDefaultProperty(*runtime->defaultProperties, property);

    for (SerializedSubShader& stored : parsed.m_SubShaders)
    {
        if (ShaderLabSubShader* subShader = BuildSubShader(stored, dependencies, baked, shader, runtime->usedPropertyNames))
            runtime->subShaders.push_back(subShader);
    }
    if (!runtime->fallbackName.empty())
        AddFallbackSubShaders(*runtime, parsed, dependencies, baked);
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
    {
        if (FindReferencedShader(dependency.to, dependencies, baked) == nullptr)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", parsed.m_Name.c_str(), dependency.from.c_str(), dependency.to.c_str());
    }
    runtime->RemoveUnsupportedSubShaders();
    for (ShaderLabSubShader* removed : runtime->removedSubShaders)
        REDER_DELETE(removed, kMemShader);
    runtime->removedSubShaders.clear();
    for (ShaderLabSubShader* subShader : runtime->subShaders)
    {
        for (ShaderLabPass* pass : subShader->passes)
        {
            if (pass->GetKind() == kShaderLabPassNormal)
                pass->GetState().CollectStateProperties(*runtime->defaultProperties, runtime->stateProperties);
        }
    }
    if (runtime->subShaders.empty())
    {
        if (!parsed.m_DisableNoSubshadersMessage)
        {
            PrintConsole("ERROR: Shader ");
            PrintConsole("%s shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n",
                         shader != nullptr ? shader->GetName() : parsed.m_Name.c_str());
        }
        REDER_DELETE(runtime, kMemShader);
        return nullptr;
    }
    return runtime;
}
