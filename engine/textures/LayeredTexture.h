// What Texture3D, Texture2DArray and CubemapArray share: one CPU buffer of all their images (each
// with its mip chain), readability, the device texture they upload to and release, and the checks
// a stored form passes before any of it is kept.
#pragma once
#include <cstdint>
#include "engine/textures/Texture.h"

// The most layers a stored form may claim, so its byte count fits 64 bits.
inline constexpr uint32_t kMaxStoredLayers = 1u << 20;
inline constexpr uint32_t kMaxLayeredTextureSide = 16384;

class LayeredTexture : public Texture
{
    REDER_DECLARE_CLASS(LayeredTexture, Texture)
public:
    explicit LayeredTexture(MemLabelId label);
    ~LayeredTexture() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    int64_t GetRuntimeMemorySize() const override { return int64_t(m_DataSize); }
    bool CanReload() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsReadable() const override { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void ReleaseDeviceData(bool) override { ReleaseDeviceTexture(); }
    void RestoreDeviceData() override;
    // Starts the read of streamed image data on the loading thread.
    void AwakeAfterThreadedLoad() override;
    void FillUploadCommand(AsyncTextureLoadRequest& request) override;
    // Level 0 of face or slice 0.
    bool CopyToImage(ImageReference& destination, CopyMode mode) const override;

    // Rebuilds the mip levels when asked, then uploads.
    void Apply(bool updateMipLevels);
    virtual void UploadToDevice() = 0;
    virtual void RebuildMipLevels() = 0;

    int32_t GetFormat() const { return m_Format; }
    uint8_t* GetImageData() { return m_Data; }
    const uint8_t* GetImageData() const { return m_Data; }
    uint64_t GetImageDataSize() const { return m_DataSize; }
    // Bytes of one face or slice with its mip chain (0 for volumes).
    uint64_t GetElementSize() const { return m_ElementSize; }

protected:
    void ReleaseDeviceTexture();
    // Takes a new buffer (null for none) in place of the old one and drops the device texture.
    void ReplaceData(uint8_t* data, uint64_t size, uint64_t elementSize);
    static uint8_t* AllocateImageData(uint64_t size);
    // The graphics format for the device, sRGB when the texture is colour data in a linear project.
    uint32_t GetUploadGraphicsFormat(bool allowSRGB) const;
    // Stores the sizes and a buffer of 0xFF bytes for the images, each with its mips; false (logged
    // "<kind> is too large; ...") at 2 GB or more, silently when memory runs out.
    bool AllocateLayers(const char* kind, int width, int height, int layers, int imageCount, int32_t format, bool mipChain);
    // The shared checks before that: device support, format, width and height in range.
    bool CheckLayerRequest(const char* kind, bool supported, int width, int height, int32_t format);
    // Each face or slice rebuilt in place from its level 0.
    void RebuildLayerMips(const char* compressedMessage);
    // After a device upload: ID map, sampler settings, name, and the CPU copy dropped if unreadable.
    void FinishUpload();
    // A stored form's sizes against its "image data" length and the mip chain they imply; logs
    // and answers false when they disagree, so nothing is kept.
    bool CheckStoredSizes(const char* kind, uint64_t expected, uint64_t storedDataSize, uint64_t imageDataLength);
    template<class TransferFunction>
    friend void TransferLayeredImageData(TransferFunction&, LayeredTexture&, const char*, bool, uint64_t, uint64_t, uint64_t);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;   // slices, cubes or volume depth
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint64_t m_DataSize = 0;
    uint64_t m_ElementSize = 0;
    bool m_IsReadable = true;
};

// Array support lives in the device's shader capability bits (0x400 2D arrays, 0x2000 cube arrays).
bool DeviceSupports2DArrays();
bool DeviceSupportsCubeArrays();

// Sum over the levels of a volume: max(1, w>>i) x max(1, h>>i) x max(1, d>>i) pixels, 64-bit.
uint64_t VolumeMipChainByteSize(int width, int height, int depth, int32_t format, int mipCount);
