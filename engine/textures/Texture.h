// The base of every texture kind: sampler settings and their application, the texture ID the
// device knows it by and the global map from IDs to textures, texel size and mip count, colour
// space, the streamed-data reference and its asynchronous read, and the global switches that make
// every texture reapply its settings or reload its device data.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/NamedObject.h"
#include "engine/serialize/StreamingInfo.h"
#include "engine/textures/GLTextureSettings.h"

class GfxDevice;
class ImageReference;
enum class CopyMode : int32_t;
struct AsyncUploadRequest;
struct AsyncTextureLoadRequest;


// A request's identity at queue time: complete once the request's version moved on.
struct AsyncUploadFence
{
    AsyncUploadRequest* request = nullptr;
    uint32_t version = 0;
};

// One 2D image set for the device (Upload2DImageData).
struct Upload2DCommand
{
    TextureID textureID = 0;
    const uint8_t* pixels = nullptr;
    uint64_t dataSize = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    int missingTopLevels = 0;   // levels the data already lacks
    int32_t format = 0;
    int32_t forcedFallbackFormat = 4;
    uint32_t uploadFlags = 0;
    int32_t lightmapFormat = 0;
    int32_t colorSpace = 0;
    int globalMipSkip = 0;
    GfxDevice* device = nullptr;
    bool skipOneLess = false;
    bool downscaleFallback = false;
};
// Skips the top levels that the global mip skip asks for, stands in a 1x1 texel for an image the
// device cannot hold, and uploads. False when crunched data cannot be unpacked.
bool Upload2DImageData(const Upload2DCommand& command);
// Lowers or raises the skip as the sizes and the device's limit require, advances the pixels past
// the skipped levels and halves the sizes; false when the level reached is still too large.
bool SkipMipLevels(int wanted, int32_t format, int mipCount, const uint8_t*& pixels, int& width, int& height, int& skipped, bool lowerByOne);

class Texture : public NamedObject
{
    REDER_DECLARE_CLASS(Texture, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Texture(MemLabelId label);
    ~Texture() override;

    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void SetName(const char* name) override;

    virtual void ApplySamplerSettings();
    virtual TextureID GetPaddedTextureID() const { return m_TexID; }
    virtual int GetDeviceWidth() const { return GetDataWidth(); }
    virtual int GetDeviceHeight() const { return GetDataHeight(); }
    virtual void GetNpotTexelSize(float& x, float& y) const { x = m_TexelSizeX; y = m_TexelSizeY; }
    virtual bool HasMipLevels() const { return m_MipCount > 1; }
    virtual int GetMipLevelCount() const { return m_MipCount; }
    virtual int GetShadowSamplingMode() const { return 2; }
    virtual bool IsNonPowerOfTwoUsable() const { return false; }
    virtual bool CanReload() const { return true; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetImageCount() const { return 1; }
    virtual int GetDimension() const = 0;
    virtual void FillUploadCommand(AsyncTextureLoadRequest&) {}
    virtual bool UploadFromStreamedData();
    virtual bool IsReadable() const { return true; }
    // Render textures answer these from their descriptor; every other kind is plain.
    virtual bool HasDepthFormat() const { return false; }
    virtual bool IsMemoryless() const { return false; }
    virtual bool IsBindMS() const { return false; }
    virtual bool IsRandomWrite() const { return false; }
    virtual int GetVRUsage() const { return 0; }
    // What binding asks before it samples the texture: a memoryless one lives only in tile memory.
    bool CannotBeSampled() const { return IsMemoryless(); }
    virtual void ReleaseDeviceData(bool force) = 0;
    virtual void RestoreDeviceData() = 0;
    // The first image's top level copied into the destination by the copy mode; false without
    // CPU pixels (kinds without any answer false).
    virtual bool CopyToImage(ImageReference& destination, CopyMode mode) const;

    TextureID GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetWrapModeU() const { return m_TextureSettings.m_WrapU; }
    void SetFilterMode(int mode);
    void SetAnisotropy(int aniso);
    void SetWrapMode(int mode);
    void SetLightmapFormat(int format);
    int GetLightmapFormat() const { return m_LightmapFormat; }
    void SetColorSpace(int colorSpace);
    void SetColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace > 0 ? 1 : 0; }
    int GetColorSpace() const { return m_ColorSpace; }
    // The colour space handed to the device: the texture's in a linear project, else 0.
    int GetActiveTextureColorSpace() const;
    int GetForcedFallbackFormat() const { return m_ForcedFallbackFormat; }
    bool GetDownscaleFallback() const { return m_DownscaleFallback; }
    bool IsUploaded() const { return (m_UploadFlags & 1) != 0; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

    // Counts the times the texture's contents were rendered anew (probe refreshes, custom updates).
    uint32_t GetUpdateCount() const { return m_UpdateCount; }
    void IncrementUpdateCount() { ++m_UpdateCount; }

    void AddReference() { ++m_ReferenceCount; }
    // Destroys the texture when the last reference goes.
    void ReleaseReference();

    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }
    bool BeginStreamedDataRead(int firstMip, uint32_t flags);
    bool IsStreamedDataReadDone() const;
    const AsyncUploadFence& GetUploadFence() const { return m_StreamFence; }
    // The load's completion: the data is in and the main thread may stop waiting.
    // From the read thread: sets the completion flag and wakes the main thread's wait.
    void MarkStreamedDataRead();

protected:
    friend struct TextureLoadLink;
    void InsertIntoTextureMap(TextureID id);
    static void EraseFromTextureMap(TextureID id);

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    int32_t m_ReferenceCount = 0;
    int32_t m_ForcedFallbackFormat = 4;
    bool m_DownscaleFallback = false;
    uint8_t m_UploadFlags = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
    uint32_t m_UpdateCount = 0;
    StreamingInfo m_StreamData;
    AsyncUploadFence m_StreamFence;
    std::atomic<int32_t> m_StreamedDataRead{0};
    // The load whose read completion marks this texture; both sides clear it under one lock.
    AsyncTextureLoadRequest* m_PendingLoad = nullptr;
};

template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    transfer.Transfer(m_DownscaleFallback, "m_DownscaleFallback");
    transfer.Align();
}

Texture* LookupTextureByID(TextureID id);

// Anisotropic filtering mode: 0 off (limits 1, 1), 1 per texture (1, 16), 2 forced on (9, 16).
void SetAnisotropicMode(int mode, bool force);
int GetAnisotropicMode();
// Top mip levels that uploads skip; with reload every mipmapped texture is uploaded again.
void SetGlobalMipSkip(int limit, bool reload);
int GetGlobalMipSkip();
void ReloadEveryTexture(bool unload, bool upload, bool forceUnload);
// Run after every mass reload, so sprites refresh their geometry.
void SetTexturesReloadedCallback(void (*callback)());
