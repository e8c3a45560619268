// Work on texture data after its bytes were read: decrunching Crunch data, dropping the top mips
// of cubemaps, extracting readable images of a mip level (decompressing as needed), and the pixel
// format descriptors of the software image operations.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/image/ImageReference.h"

// Texture data as the extraction sees it: images (faces or slices) one after another, each with
// its whole mip chain.
struct TextureImageSource
{
    const uint8_t* data = nullptr;
    uint64_t imageSize = 0;
    int width = 0;
    int height = 0;
    int32_t format = 0;
    int mipCount = 1;
    int imageCount = 1;
};

// The same owning its bytes (a decrunched copy).
struct OwnedTextureImageSource
{
    TextureImageSource source;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
};

enum TextureLoadJobKind : int32_t
{
    kTextureLoadJobNone = 0,
    kTextureLoadJobExtract = 1,
    kTextureLoadJobDecrunch = 2,
    kTextureLoadJobRepackCubemap = 3,
};

// The part of an asynchronous texture load that the jobs read and change.
struct TextureLoadJobRecord
{
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    int32_t format = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    int imageCount = 1;
    // Bits 0-7 mip count, 14-17 dimension (2: 2D, 4: cube), 18-21 texture dimension code, 34 and
    // 35 the caller's mip-limit options.
    uint64_t flags = 0;
    int requestedMipsToSkip = 0;
    int sizeLimit = 0;
    int subRectWidth = 0;
    int subRectHeight = 0;
    // The decrunched or repacked bytes the record owns (data points into them when set).
    dynamic_array<uint8_t> ownedData = dynamic_array<uint8_t>(kMemTexture);
    // Scratch space the load reserved behind the read data: a cube map's repacked faces go there.
    uint8_t* scratch = nullptr;
    uint64_t scratchSize = 0;
    uint32_t faceSize = 0;
    // One image per (image, mip) pair, image-major, for the extraction job; empty sets are skipped.
    dynamic_array<ImageReference*> readableImages = dynamic_array<ImageReference*>(kMemTexture);
    dynamic_array<ImageReference*> uploadImages = dynamic_array<ImageReference*>(kMemTexture);
    // The views both sets point at, when the load made them.
    dynamic_array<ImageReference> imageViews = dynamic_array<ImageReference>(kMemTexture);
    TextureLoadJobKind pendingJob = kTextureLoadJobNone;
    JobFence fence;
};

// Runs the job inline when there are no worker threads, else schedules it into fence.
void ScheduleTextureLoadJob(JobFence& fence, void (*function)(void*), TextureLoadJobRecord* record);
void DecrunchTextureJob(void* record);
void RepackCubemapMipsJob(void* record);
void ExtractTextureImagesJob(void* record);

// How many top mips to drop for a requested count: the top mip stays above 7 pixels each way, one
// fewer with reduceOne, fewer than the chain has, and enough that the top fits maxTextureSize.
int GetMipsToSkip(int requested, int mipCount, int width, int height, bool reduceOne, int maxTextureSize);
// The format compressed data decodes to before a blit: 24 → 17 where the device samples half
// floats (graphics format 48), everything else → 4.
int32_t GetDecompressedFormat(int32_t format);
bool NeedsDecompressionBeforeBlit(int32_t format);

// Image imageIndex of mip 0 (or, with chooseMip, of the mip nearest the image's size) into image;
// blitMode is the blitter's copy mode, 0 also repeating the last row and column past the source.
bool ExtractTextureImage(const TextureImageSource& source, ImageReference& image, int blitMode, bool chooseMip, int imageIndex);
bool DecrunchTextureImageSource(OwnedTextureImageSource& out, const TextureImageSource& source);

struct PixelFormatDesc
{
    uint32_t kind;
    uint32_t layout;
    uint32_t extraMask;
    uint32_t alphaMask;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};
const PixelFormatDesc& GetPixelFormatDesc(int32_t format);
