// Images that scripts load: the input is handed to LoadImageIntoTexture as PNG or JPEG bytes (or
// anything else, which leaves the fallback image), then the texture is encoded back to PNG.
#include <cstdio>   // jpeglib.h needs FILE
#include <cstdlib>
#include <vector>
#include <jpeglib.h>
#include <png.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TexturesModule.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
GfxDeviceNull* s_Device = nullptr;

void WriteImageSeeds()
{
    // A PNG from our own encoder, plain and bottom-up.
    ImageBuffer image(5, 3, kTexFormatRGBA32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5 * 4; ++x)
            image.GetRowPtr(y)[x] = uint8_t(x * 13 + y * 7);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EncodeImageToPNG(image, png);
    WriteFuzzSeed("rgba_png", png.data(), png.size());

    // A small JPEG through libjpeg.
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 9;
    info.image_height = 7;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(9 * 3, 90);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW at = row.data();
        jpeg_write_scanlines(&info, &at, 1);
    }
    jpeg_finish_compress(&info);
    WriteFuzzSeed("rgb_jpeg", buffer, size);
    jpeg_destroy_compress(&info);
    free(buffer);
}

// Valid headers of huge images only slow the run down: their size is read first.
bool IsSmallImage(const uint8_t* data, size_t size)
{
    MemoryReadSource source{data, size};
    if (size != 0 && data[0] == 0xFF)
    {
        JpegDecoder jpeg;
        jpeg.Begin(&source, MemoryReadSource::Read);
        return int64_t(jpeg.GetWidth()) * jpeg.GetHeight() <= (1 << 20);
    }
    if (size != 0 && data[0] == 0x89)
    {
        PngDecoder png;
        png.Begin(&source, MemoryReadSource::Read);
        return int64_t(png.GetWidth()) * png.GetHeight() <= (1 << 20);
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterTexturesClasses);
    s_Device = new GfxDeviceNull();
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().npot = 1;
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteImageSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    if (!IsSmallImage(data, size))
        return 0;
    Texture2D* texture = NewObject<Texture2D>();
    texture->InitStorage(4, 4, kTexFormatRGB24, 0, 1, -1);
    if (LoadImageIntoTexture(*texture, data, size, false))
    {
        ImageReference level;
        if (texture->GetImageReference(level, 0, 0))
        {
            dynamic_array<uint8_t> encoded(kMemTempAlloc);
            EncodeImageToPNG(level, encoded);
        }
    }
    DestroyAllObjects();
    return 0;
}
