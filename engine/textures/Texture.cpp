#include "engine/textures/Texture.h"
#include <map>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderTexture.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/AsyncUploadManager.h"

namespace
{
std::map<TextureID, Texture*>* gTextureIDMap = nullptr;
int gAnisotropicMode = 1;
int gGlobalMipSkip = 0;
void (*gTexturesReloadedCallback)() = nullptr;

// One for every streamed read: each completion signals it, each waiter rechecks its own flag.
Semaphore& StreamedDataReadSemaphore()
{
    static Semaphore s_Semaphore;
    return s_Semaphore;
}

// Initialising again keeps the map: the textures in it are still alive.
void InitializeTextureIDMap()
{
    if (gTextureIDMap == nullptr)
        gTextureIDMap = new std::map<TextureID, Texture*>();
    GfxResourceReloadHooks hooks;
    hooks.reloadTextures = [] { ReloadEveryTexture(true, true, true); };
    hooks.releaseRenderTextures = &RenderTexture::ReleaseAll;
    SetGfxResourceReloadHooks(hooks);
}

void CleanupTextureIDMap()
{
    SetGfxResourceReloadHooks(GfxResourceReloadHooks());
    delete gTextureIDMap;
    gTextureIDMap = nullptr;
}

void CollectTextures(dynamic_array<Object*>& textures)
{
    CollectObjectsOfType(TypeOf<Texture>(), textures, false);
}

void NotifyTexturesReloaded()
{
    if (gTexturesReloadedCallback != nullptr)
        gTexturesReloadedCallback();
}

bool IsPowerOfTwoDeviceSize(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}
} // namespace

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Texture, "Texture", "", 27, kTypeAbstract, InitializeTextureIDMap, nullptr, CleanupTextureIDMap)
REDER_IMPLEMENT_TRANSFER(Texture)

Texture::Texture(MemLabelId label) : NamedObject(label)
{
    GfxDevice* device = GetRealGfxDevice();
    m_TexID = device != nullptr ? device->CreateTextureID() : AllocateTextureIDFromPool();
}

Texture::~Texture() = default;

void Texture::CleanupBeforeDestroy()
{
    EraseFromTextureMap(m_TexID);
    if (m_TexID != 0)
    {
        // A freed ID may be handed to the next texture: global properties must not draw it.
        if (ShaderPassContext* context = GetGlobalShaderPassContext())
            context->properties.ClearTextureID(int32_t(m_TexID));
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_TexID);
        else
            ReleaseTextureIDToPool(m_TexID);
    }
    m_TexID = 0;
    Super::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    const bool changed = std::strcmp(name, GetName()) != 0;
    Super::SetName(name);
    if (changed && m_TexID != 0)
        if (GfxDevice* device = GetGfxDevice())
            device->SetTextureName(m_TexID, name);
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySamplerSettings()
{
    const bool npot = !IsPowerOfTwoDeviceSize(GetDeviceWidth()) || !IsPowerOfTwoDeviceSize(GetDeviceHeight());
    m_TextureSettings.ApplyOnMainDevice(m_TexID, GetDimension(), HasMipLevels(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), npot);
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisotropy(int aniso)
{
    if (m_TextureSettings.m_Aniso == aniso)
        return;
    m_TextureSettings.m_Aniso = aniso;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    GLTextureSettings& s = m_TextureSettings;
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySamplerSettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySamplerSettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySamplerSettings();
}

void Texture::ReleaseReference()
{
    if (--m_ReferenceCount <= 0)
        DestroyObject(this);
}

void Texture::InsertIntoTextureMap(TextureID id)
{
    if (gTextureIDMap != nullptr && id != 0)
        (*gTextureIDMap)[id] = this;
}

void Texture::EraseFromTextureMap(TextureID id)
{
    if (gTextureIDMap != nullptr)
        gTextureIDMap->erase(id);
}

Texture* LookupTextureByID(TextureID id)
{
    if (gTextureIDMap == nullptr)
        return nullptr;
    auto found = gTextureIDMap->find(id);
    return found != gTextureIDMap->end() ? found->second : nullptr;
}

bool Texture::CopyToImage(ImageReference&, CopyMode) const
{
    return false;
}

bool Texture::BeginStreamedDataRead(int firstMip, uint32_t)
{
    if (m_StreamData.path.empty())
        return false;
    if (m_StreamFence.request != nullptr && !IsStreamedDataReadDone())
        return false;
    m_StreamedDataRead.store(0, std::memory_order_relaxed);
    m_StreamFence = QueueAsyncTextureLoad(*this, firstMip, true);
    return m_StreamFence.request != nullptr;
}

bool Texture::IsStreamedDataReadDone() const
{
    return m_StreamFence.request == nullptr || GetAsyncUploadManager().IsUploadComplete(m_StreamFence);
}

bool Texture::UploadFromStreamedData()
{
    if (m_StreamData.path.empty())
        return false;
    InsertIntoTextureMap(m_TexID);
    if (m_StreamFence.request == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't instantiate it.", GetInstanceID());
        return false;
    }
    if (IsStreamedDataReadDone())
        return true;
    // Without a device nothing moves the read on: the data is not in, and the caller uploads from
    // memory.
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    AsyncUploadSettings settings = GetCurrentAsyncUploadSettings();
    device->WaitForAsyncUpload(m_StreamFence.request, reinterpret_cast<void*>(uintptr_t(m_StreamFence.version)), &settings);
    // Another texture's load may wake the wait: only this texture's own flag ends it. A fence that
    // completed without setting it (its request dropped) ends it too, as nothing will signal.
    while (m_StreamedDataRead.load(std::memory_order_acquire) == 0 && !GetAsyncUploadManager().IsUploadComplete(m_StreamFence))
        StreamedDataReadSemaphore().WaitForSignal();
    return true;
}

void Texture::MarkStreamedDataRead()
{
    m_StreamedDataRead.store(1, std::memory_order_release);
    StreamedDataReadSemaphore().Signal();
}

void SetAnisotropicMode(int mode, bool force)
{
    if (mode == gAnisotropicMode && !force)
        return;
    gAnisotropicMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(9, 16);
    else
        SetGlobalAnisoLimits(1, 16);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySamplerSettings();
}

int GetAnisotropicMode()
{
    return gAnisotropicMode;
}

void SetGlobalMipSkip(int limit, bool reload)
{
    if (limit == gGlobalMipSkip)
        return;
    gGlobalMipSkip = limit;
    if (!reload)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    dynamic_array<Texture*> reloaded(kMemTempAlloc);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (texture->HasMipLevels() && texture->CanReload())
        {
            texture->ReleaseDeviceData(false);
            reloaded.push_back(texture);
        }
    }
    if (GfxDevice* device = GetGfxDevice())
        device->WaitOnCPUFence(device->InsertCPUFence());
    for (Texture* texture : reloaded)
        texture->RestoreDeviceData();
    NotifyTexturesReloaded();
}

int GetGlobalMipSkip()
{
    return gGlobalMipSkip;
}

void ReloadEveryTexture(bool unload, bool upload, bool forceUnload)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->ReleaseDeviceData(forceUnload);
        if (upload)
            texture->RestoreDeviceData();
    }
    NotifyTexturesReloaded();
}

void SetTexturesReloadedCallback(void (*callback)())
{
    gTexturesReloadedCallback = callback;
}
