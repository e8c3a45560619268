#include "engine/materials/Material.h"
#include <algorithm>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/GrabPasses.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderHash.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/shaders/ShaderValueBinding.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureShaderSource.h"
#include "engine/textures/TextureStreaming.h"
#include <xxhash.h>

namespace
{
void InitializeMaterialClass();
void CleanupMaterialClass();
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Material, "Material", "", 21, kTypeConcrete, InitializeMaterialClass, nullptr, CleanupMaterialClass)

namespace
{
Material* s_DefaultMaterial = nullptr;
Material* s_StencilWriteMaterial = nullptr;
Material* s_EmptySlotMaterial = nullptr;

void InvalidateRemainingMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Material>(), materials, false);
    for (Object* material : materials)
        static_cast<Material*>(material)->InvalidateProperties();
}

void InitializeMaterialClass()
{
    GetPlayerModuleHooks().invalidateRemainingMaterials = &InvalidateRemainingMaterials;
    SetShaderGrabPassFunction(ApplyGrabPass);
    SetShaderMaterialsChangedFunction(Material::OnShaderDestroyed);
    GetGlobalCallbacks().engineGraphicsInitialized.RegisterCallback(CreateEmptySlotMaterial);
}

void CleanupMaterialClass()
{
    GetPlayerModuleHooks().invalidateRemainingMaterials = nullptr;
    SetShaderGrabPassFunction(nullptr);
    SetShaderMaterialsChangedFunction(nullptr);
    GetGlobalCallbacks().engineGraphicsInitialized.UnregisterCallback(CreateEmptySlotMaterial);
    s_DefaultMaterial = nullptr;
    s_StencilWriteMaterial = nullptr;
    s_EmptySlotMaterial = nullptr;
}

// The pass's address, the keywords and the values that the variant chosen for them reads from
// the sheet: equal for materials whose shadows draw alike, whatever their other values.
uint32_t ComputePassVariantHash(ShaderLabPass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet& sheet)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const ShaderLabPass* address = &pass;
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&address), reinterpret_cast<const uint8_t*>(&address) + sizeof(address));
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(keywords.words), reinterpret_cast<const uint8_t*>(keywords.words) + sizeof(keywords.words));
    for (ShaderLabProgram* program : pass.GetState().programs)
    {
        ShaderLabSubProgram* variant = program != nullptr ? program->FindBestSubProgram(keywords) : nullptr;
        if (variant != nullptr)
            PrepareShaderValuesFromSheet(variant->GetParameters(), sheet, bytes);
    }
    return XXH32(bytes.data(), bytes.size(), kShaderHashSeed);
}

bool ShadowCasterParametersRead(const GpuProgramParameters& parameters, int32_t id)
{
    auto named = [id](const auto& list) { return std::any_of(list.begin(), list.end(), [id](const auto& entry) { return entry.name == id; }); };
    if (named(parameters.values) || named(parameters.textures) || named(parameters.buffers) || named(parameters.uavs))
        return true;
    for (const GpuProgramConstantBuffer& buffer : parameters.constantBuffers)
    {
        if (named(buffer.values))
            return true;
        for (const GpuProgramStructParam& structure : buffer.structs)
            if (named(structure.members))
                return true;
    }
    return false;
}

// Whether the pass's programs (any variant) or its render state read the property. The runtime
// shader keeps no list of the names its programs read, so the variants are searched.
bool ShadowCasterPassReads(const ShaderLabPass& pass, int32_t id)
{
    const ShaderLabPassState& state = pass.GetState();
    if (std::find(state.stateProperties.begin(), state.stateProperties.end(), id) != state.stateProperties.end() ||
        std::binary_search(pass.stencilProperties.begin(), pass.stencilProperties.end(), id))
        return true;
    for (const ShaderLabProgram* program : state.programs)
    {
        if (program == nullptr)
            continue;
        for (ShaderLabSubProgram* variant : program->GetSubPrograms())
            if (ShadowCasterParametersRead(variant->GetParameters(), id))
                return true;
    }
    return false;
}

// The device caps bit that says GPU instancing works.
constexpr uint32_t kMaterialShaderCapsInstancing = 1u << 11;

bool IsMaterialInstancingSupported()
{
    return (GetGraphicsCaps().shaderCaps & kMaterialShaderCapsInstancing) != 0;
}

ShaderTexturePropertyName MaterialTextureName(int32_t id)
{
    ShaderTexturePropertyName name;
    name.name = id;
    return name;
}

Material* CreateMaterialThroughFactory(uint32_t hideFlags)
{
    Material* material = NewObject<Material>();
    material->SetHideFlags(hideFlags);
    material->ResetToDefaults();
    material->AwakeAfterLoad(kAwakeAfterCreation);
    return material;
}

Material* FindOrCreateBuiltinMaterial(Material*& cached, const char* shaderName)
{
    if (cached != nullptr)
        return cached;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    if (shader == nullptr)
        return nullptr;
    cached = Material::CreateMaterial(shader, 61);
    return cached;
}
} // namespace

void SetMaterialSheetTexture(ShaderPropertySheet& sheet, int32_t id, const Texture* texture, const Vector2f* scale, const Vector2f* offset)
{
    if (texture == nullptr)
    {
        if (scale != nullptr)
            sheet.SetTextureWithScaleOffset(MaterialTextureName(id), nullptr, *scale, *offset);
        else
            sheet.SetTextureFromObject(MaterialTextureName(id), nullptr);
        return;
    }
    TextureShaderSource source(*texture);
    const ShaderTextureSource* pointer = &source;
    if (scale != nullptr)
        sheet.SetTextureWithScaleOffset(MaterialTextureName(id), pointer, *scale, *offset);
    else
        sheet.SetTextureFromObject(MaterialTextureName(id), pointer);
}

// ---- saved properties ----

bool RederPropertySheet::AddNewShaderProperties(const ShaderPropertySheet& defaults)
{
    bool added = false;
    const int32_t* begin = defaults.GetKindBegin();
    for (int i = begin[kShaderPropFloat]; i < begin[kShaderPropFloat + 1]; ++i)
        added |= m_Floats.emplace(defaults.GetName(i), defaults.GetFloat(i)).second;
    for (int i = begin[kShaderPropVector]; i < begin[kShaderPropVector + 1]; ++i)
    {
        if ((defaults.GetDescriptor(i) & kShaderDescCompanionFlag) == 0)
            added |= m_Colors.emplace(defaults.GetName(i), defaults.GetVector(i)).second;
    }
    for (int i = begin[kShaderPropTexture]; i < begin[kShaderPropTexture + 1]; ++i)
    {
        const int32_t id = defaults.GetName(i);
        if (m_TexEnvs.count(id) != 0)
            continue;
        RederTexEnv entry;
        const ShaderTextureEntry& texture = defaults.GetTextureEntryAtOffset(int(ShaderDescOffset(defaults.GetDescriptor(i))));
        if (texture.scaleOffsetIndex >= 0)
        {
            Vector4f st = defaults.GetVector(begin[kShaderPropVector] + texture.scaleOffsetIndex);
            entry.m_Scale = Vector2f(st.x, st.y);
            entry.m_Offset = Vector2f(st.z, st.w);
        }
        m_TexEnvs.emplace(id, entry);
        added = true;
    }
    return added;
}

void RederPropertySheet::AddNewProperties(const RederPropertySheet& source)
{
    m_TexEnvs.insert(source.m_TexEnvs.begin(), source.m_TexEnvs.end());
    m_Floats.insert(source.m_Floats.begin(), source.m_Floats.end());
    m_Colors.insert(source.m_Colors.begin(), source.m_Colors.end());
}

void RederPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
    {
        if (sheet.FindFloatOffset(entry.first) >= 0)
            sheet.SetFloat(entry.first, entry.second);
    }
    for (const auto& entry : m_Colors)
    {
        if (sheet.FindVectorOffset(entry.first) >= 0)
            sheet.SetVector(entry.first, entry.second);
    }
    for (const auto& entry : m_TexEnvs)
    {
        if (sheet.FindTextureOffset(entry.first) >= 0)
            SetMaterialSheetTexture(sheet, entry.first, entry.second.m_Texture.Resolve(), &entry.second.m_Scale, &entry.second.m_Offset);
    }
}

void RederPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

// ---- shared data ----

SharedMaterialData::SharedMaterialData(MemLabelId label) : m_MemLabel(label), m_Properties(label), m_DisabledPassTags(label)
{
}

SharedMaterialData::SharedMaterialData(MemLabelId label, const SharedMaterialData& source)
    : m_MemLabel(label),
      m_BuiltForShader(source.m_BuiltForShader),
      m_BuiltForShaderID(source.m_BuiltForShaderID),
      m_Properties(label, source.m_Properties),
      m_Keywords(source.m_Keywords),
      m_ShadowCasterHash(source.m_ShadowCasterHash),
      m_StateHash(source.m_StateHash),
      m_IsBuilt(source.m_IsBuilt),
      m_InstancingVariants(source.m_InstancingVariants),
      m_HashesStale(source.m_HashesStale),
      m_OwnerMaterial(source.m_OwnerMaterial),
      m_DisabledPassTags(source.m_DisabledPassTags),
      m_TagOverrides(source.m_TagOverrides)
{
}

void SharedMaterialData::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        REDER_DELETE(this, m_MemLabel);
}

// ---- material ----

Material::Material(MemLabelId label) : NamedObject(label), m_ShaderKeywords(kMemMaterial)
{
}

Material::~Material()
{
    // Renderers with an empty slot must not reach a destroyed stand-in.
    if (s_EmptySlotMaterial == this)
        s_EmptySlotMaterial = nullptr;
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr)
    {
        m_SharedData->m_IsBuilt = false;
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void SharedMaterialData::SetBuiltForShader(Shader* shader)
{
    m_BuiltForShader = shader;
    m_BuiltForShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
}

Shader* SharedMaterialData::GetBuiltForShader() const
{
    if (m_BuiltForShader == nullptr || FindRegisteredObject(m_BuiltForShaderID) != m_BuiltForShader)
        return nullptr;
    return m_BuiltForShader;
}

void Material::CreateSharedDataIfNeeded()
{
    if (m_SharedData == nullptr)
        m_SharedData = REDER_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
}

void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = REDER_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial, *m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

void Material::EnsureBuilt()
{
    CreateSharedDataIfNeeded();
    if (!m_SharedData->m_IsBuilt || m_SharedData->GetBuiltForShader() == nullptr)
        BuildProperties();
}

void Material::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    m_SharedData->m_Keywords.EnableKeywordsFromString(m_ShaderKeywords.c_str());
    m_SharedData->m_Properties.Clear(true);
    m_SharedData->m_IsBuilt = false;
    m_SharedData->m_InstancingVariants = m_EnableInstancingVariants;
    BuildProperties();
}

void Material::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetWithShader(m_Shader.Resolve());
}

void Material::ResetWithShader(Shader* shader)
{
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    m_SharedData->m_Properties.Clear(true);
    m_SharedData->m_IsBuilt = false;
    m_SavedProperties.Clear();
    m_SharedData->SetBuiltForShader(shader);
    if (shader == nullptr && GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    ApplyShaderChange();
}

int64_t Material::GetRuntimeMemorySize() const
{
    int64_t size = Super::GetRuntimeMemorySize();
    if (m_SharedData != nullptr && m_SharedData->m_IsBuilt)
        size += int64_t(m_SharedData->m_Properties.GetFlattenedSize() + sizeof(ShaderPropertySheet));
    return size;
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr ? shader : GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    ApplyShaderChange();
}

void Material::ApplyShaderChange()
{
    m_CustomRenderQueue = -1;
    SetOverrideTag(g_ShaderTagRenderType, 0);
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    m_SharedData->m_Keywords.EnableKeywordsFromString(m_ShaderKeywords.c_str());
    BuildProperties();
}

void Material::OnShaderDestroyed(const Shader* shader)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Material>(), materials, false);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.m_SharedData == nullptr)
            continue;
        material.UnshareMaterialData();
        // Built again on next use, from whatever the shader has become.
        material.m_SharedData->m_IsBuilt = false;
        if (material.m_SharedData->m_BuiltForShader == shader)
            material.m_SharedData->SetBuiltForShader(GetCachedErrorShader());
    }
}

void Material::BuildProperties()
{
    Shader* shader = GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr)
        return;
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    ShaderPropertySheet& sheet = m_SharedData->m_Properties;
    if (runtime->defaultProperties != nullptr)
    {
        sheet.CopyFrom(*runtime->defaultProperties);
        m_SavedProperties.AddNewShaderProperties(*runtime->defaultProperties);
    }
    else
        sheet.Clear(true);
    m_SavedProperties.AssignDefinedPropertiesTo(sheet);
    m_SharedData->SetBuiltForShader(shader);
    m_SharedData->m_IsBuilt = true;
    m_SharedData->m_OwnerMaterial = GetInstanceID();
    UpdateHashes();
    for (const auto& entry : shader->GetNonModifiableTextures())
        SetTexture(GetShaderPropertyID(entry.first.c_str()), dynamic_cast<Texture*>(ResolveInstanceID(entry.second)));
}

void Material::UpdateHashes()
{
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    SharedMaterialData& data = *m_SharedData;
    data.m_HashesStale = false;
    data.m_ShadowCasterHash = 0;
    data.m_StateHash = 0;
    Shader* shader = m_Shader.Resolve();
    if (shader == nullptr || !data.m_IsBuilt || shader->GetShaderLabShader() == nullptr)
        return;
    ShaderLabShader& runtime = *shader->GetShaderLabShader();
    int passIndex = 0;
    if (ShaderLabPass* caster = shader->GetShadowCasterPass(runtime.activeSubShader, passIndex))
    {
        ShaderKeywordSet keywords = data.m_Keywords;
        if (IsMaterialInstancingSupported())
        {
            const bool instancing = data.m_InstancingVariants;
            if (instancing && caster->hasInstancingVariant)
                keywords.Enable(25);
            else if (caster->hasProceduralInstancingVariant)
                keywords.Enable(26);
        }
        data.m_ShadowCasterHash = ComputePassVariantHash(*caster, keywords, data.m_Properties);
    }
    ShaderPassContext* global = GetGlobalShaderPassContext();
    const ShaderPropertySheet* globalSheet = global != nullptr ? &global->properties : nullptr;
    data.m_StateHash = ComputeStateValuesHash(runtime.stateProperties, &data.m_Properties, globalSheet);
    PrepareStateRecords(runtime, int32_t(data.m_StateHash), &data.m_Properties, globalSheet);
}

void Material::OnPropertyChanged(int32_t id)
{
    Shader* shader = m_Shader.Resolve();
    if (shader == nullptr || m_SharedData == nullptr || !m_SharedData->m_IsBuilt)
        return;
    UnshareMaterialData();
    m_SharedData->SetBuiltForShader(shader);
    ShaderLabShader* runtime = shader->GetShaderLabShader();
    if (runtime == nullptr)
        return;
    int passIndex = 0;
    const ShaderLabPass* caster = shader->GetShadowCasterPass(runtime->activeSubShader, passIndex);
    const bool casterReads = caster != nullptr && ShadowCasterPassReads(*caster, id);
    const bool stateReads = std::find(runtime->stateProperties.begin(), runtime->stateProperties.end(), id) != runtime->stateProperties.end();
    if (casterReads || stateReads)
        m_SharedData->m_HashesStale = true;
}

// ---- properties ----

void Material::SetFloat(int32_t id, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetFloat(id, value);
    OnPropertyChanged(id);
}

void Material::SetColor(int32_t id, const Vector4f& value)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = value;
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetVector(id, value);
    OnPropertyChanged(id);
}

void Material::SetColorComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.x)[component] = value;
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetVectorComponent(id, component, value, Vector4f(0, 0, 0, 0));
    OnPropertyChanged(id);
}

void Material::SetTexture(int32_t id, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    EnsureBuilt();
    Shader* shader = m_Shader.Resolve();
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr)
    {
        UnshareMaterialData();
        SetMaterialSheetTexture(m_SharedData->m_Properties, id, texture, nullptr, nullptr);
        OnPropertyChanged(id);
    }
    // A renderer's own copy changed what it samples: streaming looks at its textures again.
    if (m_OwnerRenderer != 0)
        if (TextureStreamingManager* streaming = GetTextureStreamingManager())
            streaming->OnMaterialTextureChanged(m_OwnerRenderer);
}

void Material::SetTextureScaleAndOffset(int32_t id, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetTextureScaleOffset(MaterialTextureName(id), scale, offset);
    OnPropertyChanged(id);
}

void Material::SetTextureScaleAndOffsetComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        Vector2f& pair = component < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetTextureScaleOffsetComponent(MaterialTextureName(id), component, value);
    OnPropertyChanged(id);
}

void Material::SetTextureOffset(int32_t id, const Vector2f& offset)
{
    Vector4f current = GetTextureScaleAndOffset(id);
    SetTextureScaleAndOffset(id, Vector2f(current.x, current.y), offset);
}

void Material::SetTextureScale(int32_t id, const Vector2f& scale)
{
    Vector4f current = GetTextureScaleAndOffset(id);
    SetTextureScaleAndOffset(id, scale, Vector2f(current.z, current.w));
}

void Material::SetVector(int32_t id, const Vector4f& value)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetVector(id, value);
    OnPropertyChanged(id);
}

void Material::SetMatrix(int32_t id, const Matrix4x4f& value)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetMatrix(id, value);
    OnPropertyChanged(id);
}

void Material::SetFloatArray(int32_t id, const float* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetArray(id, kShaderPropFloat, values, uint64_t(std::max(count, 0)));
    OnPropertyChanged(id);
}

void Material::SetVectorArray(int32_t id, const Vector4f* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetArray(id, kShaderPropVector, values, uint64_t(std::max(count, 0)));
    OnPropertyChanged(id);
}

void Material::SetMatrixArray(int32_t id, const Matrix4x4f* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_SharedData->m_Properties.SetArray(id, kShaderPropMatrix, values, uint64_t(std::max(count, 0)));
    OnPropertyChanged(id);
}

bool Material::ShouldReportMissingProperty() const
{
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr && shader->HasOwnRuntimeShader();
}

float Material::GetFloat(int32_t id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->m_Properties;
    int index = sheet.FindProperty(id, kShaderPropFloat);
    if (index >= 0)
        return sheet.GetFloat(index);
    if (ShouldReportMissingProperty())
        ErrorStringObject(FormatString("Material doesn't have a float or range property '%s'", ShaderPropertyName{id}.GetName()).c_str(), GetInstanceID());
    return 0.0f;
}

Vector4f Material::GetColor(int32_t id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->m_Properties;
    int index = sheet.FindVector(id);
    if (index >= 0)
        return sheet.GetVector(index);
    if (ShouldReportMissingProperty())
        ErrorStringObject(FormatString("Material doesn't have a color property '%s'", ShaderPropertyName{id}.GetName()).c_str(), GetInstanceID());
    return Vector4f(0, 0, 0, 0);
}

Texture* Material::GetTexture(int32_t id)
{
    EnsureBuilt();
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return saved->second.m_Texture.Resolve();
    if (ShouldReportMissingProperty())
        ErrorStringObject(FormatString("Material doesn't have a texture property '%s'", ShaderPropertyName{id}.GetName()).c_str(), GetInstanceID());
    return nullptr;
}

Vector4f Material::GetTextureScaleAndOffset(int32_t id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->m_Properties;
    int offset = sheet.FindTextureOffset(id);
    if (offset >= 0)
    {
        if (sheet.GetTextureEntryAtOffset(offset).scaleOffsetIndex < 0)
            return Vector4f(1, 1, 0, 0);
        return sheet.GetTextureCompanion(offset, 0);
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x, saved->second.m_Offset.y);
    if (ShouldReportMissingProperty())
        ErrorStringObject(FormatString("Material doesn't have a texture property '%s'", ShaderPropertyName{id}.GetName()).c_str(), GetInstanceID());
    return Vector4f(1, 1, 0, 0);
}

bool Material::HasProperty(int32_t id)
{
    EnsureBuilt();
    return m_SharedData->m_Properties.HasProperty(id);
}

const ShaderPropertySheet* Material::GetProperties() const
{
    return m_SharedData != nullptr ? &m_SharedData->m_Properties : nullptr;
}

// ---- keywords, queue, tags, passes ----

void Material::SetKeyword(const char* name, bool enabled)
{
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    ShaderKeyword keyword = GetOrCreateShaderKeyword(name);
    if (m_SharedData->m_Keywords.IsEnabled(keyword) == enabled)
        return;
    if (enabled)
        m_SharedData->m_Keywords.Enable(keyword);
    else
        m_SharedData->m_Keywords.Disable(keyword);
    m_ShaderKeywords = m_SharedData->m_Keywords.ToString();
    InvalidateKeywordState();
}

void Material::InvalidateKeywordState()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->m_HashesStale = true;
}

void Material::EnableKeyword(const char* name)
{
    SetKeyword(name, true);
}

void Material::DisableKeyword(const char* name)
{
    SetKeyword(name, false);
}

bool Material::IsKeywordEnabled(const char* name) const
{
    return m_SharedData != nullptr && m_SharedData->m_Keywords.IsEnabled(GetOrCreateShaderKeyword(name));
}

const ShaderKeywordSet& Material::GetKeywordSet() const
{
    static const ShaderKeywordSet s_NoMaterialKeywords;
    return m_SharedData != nullptr ? m_SharedData->m_Keywords : s_NoMaterialKeywords;
}

int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr ? runtime->queue : 2000;
}

void Material::SetOverrideTag(int32_t tag, int32_t value)
{
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    auto& overrides = m_SharedData->m_TagOverrides;
    auto it = std::lower_bound(overrides.begin(), overrides.end(), tag, [](const std::pair<int32_t, int32_t>& entry, int32_t key) { return entry.first < key; });
    const bool found = it != overrides.end() && it->first == tag;
    if (value > 0)
    {
        if (found)
            it->second = value;
        else
            overrides.insert(it, std::make_pair(tag, value));
    }
    else if (found)
        overrides.erase(it);
}

int32_t Material::GetOverrideTag(int32_t tag) const
{
    if (m_SharedData == nullptr)
        return 0;
    for (const auto& entry : m_SharedData->m_TagOverrides)
    {
        if (entry.first == tag)
            return entry.second;
    }
    return 0;
}

void Material::SetShaderPassEnabled(int32_t lightModeTag, bool enabled)
{
    CreateSharedDataIfNeeded();
    UnshareMaterialData();
    auto& disabled = m_SharedData->m_DisabledPassTags;
    auto it = std::find(disabled.begin(), disabled.end(), lightModeTag);
    if (enabled && it != disabled.end())
        disabled.erase(it);
    else if (!enabled && it == disabled.end())
        disabled.push_back(lightModeTag);
}

bool Material::GetShaderPassEnabled(int32_t lightModeTag) const
{
    return m_SharedData == nullptr || !m_SharedData->IsPassTagDisabled(lightModeTag);
}

bool SharedMaterialData::IsPassTagDisabled(int32_t lightModeTag) const
{
    return std::find(m_DisabledPassTags.begin(), m_DisabledPassTags.end(), lightModeTag) != m_DisabledPassTags.end();
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return 0;
    return int(runtime->subShaders[size_t(runtime->activeSubShader)]->passes.size());
}

int32_t Material::SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || subShaderIndex < 0 || size_t(subShaderIndex) >= runtime->subShaders.size())
        return -1;
    ShaderLabSubShader& subShader = *runtime->subShaders[size_t(subShaderIndex)];
    if (passIndex < 0 || size_t(passIndex) >= subShader.passes.size())
        return -1;
    return ApplyPass(*subShader.passes[size_t(passIndex)], context, shader, passIndex, nullptr);
}

int32_t Material::ApplyPass(ShaderLabPass& pass, ShaderPassContext& context, Shader* shader, int, ShaderLabSubProgram* out[6])
{
    EnsureBuilt();
    if (m_SharedData->m_HashesStale)
        UpdateHashes();
    ShaderLabSubProgram* unused[6] = {};
    return ApplyPassWithMaterialKeywords(pass, int32_t(m_SharedData->m_StateHash), m_SharedData->m_Properties, m_SharedData->m_Keywords, context, shader,
                                         out != nullptr ? out : unused);
}

// ---- rendering access ----

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    if (m_SharedData->m_HashesStale)
        UpdateHashes();
    m_SharedData->AddRef();
    return m_SharedData;
}

bool Material::IsSharedMaterialDataReady() const
{
    return m_SharedData != nullptr && m_SharedData->m_IsBuilt && !m_SharedData->m_HashesStale;
}

SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    if (!IsSharedMaterialDataReady())
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

// ---- other ----

uint32_t Material::ComputeCRC()
{
    uint32_t crc = kCrc32Start;
    const InstanceID shaderID = m_Shader.GetInstanceID();
    crc = Crc32Update(crc, &shaderID, sizeof(shaderID));
    const ShaderKeywordSet& keywords = GetKeywordSet();
    crc = Crc32Update(crc, keywords.words, sizeof(keywords.words));
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        const InstanceID texture = entry.second.m_Texture.GetInstanceID();
        crc = Crc32Update(crc, &entry.first, 4);
        crc = Crc32Update(crc, &entry.second.m_Scale, 8);
        crc = Crc32Update(crc, &entry.second.m_Offset, 8);
        crc = Crc32Update(crc, &texture, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        crc = Crc32Update(crc, &entry.first, 4);
        crc = Crc32Update(crc, &entry.second, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        crc = Crc32Update(crc, &entry.first, 4);
        crc = Crc32Update(crc, &entry.second, 16);
    }
    return Crc32Finish(crc);
}

void Material::InvalidateProperties()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->m_Properties.Clear(false);
    m_SharedData->m_IsBuilt = false;
}

void Material::AddMissingSavedProperties()
{
    if (m_SharedData != nullptr && m_SharedData->m_IsBuilt)
        return;
    Shader* shader = GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime != nullptr && runtime->defaultProperties != nullptr)
        m_SavedProperties.AddNewShaderProperties(*runtime->defaultProperties);
}

// ---- creation ----

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateMaterialThroughFactory(hideFlags);
    material->SetName(shader->GetName());
    material->m_Shader = PPtr<Shader>(shader);
    material->UnshareMaterialData();
    material->m_SharedData->SetBuiltForShader(shader);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = CreateMaterialThroughFactory(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddNewProperties(source.m_SavedProperties);
    material->UnshareMaterialData();
    material->m_SharedData->SetBuiltForShader(source.GetShader());
    material->BuildProperties();
    material->CopySettingsFrom(source);
    return material;
}

void Material::CopySettingsFrom(const Material& source)
{
    EnsureBuilt();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
    UnshareMaterialData();
    if (source.m_SharedData == nullptr)
        return;
    m_SharedData->m_Keywords = source.m_SharedData->m_Keywords;
    if (source.m_SharedData != m_SharedData)
    {
        m_SharedData->m_TagOverrides = source.m_SharedData->m_TagOverrides;
        m_SharedData->m_DisabledPassTags = source.m_SharedData->m_DisabledPassTags;
    }
    m_SharedData->m_InstancingVariants = source.m_SharedData->m_InstancingVariants;
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object& renderer, bool silent)
{
    if (material == nullptr)
        material = GetDefaultRendererMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRenderer == renderer.GetInstanceID())
        return material;
    if (!silent && !IsWorldPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. You most "
                          "likely want to use renderer.sharedMaterial instead.",
                          renderer.GetInstanceID());
    material->EnsureBuilt();
    Material* clone = CreateMaterialThroughFactory(0);
    clone->SetName((core::string(material->GetName()) + " (Instance)").c_str());
    clone->m_Shader = material->m_Shader;
    clone->m_OwnerRenderer = renderer.GetInstanceID();
    if (clone->m_SharedData != nullptr)
        clone->m_SharedData->Release();
    clone->m_SharedData = REDER_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial, *material->m_SharedData);
    clone->m_SharedData->m_OwnerMaterial = clone->GetInstanceID();
    clone->CopySettingsFrom(*material);
    clone->m_SavedProperties = material->m_SavedProperties;
    return clone;
}

Material* Material::GetDefaultMaterial()
{
    return FindOrCreateBuiltinMaterial(s_DefaultMaterial, "Standard");
}

Material* Material::GetStencilWriteMaterial()
{
    return FindOrCreateBuiltinMaterial(s_StencilWriteMaterial, "Hidden/Internal-StencilWrite");
}

Material* Material::GetEmptySlotMaterial()
{
    return s_EmptySlotMaterial;
}

namespace
{
RenderPipelineDefaultMaterialFunction s_RenderPipelineDefaultMaterial = nullptr;
} // namespace

void SetRenderPipelineDefaultMaterialFunction(RenderPipelineDefaultMaterialFunction function)
{
    s_RenderPipelineDefaultMaterial = function;
}

Material* Material::GetDefaultRendererMaterial()
{
    if (s_RenderPipelineDefaultMaterial != nullptr)
    {
        if (Material* material = s_RenderPipelineDefaultMaterial())
            return material;
    }
    return GetDefaultMaterial();
}

int32_t ApplyPassForMaterial(const SharedMaterialData& data, ShaderLabPass& pass, ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6])
{
    return pass.Apply(int32_t(data.m_StateHash), data.m_Properties, context, shader, out);
}

void CreateEmptySlotMaterial()
{
    s_EmptySlotMaterial = CreateMaterialThroughFactory(61);
}

Material* GetOrCreateShaderMaterial(InstanceID& cached, const char* shaderName, uint32_t hideFlags)
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(cached)))
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, hideFlags);
    cached = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
