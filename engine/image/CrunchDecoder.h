// The Crunch decoder kit's interface and the unpacking of crunched texture data into plain
// compressed levels. The host installs the kit's decoder at start-up; until then every crunched
// texture is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

struct CrunchTextureInfo
{
    uint32_t structSize = 40;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t faces = 0;
    uint32_t bytesPerBlock = 0;
    uint32_t userData[2] = {};
    uint32_t format = 0;
    uint32_t reserved = 0;
};

class CrunchDecoder
{
public:
    virtual ~CrunchDecoder() = default;
    // A decoding context of the data, or null.
    virtual void* Open(const void* data, uint32_t size) = 0;
    virtual bool GetTextureInfo(void* context, CrunchTextureInfo& info) = 0;
    // Unpacks one level of every face into `faces` (one pointer per face).
    virtual bool UnpackLevel(void* context, void** faces, uint32_t bytesPerFace, uint32_t rowPitch, uint32_t level) = 0;
    virtual bool Close(void* context) = 0;
};

// The active decoder: the one the host or a test set (null restores the refusing one).
CrunchDecoder& GetCrunchDecoder();
void SetCrunchDecoder(CrunchDecoder* decoder);

// Unpacks levels firstMipLevel..mipCount-1 of every image into one new buffer (16-aligned, under
// `label`, freed by the caller); `size` and `format` are updated. Null after a logged error.
void* DecompressCrunch(const void* data, uint32_t& size, int32_t& format, int mipCount, int width, int height,
                       int imageCount, MemLabelId label, int firstMipLevel);
