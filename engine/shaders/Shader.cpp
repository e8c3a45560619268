#include "engine/shaders/Shader.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderBlob.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/shaders/ShaderValueBinding.h"

REDER_IMPLEMENT_CLASS(Shader, "Shader", "", 48, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Shader)

namespace
{
// A texture reference of m_NonModifiableTextures; the Texture class lives above this layer.
struct ShaderAssetTextureReference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, id, kReferenceMetaFlags); }
};

struct ShaderAssetTextureEntry
{
    core::string first;
    ShaderAssetTextureReference second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void TransferShaderAssetTextures(TransferFunction& transfer, std::map<core::string, InstanceID>& textures)
{
    int32_t count = int32_t(textures.size());
    if (!transfer.BeginArray("m_NonModifiableTextures", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        textures.clear();
        if (IsStoredCountPlausible(transfer, count, 16, "m_NonModifiableTextures"))
        {
            ShaderAssetTextureEntry entry;
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(entry, "data");
                textures.emplace(entry.first, entry.second.id);   // a repeated name keeps its first entry
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        ShaderAssetTextureEntry entry;
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (auto& stored : textures)
        {
            ShaderAssetTextureEntry entry{stored.first, ShaderAssetTextureReference{stored.second}};
            transfer.Transfer(entry, "data");
            stored.second = entry.second.id;   // the remap writes new IDs back
        }
    }
    transfer.EndArray();
}
} // namespace

namespace
{
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
ShaderLabShader* s_DefaultRuntimeShader = nullptr;
// Defaults of error shaders that went away: other shaders may still point at them, so they are
// freed only with the current default.
dynamic_array<ShaderLabShader*>* s_RetiredDefaultRuntimeShaders = nullptr;
int32_t s_GlobalMaximumLOD = INT32_MAX;
bool s_GlobalMaximumLODSet = false;

dynamic_array<int32_t>& ShaderResetList()
{
    static dynamic_array<int32_t> list(kMemShader);
    return list;
}

dynamic_array<int32_t>& ShaderRevalidateList()
{
    static dynamic_array<int32_t> list(kMemShader);
    return list;
}

// IDs queued before an engine clean-up mean nothing to the next start.
RuntimeInitializeAndCleanup s_PendingShaderChangesCleanUp(nullptr, [](void*) {
    ShaderResetList().clear();
    ShaderRevalidateList().clear();
});

bool IsDefaultRuntimeShader(const ShaderLabShader* runtime)
{
    if (runtime == s_DefaultRuntimeShader)
        return true;
    if (s_RetiredDefaultRuntimeShaders == nullptr)
        return false;
    for (const ShaderLabShader* retired : *s_RetiredDefaultRuntimeShaders)
    {
        if (retired == runtime)
            return true;
    }
    return false;
}

Shader* LoadBuiltinShader(const char* name)
{
    Shader* shader = ObjectCast<Shader>(GetBuiltinResourceTable().GetResource(TypeOf<Shader>(), name));
    if (shader != nullptr)
        shader->EnsureBuilt();
    return shader;
}

const char* const kBuiltinBatchingTextureNames[kBuiltinBatchingTextureCount] = {
    "reder_DynamicLightmap", "reder_DynamicDirectionality", "reder_Lightmap", "reder_LightmapInd",
    "reder_ProbeVolumeSH", "reder_SpecCube0", "reder_SpecCube1"};

int BuiltinBatchingTextureSlot(int32_t name)
{
    for (int slot = 0; slot < kBuiltinBatchingTextureCount; ++slot)
    {
        if (name == GetShaderPropertyID(kBuiltinBatchingTextureNames[slot]))
            return slot;
    }
    return -1;
}
} // namespace

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label), m_RuntimeShader(s_DefaultRuntimeShader), m_ParsedForm(REDER_NEW(SerializedShader, kMemShader)())
{
    if (s_DefaultRuntimeShader == nullptr && !s_GlobalMaximumLODSet)
    {
        s_GlobalMaximumLOD = INT32_MAX;
        s_GlobalMaximumLODSet = true;
    }
    if (mode != kCreateObjectUnregistered)
        SelectSubShaders();
}

Shader::~Shader()
{
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    ReleaseRuntimeShader();
    REDER_DELETE(m_ParsedForm, kMemShader);
}

namespace
{
ShaderMaterialsChangedFunction s_MaterialsChanged = nullptr;
} // namespace

void SetShaderMaterialsChangedFunction(ShaderMaterialsChangedFunction function)
{
    s_MaterialsChanged = function;
}

void Shader::CleanupBeforeDestroy()
{
    // Materials built for the error shader must not be pointed back at it.
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    ReleaseRuntimeShader();
    // Built material data must not keep pointing at this shader.
    if (s_MaterialsChanged != nullptr)
        s_MaterialsChanged(this);
    REDER_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
    NamedObject::CleanupBeforeDestroy();
}

void Shader::AwakeAfterLoad(AwakeMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    if (!m_NeedsParsing && m_RuntimeShader != nullptr)
        return;
    Parse();
    SelectSubShaders();
}

void Shader::EnsureBuilt()
{
    if (m_NeedsParsing)
        AwakeAfterLoad(kAwakeAfterLoad);
}

void Shader::MarkForReparse()
{
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        return;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_NeedsParsing = true;
}

bool Shader::HasOwnRuntimeShader() const
{
    return m_OwnsRuntimeShader && !IsDefaultRuntimeShader(m_RuntimeShader);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : -1;
}

void Shader::ReleaseRuntimeShader()
{
    // The default runtime shader is shared by every shader without one of its own, the error
    // shader that built it included: only ReleaseDefaultRuntimeShader frees it.
    if (m_OwnsRuntimeShader && !IsDefaultRuntimeShader(m_RuntimeShader))
        REDER_DELETE(m_RuntimeShader, kMemShader);
    m_OwnsRuntimeShader = false;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::Parse()
{
    m_NeedsParsing = false;
    ReleaseRuntimeShader();
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        NamedObject::SetName(m_ParsedForm->m_Name.c_str());
    if (m_ParsedForm != nullptr)
        m_RuntimeShader = BuildShaderLabShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    m_OwnsRuntimeShader = m_RuntimeShader != nullptr;
    AnalyzeConstantBuffers();
    ReleaseParsedForm();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        m_RuntimeShader = s_DefaultRuntimeShader;
}

void Shader::SelectSubShaders()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->SelectSubShaders(this);
    FindShadowCasterPass();
}

void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    for (ShaderLabSubShader* subShader : m_RuntimeShader->subShaders)
    {
        for (size_t i = 0; i < subShader->passes.size(); ++i)
        {
            if (subShader->passes[i]->GetTag(g_ShaderTagLightMode) == g_ShaderTagShadowCaster)
            {
                m_ShadowCasterPass = subShader->passes[i];
                m_ShadowCasterPassIndex = int32_t(i);
                return;
            }
        }
    }
}

ShaderLabPass* Shader::GetShadowCasterPass(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || size_t(subShaderIndex) >= m_RuntimeShader->subShaders.size())
        return nullptr;
    const ShaderLabSubShader& subShader = *m_RuntimeShader->subShaders[size_t(subShaderIndex)];
    if (!subShader.castsShadows)
        return nullptr;
    if (subShader.shadowCasterPass >= 0)
    {
        passIndex = subShader.shadowCasterPass;
        return subShader.passes[size_t(subShader.shadowCasterPass)];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::FindSubShaderWithTag(int32_t tag, int32_t value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (size_t i = 0; i < m_RuntimeShader->subShaders.size(); ++i)
    {
        if (m_RuntimeShader->subShaders[i]->GetTag(tag) == value)
            return int(i);
    }
    return -1;
}

bool Shader::AnalyzeConstantBuffers()
{
    if (m_RuntimeShader == nullptr)
        return false;
    const ShaderPropertySheet* properties = m_RuntimeShader->defaultProperties;
    auto isShaderProperty = [&](int32_t name) { return properties != nullptr && properties->HasProperty(name); };
    const int32_t perMaterialName = GetShaderPropertyID("RederPerMaterial");
    const int32_t perDrawName = GetShaderPropertyID("RederPerDraw");
    m_PerMaterialLayout.clear();
    m_MaterialTextureCount = 0;
    m_PerMaterialBufferSize = -1;
    m_BufferCompatible = false;
    bool materialTexturesFull = false;
    for (ShaderLabSubShader* subShader : m_RuntimeShader->subShaders)
    {
        subShader->compatibilityCode = 1;
        int32_t code = 0;
        PerDrawLayoutChecker checker;
        int builtinTextureStage = -1;
        for (ShaderLabPass* pass : subShader->passes)
        {
            for (int stage = 0; stage < 6; ++stage)
            {
                ShaderLabProgram* program = pass->GetState().programs[stage];
                if (program == nullptr)
                    continue;
                for (ShaderLabSubProgram* subProgram : program->GetSubPrograms())
                {
                    subProgram->ResetBatchingInfo();
                    const GpuProgramParameters& parameters = subProgram->GetParameters();
                    for (const GpuProgramTextureParam& texture : parameters.textures)
                    {
                        const int slot = BuiltinBatchingTextureSlot(texture.name);
                        if (slot >= 0)
                        {
                            subProgram->m_BuiltinTextureBindings[slot] = (texture.samplerIndex << 16) | (texture.index & 0xFFFF);
                            ++subProgram->m_BuiltinTextureCount;
                            if (builtinTextureStage == -1)
                                builtinTextureStage = stage;
                            else if (builtinTextureStage != stage)
                                code = 11;
                            continue;
                        }
                        if (!isShaderProperty(texture.name))
                            continue;
                        int materialSlot = 0;
                        while (materialSlot < m_MaterialTextureCount && m_MaterialTextures[materialSlot].name != texture.name)
                            ++materialSlot;
                        if (materialSlot == m_MaterialTextureCount)
                        {
                            if (m_MaterialTextureCount == kMaxShaderMaterialTextures)
                            {
                                // The table has room for 64; further textures are left out, said once.
                                if (!materialTexturesFull)
                                    WarningStringObject(FormatString("Shader '%s' samples more than %d texture properties; the others are not "
                                                                     "entered in its material texture table.",
                                                                     GetName(), kMaxShaderMaterialTextures).c_str(),
                                                        GetInstanceID());
                                materialTexturesFull = true;
                                continue;
                            }
                            m_MaterialTextures[m_MaterialTextureCount++] = ShaderMaterialTexture{texture.name, texture.dimension};
                        }
                        subProgram->AddMaterialTextureBinding({materialSlot, int16_t(texture.index), int16_t(texture.samplerIndex)});
                    }
                    for (const GpuProgramConstantBuffer& buffer : parameters.constantBuffers)
                    {
                        if (buffer.name != perMaterialName)
                        {
                            for (const GpuProgramValueParam& value : buffer.values)
                            {
                                if (isShaderProperty(value.name))
                                {
                                    code = 9;
                                    break;
                                }
                            }
                        }
                        else
                        {
                            if (m_PerMaterialBufferSize == -1)
                                m_PerMaterialBufferSize = buffer.size;
                            else if (m_PerMaterialBufferSize != buffer.size)
                                code = 14;
                            if (subProgram->m_PerMaterialBufferBinding == -1)
                                subProgram->m_PerMaterialBufferBinding = buffer.bindIndex;
                            for (const GpuProgramValueParam& value : buffer.values)
                            {
                                bool known = false;
                                for (const ShaderPerMaterialMember& member : m_PerMaterialLayout)
                                    known = known || member.name == value.name;
                                if (known)
                                    continue;
                                if (value.dataType != 0 && value.dataType != 1 && value.dataType != 5)
                                {
                                    code = 13;
                                    continue;
                                }
                                const int32_t kind = value.isMatrix ? 2 : value.colCount >= 2 ? 1 : 0;
                                const int32_t extent = value.arraySize > 0 ? value.arraySize * value.rowCount * 4 : value.rowCount * value.colCount;
                                m_PerMaterialLayout.push_back({value.name, kind, value.index, extent, value.dataType == 1 || value.dataType == 5});
                            }
                        }
                        if (buffer.name != perDrawName)
                        {
                            for (const GpuProgramValueParam& value : buffer.values)
                            {
                                const char* valueName = ShaderPropertyName{value.name}.GetName();
                                if (IsBuiltinPerDrawName(valueName))
                                {
                                    code = 8;
                                    break;
                                }
                            }
                        }
                        else
                        {
                            checker.SetBufferSize(buffer.size);
                            for (const GpuProgramValueParam& value : buffer.values)
                                checker.AddParameter(PerDrawParameter{value.name, value.index, value.dataType, value.rowCount, value.colCount});
                            if (subProgram->m_PerDrawBufferBinding == -1)
                                subProgram->m_PerDrawBufferBinding = buffer.bindIndex;
                        }
                    }
                    // The object matrices are kept apart from the values; their place must be
                    // in "RederPerDraw" like any other per-draw value.
                    for (int matrix = 0; matrix < 2; ++matrix)
                    {
                        const GpuProgramPerDrawMatrix& record = parameters.perDrawMatrices[matrix];
                        if (record.index == -1)
                            continue;
                        if (record.bufferKey == 0 || int32_t(uint32_t(uint64_t(record.bufferKey))) != perDrawName)
                        {
                            code = 8;
                            continue;
                        }
                        ShaderPropertyName name;
                        name.Init(GetBuiltinPerDrawMatrixName(matrix));
                        checker.AddParameter(PerDrawParameter{name.index, record.index, 0, uint8_t(record.rowCount), uint8_t(record.colCount)});
                    }
                    for (const GpuProgramValueParam& value : parameters.values)
                    {
                        if (isShaderProperty(value.name))
                        {
                            code = 10;
                            break;
                        }
                    }
                }
            }
        }
        if (code == 0)
            code = checker.GetErrorCode();
        if (code != 0)
        {
            if (subShader->compatibilityCode == 1)
                subShader->compatibilityCode = code;
            continue;
        }
        int32_t offsets[kPerDrawGroupCount];
        if (checker.ComputeGroupOffsets(offsets))
        {
            subShader->perDrawLayout.usedGroups = checker.GetUsedGroups();
            subShader->perDrawLayout.bufferSize = checker.GetBufferSize();
            std::copy(offsets, offsets + kPerDrawGroupCount, subShader->perDrawLayout.groupOffsets);
            subShader->compatibilityCode = 0;
            m_BufferCompatible = true;
        }
    }
    std::sort(m_PerMaterialLayout.begin(), m_PerMaterialLayout.end(),
              [](const ShaderPerMaterialMember& a, const ShaderPerMaterialMember& b) { return a.name < b.name; });
    return true;
}

void Shader::QueueReset(const Shader* shader)
{
    ShaderResetList().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueRevalidate(const Shader* shader)
{
    ShaderRevalidateList().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::ProcessPendingShaderChanges()
{
    dynamic_array<int32_t>& resets = ShaderResetList();
    dynamic_array<int32_t>& revalidations = ShaderRevalidateList();
    if (resets.empty() && revalidations.empty())
        return;
    for (int32_t id : revalidations)
    {
        Shader* shader = ObjectCast<Shader>(ResolveInstanceID(id));
        if (shader == nullptr || !shader->HasOwnRuntimeShader())
            continue;
        ShaderLabShader& runtime = *shader->m_RuntimeShader;
        runtime.RemoveUnsupportedSubShaders();
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (runtime.subShaders.empty())
            resets.push_back(id);
    }
    revalidations.clear();
    for (int32_t id : resets)
    {
        Shader* shader = ObjectCast<Shader>(ResolveInstanceID(id));
        if (shader == nullptr || !shader->HasOwnRuntimeShader())
            continue;
        shader->ReleaseRuntimeShader();
        shader->m_RuntimeShader = s_DefaultRuntimeShader;
    }
    resets.clear();
    if (s_MaterialsChanged != nullptr)
        s_MaterialsChanged(nullptr);
}

Shader* GetCachedErrorShader()
{
    return s_ErrorShader;
}

Shader* GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    Shader* shader = LoadBuiltinShader("Internal-ErrorShader.shader");
    if (shader != nullptr)
        SetErrorShader(shader);
    return shader;
}

void SetErrorShader(Shader* shader)
{
    s_ErrorShader = shader;
    if (shader == nullptr || !shader->m_OwnsRuntimeShader || shader->GetShaderLabShader() == s_DefaultRuntimeShader)
        return;
    if (s_DefaultRuntimeShader != nullptr)
    {
        if (s_RetiredDefaultRuntimeShaders == nullptr)
            s_RetiredDefaultRuntimeShaders = REDER_NEW(dynamic_array<ShaderLabShader*>, kMemShader)(kMemShader);
        s_RetiredDefaultRuntimeShaders->push_back(s_DefaultRuntimeShader);
    }
    s_DefaultRuntimeShader = shader->GetShaderLabShader();
}

Shader* GetClearShader()
{
    if (s_ClearShader == nullptr)
        s_ClearShader = LoadBuiltinShader("Internal-Clear.shader");
    return s_ClearShader;
}

int32_t GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void ReleaseDefaultRuntimeShader()
{
    if (s_DefaultRuntimeShader == nullptr && s_RetiredDefaultRuntimeShaders == nullptr)
        return;
    // No shader may keep pointing at them.
    dynamic_array<Object*> shaders(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Shader>(), shaders, false);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader->m_RuntimeShader != nullptr && IsDefaultRuntimeShader(shader->m_RuntimeShader))
        {
            shader->ReleaseRuntimeShader();
            shader->m_RuntimeShader = nullptr;
        }
    }
    if (s_RetiredDefaultRuntimeShaders != nullptr)
    {
        for (ShaderLabShader* retired : *s_RetiredDefaultRuntimeShaders)
            REDER_DELETE(retired, kMemShader);
        REDER_DELETE(s_RetiredDefaultRuntimeShaders, kMemShader);
        s_RetiredDefaultRuntimeShaders = nullptr;
    }
    if (s_DefaultRuntimeShader != nullptr)
        REDER_DELETE(s_DefaultRuntimeShader, kMemShader);
    s_DefaultRuntimeShader = nullptr;
}

void ReleaseBuiltinShaders()
{
    ReleaseDefaultRuntimeShader();
    s_GlobalMaximumLODSet = false;
    s_ClearShader = nullptr;
}

const char* Shader::GetNameString() const
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        return m_ParsedForm->m_Name.c_str();
    return NamedObject::GetName();
}

void Shader::ReleaseParsedForm()
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        NamedObject::SetName(m_ParsedForm->m_Name.c_str());
    REDER_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
    m_ProgramBlob.clear_and_free();
}

bool Shader::GetProgramBlobEntry(uint32_t k, const uint8_t*& data, uint32_t& length) const
{
    return FindProgramBlobEntry(m_ProgramBlob, k, data, length);
}

// The stored per-platform arrays live only inside the transfer: only the active platform's
// block outlives it, decompressed. A write has none to give and stores five empty arrays.
template<class TransferFunction>
void Shader::TransferProgramData(TransferFunction& transfer)
{
    dynamic_array<uint32_t> platforms(kMemTempAlloc), offsets(kMemTempAlloc), compressedLengths(kMemTempAlloc),
        decompressedLengths(kMemTempAlloc);
    dynamic_array<uint8_t> compressedBlob(kMemTempAlloc);
    if constexpr (TransferFunction::kIsWriting)
    {
        if (m_ProgramDataToWrite != nullptr)
        {
            platforms = m_ProgramDataToWrite->platforms;
            offsets = m_ProgramDataToWrite->offsets;
            compressedLengths = m_ProgramDataToWrite->compressedLengths;
            decompressedLengths = m_ProgramDataToWrite->decompressedLengths;
            compressedBlob = m_ProgramDataToWrite->compressedBlob;
        }
    }
    TransferArray(transfer, platforms, "platforms", sizeof(uint32_t));
    TransferArray(transfer, offsets, "offsets", sizeof(uint32_t));
    TransferArray(transfer, compressedLengths, "compressedLengths", sizeof(uint32_t));
    TransferArray(transfer, decompressedLengths, "decompressedLengths", sizeof(uint32_t));
    TransferArray(transfer, compressedBlob, "compressedBlob", 1);
    if (!TransferFunction::kIsReading || platforms.empty())
        return;
    IDecompressor* codec = CreateDecompressor(kCompressionLz4Alternate, kMemTempAlloc);
    if (codec == nullptr)
        return;
    uint32_t index = FindShaderPlatformIndex(platforms);
    if (index < decompressedLengths.size() && index < offsets.size() && index < compressedLengths.size())
        DecompressShaderPlatformBlob(*codec, compressedBlob, m_ProgramBlob, decompressedLengths[index], compressedLengths[index], offsets[index]);
    REDER_DELETE(codec, kMemTempAlloc);
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsWriting)
    {
        if (m_ParsedForm == nullptr)
        {
            ErrorStringObject(FormatString("Trying to clone shader (%s) at runtime.\nAs we unload shader source data after loading it, we "
                                           "cannot create a copy, so error shader will be used instead.",
                                           GetName()).c_str(),
                              GetInstanceID());
            m_ParsedForm = REDER_NEW(SerializedShader, kMemShader)();
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // A shader read again after its build gets a parsed form to fill.
        if (m_ParsedForm == nullptr)
            m_ParsedForm = REDER_NEW(SerializedShader, kMemShader)();
        m_NeedsParsing = true;
    }
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        TransferProgramData(transfer);
    }
    TransferArrayElementByElement(transfer, m_Dependencies, "m_Dependencies", 12);
    TransferShaderAssetTextures(transfer, m_NonModifiableTextures);
    if constexpr (TransferFunction::kIsWriting)
    {
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked", kMetaAlign);
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked", kMetaAlign);
}

namespace
{
void LoadBuiltinShadersAtGraphicsStart()
{
    GetErrorShader();
    GetClearShader();
}
} // namespace

void RegisterShadersModuleStatic()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.engineStartedGraphics.IsRegistered(LoadBuiltinShadersAtGraphicsStart))
        callbacks.engineStartedGraphics.RegisterCallback(LoadBuiltinShadersAtGraphicsStart);
    if (!callbacks.beforeCleanupAllObjects.IsRegistered(ReleaseBuiltinShaders))
        callbacks.beforeCleanupAllObjects.RegisterCallback(ReleaseBuiltinShaders);
    GetPlayerModuleHooks().shaderKeywordOfName = [](const char* name) -> int32_t { return GetOrCreateShaderKeyword(name); };
    GetPlayerModuleHooks().setShaderTimeValues = [] {
        SetShaderTimeValues(-1.0f);
        Shader::ProcessPendingShaderChanges();
    };
}
