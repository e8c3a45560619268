#include "engine/render/targets/CustomRenderTexture.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/Serialize.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/CopyTexture.h"

namespace
{
constexpr int kZonesPerBatch = 16;
constexpr uint32_t kSecondBufferHideFlags = 61;
constexpr int32_t kSecondBufferFlags = kRTMipMap | kRTGenerateMips | kRTSRGB;

Material* ResolveMaterial(InstanceID id)
{
    return ObjectCast<Material>(ResolveInstanceID(id));
}

ShaderPassContext& PassContext()
{
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        return *global;
    static ShaderPassContext s_Context;
    return s_Context;
}

// The manager's blit material, by ID: at shut-down the object clean-up destroys it before the
// manager goes, and the manager must not destroy it again.
InstanceID s_BlitCopyMaterial = 0;

void* CreateBlitCopyMaterial()
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/BlitCopy")) : nullptr;
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, kSecondBufferHideFlags) : nullptr;
    s_BlitCopyMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void DestroyMaterial(void* material)
{
    Object* live = FindRegisteredObject(s_BlitCopyMaterial);
    if (live != nullptr && live == static_cast<Material*>(material))
        DestroyObject(live);
    s_BlitCopyMaterial = 0;
}

void SetMaterialVector(void* material, int32_t name, const Vector4f& value)
{
    static_cast<Material*>(material)->SetVector(name, value);
}

void SetMaterialTexture(void* material, int32_t name, Texture* texture)
{
    static_cast<Material*>(material)->SetTexture(name, texture);
}

void SetMaterialVectorArray(void* material, int32_t name, const Vector4f* values, int count)
{
    static_cast<Material*>(material)->SetVectorArray(name, values, count);
}

void SetMaterialFloatArray(void* material, int32_t name, const float* values, int count)
{
    static_cast<Material*>(material)->SetFloatArray(name, values, count);
}

bool ApplyMaterialPass(void* material, int pass)
{
    return static_cast<Material*>(material)->SetPass(pass, PassContext()) != -1;
}

// Into the active target, with the values the manager set on the material.
void BlitIntoActiveTarget(void* material)
{
    Material& blit = *static_cast<Material*>(material);
    BlitWithShader(PassContext(), nullptr, nullptr, 0, blit, blit.GetName(), -1, 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// Scripts and stored files name materials and textures by reference; the record keeps their IDs.
template<class T, class TransferFunction>
void TransferReference(TransferFunction& transfer, InstanceID& id, const char* name)
{
    PPtr<T> reference = PPtr<T>::FromInstanceID(id);
    transfer.Transfer(reference, name);
    id = reference.GetInstanceID();
}
// One stored update zone.
struct StoredUpdateZone
{
    Vector3f center;
    Vector3f size;
    float rotation = 0.0f;
    int32_t pass = -1;
    bool swapFirst = false;

    static const char* GetTypeString() { return "CustomRenderTextureUpdateZone"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(center, "updateZoneCenter");
        transfer.Transfer(size, "updateZoneSize");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(pass, "passIndex");
        transfer.Transfer(swapFirst, "needSwap");
        transfer.Align();
    }
};

template<class TransferFunction>
void TransferZones(TransferFunction& transfer, std::vector<CustomRenderTextureUpdateZone>& zones, bool& dirty)
{
    dynamic_array<StoredUpdateZone> stored(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
        for (const CustomRenderTextureUpdateZone& zone : zones)
            stored.push_back({zone.center, zone.size, zone.rotation, zone.pass, zone.swapBefore});
    // Stored data from before zones were kept has none: the texture keeps its zones.
    if (!TransferArray(transfer, stored, "m_Zones", 33))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        zones.clear();
        for (const StoredUpdateZone& zone : stored)
        {
            CustomRenderTextureUpdateZone read;
            read.center = zone.center;
            read.size = zone.size;
            read.rotation = zone.rotation;
            read.pass = zone.pass;
            read.swapBefore = zone.swapFirst;
            zones.push_back(read);
        }
        dirty = true;
    }
}
} // namespace

template<class TransferFunction>
void CustomRenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferReference<Material>(transfer, m_UpdateMaterial, "m_UpdateMaterial");
    TransferReference<Material>(transfer, m_InitMaterial, "m_InitMaterial");
    TransferReference<Texture>(transfer, m_InitTexture, "m_InitTexture");
    transfer.Transfer(m_InitSource, "m_InitSource");
    transfer.Transfer(m_InitColor, "m_InitColor");
    transfer.Transfer(m_InitMode, "m_InitMode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_UpdatePeriod, "m_UpdatePeriod");
    transfer.Transfer(m_DefaultPass, "m_DefaultPass");
    transfer.Transfer(m_ZoneSpace, "m_ZoneSpace");
    transfer.Transfer(m_CubemapFaceMask, "m_CubemapFaceMask");
    transfer.Transfer(m_WrapZones, "m_WrapZones");
    transfer.Transfer(m_DoubleBuffer, "m_DoubleBuffer");
    transfer.Align();
    TransferZones(transfer, m_Zones, m_ZonesDirty);
}

REDER_IMPLEMENT_CLASS(CustomRenderTexture, "CustomRenderTexture", "", 122, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(CustomRenderTexture)

CustomRenderTexture* FindCustomRenderTexture(InstanceID id)
{
    return id != 0 ? ObjectCast<CustomRenderTexture>(FindRegisteredObject(id)) : nullptr;
}

void RefreshCustomRenderTexture(CustomRenderTextureData& record)
{
    static_cast<CustomRenderTexture*>(record.texture)->RefreshDependencies();
}

void TickCustomRenderTexture(CustomRenderTextureData& record, float deltaTime)
{
    static_cast<CustomRenderTexture*>(record.texture)->Tick(deltaTime);
}

void InstallCustomRenderTextureUpdates()
{
    CustomRenderTextureServices services = GetCustomRenderTextureServices();
    services.createBlitMaterial = &CreateBlitCopyMaterial;
    services.destroyMaterial = &DestroyMaterial;
    services.setVector = &SetMaterialVector;
    services.setTexture = &SetMaterialTexture;
    services.setVectorArray = &SetMaterialVectorArray;
    services.setFloatArray = &SetMaterialFloatArray;
    services.applyPass = &ApplyMaterialPass;
    services.blit = &BlitIntoActiveTarget;
    services.refresh = &RefreshCustomRenderTexture;
    services.tick = &TickCustomRenderTexture;
    SetCustomRenderTextureServices(services);
}

CustomRenderTexture::CustomRenderTexture(MemLabelId label) : RenderTexture(label)
{
    m_Record.texture = this;
}

CustomRenderTexture::~CustomRenderTexture() = default;

void CustomRenderTexture::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_ZonesDirty = true;
    if (m_Record.instanceID != 0)
        return;
    m_Record.instanceID = GetInstanceID();
    // The manager's frame step reaches the texture through its record.
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
    {
        manager->AddTexture(&m_Record);
        RequestInitialization();
    }
}

void CustomRenderTexture::CleanupBeforeDestroy()
{
    for (InstanceID id : m_Dependencies)
        if (CustomRenderTexture* other = FindCustomRenderTexture(id))
            other->m_Dependents.erase(GetInstanceID());
    for (InstanceID id : m_Dependents)
        if (CustomRenderTexture* other = FindCustomRenderTexture(id))
        {
            other->m_Dependencies.erase(GetInstanceID());
            other->m_Record.dependencies.assign(other->m_Dependencies.begin(), other->m_Dependencies.end());
        }
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager(); manager != nullptr && m_Record.instanceID != 0)
        manager->RemoveTexture(&m_Record);
    m_Record.instanceID = 0;
    ReleaseSecondBuffer();
    Super::CleanupBeforeDestroy();
}

void CustomRenderTexture::Tick(float elapsedSeconds)
{
    m_ElapsedTime += elapsedSeconds;
    RenderTexture& texture = *m_Record.texture;
    if (!texture.IsCreated())
        texture.Create();
    const RenderTextureDesc& desc = texture.GetRenderTextureDesc();
    m_Record.width = desc.width;
    m_Record.height = desc.height;
    m_Record.depth = desc.volumeDepth;
    m_Record.dimension = desc.dimension;
    m_Record.shaderPass = m_DefaultPass;
    m_Record.updateZoneSpace = m_ZoneSpace;
    m_Record.updateZones = m_Zones;
    m_Record.updateMode = m_RefreshMode;
    m_Record.initializationMode = m_InitMode;
    m_Record.initializationSource = m_InitSource;
    m_Record.doubleBuffered = m_DoubleBuffer;
    m_Record.initializationColor = m_InitColor;
    m_Record.updatePeriod = m_UpdatePeriod;
    m_Record.cubemapFaceMask = m_CubemapFaceMask;
    m_Record.updateMaterial = ResolveMaterial(m_UpdateMaterial);
    m_Record.initializationMaterial = ResolveMaterial(m_InitMaterial);
    m_Record.initializationTexture = ObjectCast<Texture>(ResolveInstanceID(m_InitTexture));
    // The arrays follow the zones, and the texture's size and zone space they were made for.
    const int32_t zoneBasis[4] = {desc.width, desc.height, desc.volumeDepth, m_ZoneSpace};
    if (m_ZonesDirty || !std::equal(zoneBasis, zoneBasis + 4, m_ZoneArraysBasis))
    {
        RebuildZoneArrays();
        std::copy(zoneBasis, zoneBasis + 4, m_ZoneArraysBasis);
        m_ZonesDirty = false;
    }
    UpdateSecondBuffer();
    if (HaveMaterialsChanged())
    {
        RefreshDependencies();
        RequestUpdate(1);
    }
}

void CustomRenderTexture::RequestUpdate(int count)
{
    if (m_RefreshMode == 1)
        return;
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->RequestUpdate(&m_Record, count);
}

void CustomRenderTexture::RequestInitialization()
{
    if (m_InitMode == 1)
        return;
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->RequestInitialize(&m_Record);
}

RenderTexture* CustomRenderTexture::GetCurrentBuffer() const
{
    return m_DoubleBuffer ? m_Record.m_SecondBuffer : m_Record.texture;
}

void CustomRenderTexture::CopyFromSecondBuffer()
{
    if (m_DoubleBuffer && m_Record.m_SecondBuffer != nullptr)
        CopyTexture(m_Record.m_SecondBuffer, m_Record.texture);
}

bool CustomRenderTexture::UsesInitializationMaterial() const
{
    return m_InitSource == 1 && ResolveMaterial(m_InitMaterial) != nullptr;
}

std::set<InstanceID> CustomRenderTexture::CollectDependencies() const
{
    std::set<InstanceID> result;
    // Depth-first in ascending ID order; a visited ID is never followed again, so cycles end.
    auto visit = [&](auto&& self, const CustomRenderTexture& texture) -> void {
        for (InstanceID id : texture.m_Dependencies)
        {
            if (id == m_Record.instanceID || !result.insert(id).second)
                continue;
            if (const CustomRenderTexture* next = FindCustomRenderTexture(id))
                self(self, *next);
        }
    };
    visit(visit, *this);
    return result;
}

void CustomRenderTexture::RebuildZoneArrays()
{
    std::vector<Vector4f>().swap(m_Record.m_ZoneCenters);
    std::vector<Vector4f>().swap(m_Record.m_ZoneSizesAndRotations);
    std::vector<float>().swap(m_Record.m_ZonePrimitiveIDs);
    std::vector<CustomRenderTextureZoneRun>().swap(m_Record.m_ZoneBatches);
    if (m_Zones.empty())
    {
        const RenderTextureDesc& desc = m_Record.texture->GetRenderTextureDesc();
        const Vector3f size = m_ZoneSpace == 0 ? Vector3f(1.0f, 1.0f, 1.0f)
                                               : Vector3f(float(desc.width), float(desc.height), float(desc.volumeDepth));
        AddZone(size * 0.5f, size, 0.0f, 0, -1, false);
        return;
    }
    for (size_t i = 0; i < m_Zones.size(); ++i)
    {
        const CustomRenderTextureUpdateZone& zone = m_Zones[i];
        AddZone(zone.center, zone.size, zone.rotation, uint32_t(i), zone.pass, zone.swapBefore);
        if (m_WrapZones)
            AddWrapDuplicates(zone, uint32_t(i));
    }
}

void CustomRenderTexture::AddZone(const Vector3f& center, const Vector3f& size, float rotation, uint32_t primitiveID, int32_t pass,
                                        bool swapFirst)
{
    m_Record.m_ZoneCenters.push_back(Vector4f(center.x, center.y, center.z, 0.0f));
    m_Record.m_ZoneSizesAndRotations.push_back(Vector4f(size.x, size.y, size.z, rotation));
    m_Record.m_ZonePrimitiveIDs.push_back(float(primitiveID));
    const int32_t first = int32_t(m_Record.m_ZoneCenters.size()) - 1;
    auto isDefault = [this](int32_t p) { return p == -1 || p == m_DefaultPass; };
    if (!m_Record.m_ZoneBatches.empty() && !swapFirst)
    {
        CustomRenderTextureZoneRun& last = m_Record.m_ZoneBatches.back();
        const bool samePass = last.pass == pass || (isDefault(last.pass) && isDefault(pass));
        if (last.count < kZonesPerBatch && samePass)
        {
            ++last.count;
            return;
        }
    }
    m_Record.m_ZoneBatches.push_back(CustomRenderTextureZoneRun{first, 1, pass, swapFirst});
}

void CustomRenderTexture::AddWrapDuplicates(const CustomRenderTextureUpdateZone& zone, uint32_t primitiveID)
{
    float x = zone.center.x, y = zone.center.y, sx = zone.size.x, sy = zone.size.y;
    float unitX = 1.0f, unitY = 1.0f;
    if (m_ZoneSpace == 1)
    {
        const RenderTextureDesc& desc = m_Record.texture->GetRenderTextureDesc();
        unitX = float(desc.width);
        unitY = float(desc.height);
        x /= unitX;
        sx /= unitX;
        y /= unitY;
        sy /= unitY;
    }
    const float r = std::sqrt((sx * 0.5f) * (sx * 0.5f) + (sy * 0.5f) * (sy * 0.5f));
    const bool right = x + r > 1.0f, left = x - r < 0.0f, top = y + r > 1.0f, bottom = y - r < 0.0f;
    const struct { bool when; float dx, dy; } shifts[] = {
        {right, -1, 0}, {left, 1, 0}, {top, 0, -1}, {bottom, 0, 1},
        {right && top, -1, -1}, {right && bottom, -1, 1}, {left && top, 1, -1}, {left && bottom, 1, 1},
    };
    for (const auto& shift : shifts)
        if (shift.when)
        {
            const Vector3f center(zone.center.x + shift.dx * unitX, zone.center.y + shift.dy * unitY, zone.center.z);
            AddZone(center, zone.size, zone.rotation, primitiveID, zone.pass, zone.swapBefore);
        }
}

bool CustomRenderTexture::SecondBufferMatches() const
{
    const RenderTexture& texture = *m_Record.texture;
    const RenderTexture& second = *m_Record.m_SecondBuffer;
    const RenderTextureDesc& a = texture.GetRenderTextureDesc();
    const RenderTextureDesc& b = second.GetRenderTextureDesc();
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth &&
           texture.GetResolvedFormat() == second.GetResolvedFormat() && a.dimension == b.dimension &&
           (a.flags & kSecondBufferFlags) == (b.flags & kSecondBufferFlags) && a.depthFormat == b.depthFormat;
}

void CustomRenderTexture::ReleaseSecondBuffer()
{
    if (m_Record.m_SecondBuffer == nullptr)
        return;
    if (m_Record.m_SecondBuffer->IsCreated())
        m_Record.m_SecondBuffer->Release();
    DestroyObject(m_Record.m_SecondBuffer);
    m_Record.m_SecondBuffer = nullptr;
}

void CustomRenderTexture::UpdateSecondBuffer()
{
    if (!m_DoubleBuffer)
    {
        ReleaseSecondBuffer();
        return;
    }
    if (m_Record.m_SecondBuffer != nullptr && SecondBufferMatches())
        return;
    ReleaseSecondBuffer();
    CreateSecondBuffer();
}

void CustomRenderTexture::CreateSecondBuffer()
{
    const RenderTexture& texture = *m_Record.texture;
    const RenderTextureDesc& desc = texture.GetRenderTextureDesc();
    RenderTexture* second = NewObject<RenderTexture>(kMemTexture);
    second->ResetToDefaults();
    second->AwakeAfterLoad(kAwakeAfterCreation);
    second->SetHideFlags(kSecondBufferHideFlags);
    char name[256];
    std::snprintf(name, sizeof(name), "%s_2", texture.GetName());
    second->SetName(name);
    second->SetColorFormat(desc.colorFormat);
    second->SetWidth(desc.width);
    second->SetHeight(desc.height);
    second->SetVolumeDepth(desc.volumeDepth);
    second->SetSRGB((desc.flags & kRTSRGB) != 0);
    second->SetMipMap((desc.flags & kRTMipMap) != 0 && GetGraphicsCaps().hasMipMapsOnRenderTextures);
    second->SetGenerateMips((desc.flags & kRTGenerateMips) != 0);
    second->SetDepthFormat(desc.depthFormat);
    second->SetDimension(desc.dimension);
    second->Create();
    m_Record.m_SecondBuffer = second;
}

bool CustomRenderTexture::HaveMaterialsChanged() const
{
    if (Material* update = ResolveMaterial(m_UpdateMaterial); update != nullptr && update->ComputeCRC() != m_UpdateMaterialHash)
        return true;
    if (m_InitSource != 1)
        return false;
    Material* init = ResolveMaterial(m_InitMaterial);
    return init != nullptr && init->ComputeCRC() != m_InitMaterialHash;
}

void CustomRenderTexture::RefreshDependencies()
{
    Material* update = ResolveMaterial(m_UpdateMaterial);
    Material* init = ResolveMaterial(m_InitMaterial);
    m_UpdateMaterialHash = update != nullptr ? update->ComputeCRC() : 0;
    if (m_InitSource == 1)
        m_InitMaterialHash = init != nullptr ? init->ComputeCRC() : 0;

    for (InstanceID id : m_Dependencies)
        if (CustomRenderTexture* other = FindCustomRenderTexture(id))
            other->m_Dependents.erase(m_Record.instanceID);
    m_Dependencies.clear();

    if (CustomRenderTexture* source = FindCustomRenderTexture(m_InitTexture))
        Link(*source);
    if (update != nullptr)
        LinkMaterialTextures(*update);
    if (init != nullptr)
        LinkMaterialTextures(*init);
    m_Record.dependencies.assign(m_Dependencies.begin(), m_Dependencies.end());
}

void CustomRenderTexture::LinkMaterialTextures(Material& material)
{
    material.BuildProperties();
    for (const auto& entry : material.GetSavedProperties().m_TexEnvs)
        if (CustomRenderTexture* source = FindCustomRenderTexture(entry.second.m_Texture.GetInstanceID()))
            Link(*source);
}

void CustomRenderTexture::Link(CustomRenderTexture& texture)
{
    if (&texture == this)
        return;
    m_Dependencies.insert(texture.m_Record.instanceID);
    texture.m_Dependents.insert(m_Record.instanceID);
}
