// Image codecs of scripts and screenshots: PNG decode of a 2048 x 2048 RGBA image through the
// engine's decoder beside a plain libpng loop into the same buffer, JPEG decode at 2048 x 2048,
// and EncodeImageToPNG of a 2436 x 1125 RGB24 screenshot (aim: under 100 ms).
#include <benchmark/benchmark.h>
#include <cstdio>   // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <vector>
#include <jpeglib.h>
#include <png.h>
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/ImageConversion.h"

namespace
{
// Smooth gradients with some noise, as photographs and game screens have.
void FillPicture(ImageReference& image)
{
    const int channels = GetBytesPerPixel(image.GetFormat());
    uint32_t noise = 12345;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            noise = noise * 1664525u + 1013904223u;
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = uint8_t((x * (c + 1) + y * (3 - c)) / 8 + ((noise >> (24 + c)) & 7));
        }
    }
}

const dynamic_array<uint8_t>& Png2048()
{
    static dynamic_array<uint8_t> bytes = [] {
        ImageBuffer image(2048, 2048, kTexFormatRGBA32);
        FillPicture(image);
        dynamic_array<uint8_t> out;
        EncodeImageToPNG(image, out);
        return out;
    }();
    return bytes;
}

const std::vector<uint8_t>& Jpeg2048()
{
    static std::vector<uint8_t> bytes = [] {
        ImageBuffer image(2048, 2048, kTexFormatRGB24);
        FillPicture(image);
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = 2048;
        info.image_height = 2048;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW row = image.GetRowPtr(int(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        std::vector<uint8_t> out(buffer, buffer + size);
        jpeg_destroy_compress(&info);
        free(buffer);
        return out;
    }();
    return bytes;
}

void BM_PngDecode2048(benchmark::State& state)
{
    const dynamic_array<uint8_t>& png = Png2048();
    ImageBuffer destination(2048, 2048, kTexFormatARGB32);
    for (auto _ : state)
    {
        MemoryReadSource source{png.data(), png.size()};
        PngDecoder decoder;
        decoder.Begin(&source, MemoryReadSource::Read);
        decoder.DecodeInto(destination.GetImageData(), destination.GetRowBytes(), true, kTexFormatARGB32);
        if (decoder.IsFailed())
            state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_PngDecode2048)->Unit(benchmark::kMillisecond);

// The same rows with the same alpha move through libpng alone.
void BM_PngDecode2048PlainLibpng(benchmark::State& state)
{
    const dynamic_array<uint8_t>& png = Png2048();
    ImageBuffer destination(2048, 2048, kTexFormatARGB32);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_ARGB;
        // Negative stride: bottom-up, as the engine stores images.
        png_image_finish_read(&image, nullptr, destination.GetImageData(), -destination.GetRowBytes(), nullptr);
        png_image_free(&image);
    }
}
BENCHMARK(BM_PngDecode2048PlainLibpng)->Unit(benchmark::kMillisecond);

void BM_JpegDecode2048(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = Jpeg2048();
    ImageBuffer destination(2048, 2048, kTexFormatRGB24);
    for (auto _ : state)
    {
        MemoryReadSource source{jpeg.data(), jpeg.size()};
        JpegDecoder decoder;
        decoder.Begin(&source, MemoryReadSource::Read);
        decoder.DecodeInto(destination.GetImageData(), destination.GetRowBytes(), true, kTexFormatRGB24);
        if (decoder.IsFailed())
            state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_JpegDecode2048)->Unit(benchmark::kMillisecond);

void BM_EncodeScreenshotPng(benchmark::State& state)
{
    ImageBuffer image(2436, 1125, kTexFormatRGB24);
    FillPicture(image);
    size_t bytes = 0;
    for (auto _ : state)
    {
        dynamic_array<uint8_t> out;
        EncodeImageToPNG(image, out);
        bytes = out.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeScreenshotPng)->Unit(benchmark::kMillisecond);
} // namespace
