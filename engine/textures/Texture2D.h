// The 2D texture with CPU pixels: created by scripts or loaded, converted to what the device can
// use (block-aligned, power-of-two where needed) and uploaded under its texture ID, with a padded
// copy of the unscaled data under a second ID when the device size differs from the data size.
#pragma once
#include "engine/core/math/Color.h"
#include "engine/textures/Texture.h"

class ImageReference;
class TexturePixelData;
namespace System
{
class ArrayBase;
class Exception;
}

enum Texture2DCreationFlags : uint32_t
{
    kTexCreateMips = 1 << 0,
    kTexCreateDontFill = 1 << 2,
    kTexCreateKeepDeviceData = 1 << 3,
    kTexCreateExternal = 1 << 4,
    kTexCreateUploadFlag3 = 1 << 5,
    kTexCreateCrunched = 1 << 6,
};

inline constexpr int kMaxTextureSize2D = 16384;

// The device size of one dimension: block-aligned, and a power of two where the device needs it.
int GetDeviceSize(int size, bool hasMipLevels, int32_t format);
bool IsNonPowerOfTwoAllowed(bool hasMipLevels);
int GetMipLevelDifference(int width, int height, int otherWidth, int otherHeight);
bool IsCrunchedTextureFormat(int32_t format);
// A record of the given size with every level of every image of the data: bilinearly scaled, or
// copied unscaled into the top-left corner with the edges repeated (compressed data block-copied).
TexturePixelData* MakeDeviceSizedPixelData(const TexturePixelData& data, int width, int height, int32_t format, bool scaled);

class Texture2D : public Texture
{
    REDER_DECLARE_CLASS(Texture2D, Texture)
    REDER_DECLARE_TRANSFER()
public:
    explicit Texture2D(MemLabelId label);
    ~Texture2D() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void AwakeAfterThreadedLoad() override;
    void ResetToDefaults() override;
    int64_t GetRuntimeMemorySize() const override;

    void ApplySamplerSettings() override;
    TextureID GetPaddedTextureID() const override { return (m_SizeFlags & 2) != 0 ? m_SecondTexID : m_TexID; }
    int GetDeviceWidth() const override { return m_DeviceWidth; }
    int GetDeviceHeight() const override { return m_DeviceHeight; }
    void GetNpotTexelSize(float& x, float& y) const override;
    bool IsNonPowerOfTwoUsable() const override;
    bool CanReload() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_ImageCount; }
    int GetDimension() const override { return m_TextureDimension; }
    void FillUploadCommand(AsyncTextureLoadRequest& request) override;
    bool UploadFromStreamedData() override;
    bool IsReadable() const override { return m_IsReadable; }
    // Whether the CPU pixels stay after an upload.
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void ReleaseDeviceData(bool force) override;
    void RestoreDeviceData() override;
    // Compressed and crunched pixels are decoded first.
    bool CopyToImage(ImageReference& destination, CopyMode mode) const override;
    // The level the streamed read of a loaded texture starts from.
    int GetFirstStreamedMip() const;

    virtual void UploadImages();
    virtual bool InitStorage(int width, int height, int32_t format, uint32_t flags, int imageCount, int mipCount, void* nativeTexture = nullptr);
    virtual void RegenerateMipLevels();
    // The mip levels rebuilt from level 0, then the upload; or the upload of the levels as they are.
    void RegenerateAndUpload()
    {
        RegenerateMipLevels();
        UploadImages();
    }
    void UploadKeepingMips() { UploadImages(); }
    // An image of the texture's own size and format, for a texture without CPU pixels: written
    // over level 0 when already uploaded, else uploaded as a single level. False when it differs.
    bool UploadMatchingImage(const ImageReference& image, uint32_t uploadFlags);
    // The mip streaming's read of the streamed data from a level on.
    bool BeginStreamedLevelRead(int level);
    // The mip streaming's level load for a texture that keeps its pixels: uploads them again with
    // the levels above mip left out. False without pixels.
    bool UploadStreamedMip(int mip);
    int GetStreamedMipSkip() const { return m_StreamedMipSkip; }

    int32_t GetStoredFormat() const { return m_TextureFormat; }
    int32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    // The pixel record's format, else the stored one, ARGB32 when unset.
    int32_t GetTextureFormat() const;
    TextureID GetSecondTextureID() const { return m_SecondTexID; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    uint8_t GetSizeFlags() const { return m_SizeFlags; }
    bool IsDataReleased() const { return m_DataReleased; }
    const TexturePixelData* GetPixelData() const { return m_PixelData; }
    // False when the layouts differ; else the texture shares the record.
    bool SetPixelData(TexturePixelData* record);
    int GetModificationCount() const { return m_ModificationCount; }
    // Mip streaming: whether the texture streams its levels, its priority, and its slot in the
    // streaming manager (-1 while not registered).
    bool GetStreamingMipmaps() const { return m_StreamingMipmaps; }
    void SetStreamingMipmaps(bool streaming) { m_StreamingMipmaps = streaming; }
    int32_t GetStreamingMipmapsPriority() const { return m_StreamingMipmapsPriority; }
    void SetStreamingMipmapsPriority(int32_t priority) { m_StreamingMipmapsPriority = priority; }
    int32_t GetStreamingSlot() const { return m_StreamingSlot; }
    void SetStreamingSlot(int32_t slot) { m_StreamingSlot = slot; }

    void Apply(bool updateMipLevels, bool makeUnreadable);
    // Makes the pixels private and describes one level of one image; false for compressed data.
    bool GetImageReference(ImageReference& image, int imageIndex, int mipLevel);

    // Pixel access; failures are logged against the texture.
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int image, float u, float v);
    void SetPixels(int x, int y, int width, int height, int64_t colorCount, const ColorRGBAf* colors, int mipLevel, int image);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out, int image);
    bool GetPixels32(int x, int y, int width, int height, int mipLevel, ColorRGBA32* out, int image);
    bool GetLevelPixels32(int mipLevel, ColorRGBA32* out, int64_t bufferPixels);
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int64_t colorCount);
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destinationX, int destinationY, uint32_t flags);
    // The bytes of image 0 with all its levels (empty without pixels).
    dynamic_array<uint8_t> GetRawTextureData();

protected:
    // Drops the record now (or hands it to the device after an upload).
    void ReleasePixelData();
    void UnsharePixelData();
    void UpdateSizeFlags();

private:
    struct StoredFields;
    bool TakeStoredFields(const StoredFields& fields, int64_t storedDataSize);
    bool CheckReadable();
    bool CheckMipAndImage(int mipLevel, int image, const char* undefinedImageMessage);

    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = -1;
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_DeviceWidth = 0;
    int32_t m_DeviceHeight = 0;
    uint32_t m_CreationFlags = 0;
    uint8_t m_SizeFlags = 1;
    bool m_IsReadable = true;
    bool m_StreamingMipmaps = false;
    int32_t m_StreamingMipmapsPriority = 0;
    bool m_DataReleased = false;
    TextureID m_SecondTexID = 0;
    int32_t m_StreamingSlot = -1;
    int32_t m_StreamedMipSkip = 0;
    int32_t m_ModificationCount = 0;
    TexturePixelData* m_PixelData = nullptr;
};

// The script-side creation: InitStorage with the TextureFormat of the GraphicsFormat, colour space
// from its sRGB-ness, then awake. Null (object destroyed) on failure.
namespace Texture2DScripting
{
Texture2D* Create(int width, int height, uint32_t graphicsFormat, uint32_t flags, void* nativeTexture, System::Object* managed = nullptr);
// Texture2D.SetPixels: the colours into the rectangle of the level and element.
void SetPixels(Texture2D& texture, int x, int y, int width, int height, const ColorRGBAf* colors, int64_t colorCount, int mipLevel, int element);
// Texture2D.GetPixels: a new managed Color array of the block of the level and image; null with the
// script exception stored in the slot when the pixels cannot be read.
System::ArrayBase* GetPixels(Texture2D& texture, int x, int y, int width, int height, int mipLevel, int image, System::Exception** exception);
// Texture2D.GetRawTextureData: a new managed byte array holding the first image, all its levels.
System::ArrayBase* GetRawTextureData(Texture2D& texture);
}
