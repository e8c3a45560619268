// Loading PNG and JPEG bytes into textures and encoding images to PNG; the files are made here
// through libpng and libjpeg.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <jpeglib.h>
#include <png.h>
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/tests/TextureFixture.h"

using ImageConversionTest = TextureTest;

namespace
{
// A picture whose every pixel differs: (x * 40, y * 60, 200 - x * y), alpha 255 - x.
std::vector<uint8_t> ImgTestPicture(int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 40), uint8_t(y * 60), uint8_t(200 - x * y), uint8_t(255 - x)});
    return pixels;
}

void ImgAppendBytes(png_structp png, png_bytep bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// Rows top first, as files hold them; describe adds colour chunks before they are written.
std::vector<uint8_t> ImgMakePng(int width, int height, const std::vector<uint8_t>& rgba, bool interlaced,
                                void (*describe)(png_structp, png_infop) = nullptr)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, ImgAppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (describe != nullptr)
        describe(png, info);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(rgba.data() + y * width * 4));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> ImgMakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), {r, g, b});
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW at = row.data();
        jpeg_write_scanlines(&info, &at, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// The PNG's pixels as RGBA, top row first.
std::vector<uint8_t> ImgReadPng(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

bool ImgHasChunk(const std::vector<uint8_t>& bytes, const char* name)
{
    return std::search(bytes.begin(), bytes.end(), name, name + 4) != bytes.end();
}

// An RGB display profile with a header and no tags: an iCCP chunk that describes no gamma.
void ImgDescribeIccProfile(png_structp png, png_infop info)
{
    uint8_t profile[132] = {};
    profile[3] = sizeof(profile);
    profile[8] = 2;
    std::memcpy(profile + 12, "mntrRGB XYZ ", 12);
    std::memcpy(profile + 36, "acsp", 4);
    const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::memcpy(profile + 68, d50, sizeof(d50));
    png_set_iCCP(png, info, "own", 0, profile, sizeof(profile));
}

int ImgPngColorType(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 25 ? bytes[25] : -1;
}

Texture2D* ImgMakeTexture(int width, int height, int32_t format)
{
    Texture2D* texture = NewObject<Texture2D>();
    texture->InitStorage(width, height, format, 0, 1, -1);
    texture->AwakeAfterLoad(kAwakeAfterCreation);
    return texture;
}

std::vector<uint8_t> ImgLevel0(Texture2D& texture)
{
    const TexturePixelData* data = texture.GetPixelData();
    const int bytes = GetRowBytes(data->GetWidth(), data->GetFormat()) * data->GetHeight();
    return std::vector<uint8_t>(data->GetData(), data->GetData() + bytes);
}
} // namespace

// PNGs load as ARGB32 of their own size, bottom row first; interlacing changes nothing.
TEST_F(ImageConversionTest, PngBecomesArgb32BottomUpWhetherInterlacedOrNot)
{
    const std::vector<uint8_t> picture = ImgTestPicture(5, 3);
    std::vector<std::vector<uint8_t>> loaded;
    for (bool interlaced : {false, true})
    {
        Texture2D* texture = ImgMakeTexture(4, 4, kTexFormatRGB24);
        const std::vector<uint8_t> png = ImgMakePng(5, 3, picture, interlaced);
        ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false));
        EXPECT_EQ(texture->GetDataWidth(), 5);
        EXPECT_EQ(texture->GetDataHeight(), 3);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        loaded.push_back(ImgLevel0(*texture));
    }
    EXPECT_EQ(loaded[0], loaded[1]);
    // Texture row 0 is the file's last row; ARGB order.
    const uint8_t* fileLastRowPixel1 = picture.data() + (2 * 5 + 1) * 4;
    const uint8_t* texture01 = loaded[0].data() + 1 * 4;
    EXPECT_EQ(texture01[0], fileLastRowPixel1[3]);
    EXPECT_EQ(texture01[1], fileLastRowPixel1[0]);
    EXPECT_EQ(texture01[2], fileLastRowPixel1[1]);
    EXPECT_EQ(texture01[3], fileLastRowPixel1[2]);
}

// Only a stored gAMA chunk makes the colours gamma-corrected (for a screen gamma of 2.0): an sRGB
// chunk, for which libpng reports a gamma as well, or an iCCP chunk leaves the file's own pixels.
TEST_F(ImageConversionTest, OnlyAGammaChunkCorrectsPngColours)
{
    const struct
    {
        const char* chunk;
        void (*describe)(png_structp, png_infop);
        bool corrected;
    } cases[] = {
        {"IHDR", nullptr, false},
        {"sRGB", [](png_structp png, png_infop info) { png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL); }, false},
        {"iCCP", ImgDescribeIccProfile, false},
        {"gAMA", [](png_structp png, png_infop info) { png_set_gAMA(png, info, 1.0 / 2.2); }, true},
        {"sRGB",
         [](png_structp png, png_infop info) {
             png_set_gAMA(png, info, 1.0 / 2.2);
             png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
         },
         true},
    };
    const std::vector<uint8_t> picture = ImgTestPicture(5, 3);
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> png = ImgMakePng(5, 3, picture, false, c.describe);
        ASSERT_TRUE(ImgHasChunk(png, c.chunk)) << c.chunk;
        ASSERT_EQ(ImgHasChunk(png, "gAMA"), c.corrected) << c.chunk;
        Texture2D* texture = ImgMakeTexture(4, 4, kTexFormatRGB24);
        ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false));
        const std::vector<uint8_t> loaded = ImgLevel0(*texture);
        ASSERT_EQ(loaded.size(), picture.size());
        // File gamma 1/2.2 on a screen of 2.0: colours go to the power 1.1, alpha is left alone.
        // Texture rows are bottom first, in ARGB order.
        int changed = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const uint8_t* file = picture.data() + (y * 5 + x) * 4;
                const uint8_t* texel = loaded.data() + ((2 - y) * 5 + x) * 4;
                EXPECT_EQ(texel[0], file[3]) << c.chunk;
                for (int k = 0; k < 3; ++k)
                {
                    const double v = file[k] / 255.0;
                    const double expected = c.corrected ? std::floor(255.0 * std::pow(v, 1.1) + 0.5) : file[k];
                    EXPECT_NEAR(texel[1 + k], expected, 1.0) << c.chunk << " pixel " << x << "," << y;
                    changed += texel[1 + k] != file[k];
                }
            }
        if (c.corrected)
            EXPECT_GT(changed, 5) << c.chunk;
        else
            EXPECT_EQ(changed, 0) << c.chunk;
    }
}

// A JPEG of the texture's size and format is written into the existing pixels.
TEST_F(ImageConversionTest, JpegBecomesRgb24AndReusesMatchingStorage)
{
    Texture2D* texture = ImgMakeTexture(16, 8, kTexFormatARGB32);
    const std::vector<uint8_t> jpeg = ImgMakeJpeg(16, 8, 0, 200, 0);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_NEAR(ImgLevel0(*texture)[1], 200, 3);

    const TexturePixelData* before = texture->GetPixelData();
    const uint8_t* beforeBytes = before->GetData();
    const std::vector<uint8_t> blue = ImgMakeJpeg(16, 8, 0, 0, 250);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, blue.data(), blue.size(), false));
    EXPECT_EQ(texture->GetPixelData(), before);
    EXPECT_EQ(texture->GetPixelData()->GetData(), beforeBytes);
    EXPECT_NEAR(ImgLevel0(*texture)[2], 250, 3);
}

// The source ends the data with an end-of-image marker itself.
TEST_F(ImageConversionTest, TruncatedJpegStillLoads)
{
    Texture2D* texture = ImgMakeTexture(4, 4, kTexFormatRGB24);
    std::vector<uint8_t> jpeg = ImgMakeJpeg(32, 32, 10, 20, 30);
    jpeg.resize(jpeg.size() - 6);   // the end marker and the scan's last bytes
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false));
    EXPECT_EQ(texture->GetDataWidth(), 32);
    EXPECT_EQ(texture->GetDataHeight(), 32);
}

// Anything undecodable answers true with the question mark; the non-readable flag holds there too.
TEST_F(ImageConversionTest, UndecodableDataLeavesTheFallbackImage)
{
    std::vector<uint8_t> png = ImgMakePng(4, 4, ImgTestPicture(4, 4), false);
    png.resize(40);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        {0xFF, 0xD8, 0xFF, 0x00},
        png,
    };
    for (const std::vector<uint8_t>& bytes : cases)
    {
        Texture2D* texture = ImgMakeTexture(16, 16, kTexFormatARGB32);
        EXPECT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), bytes.size() == 10));
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(texture->GetMipLevelCount(), 1);
        if (bytes.size() == 10)
        {
            EXPECT_FALSE(texture->IsReadable());
            EXPECT_TRUE(texture->IsDataReleased());
            continue;
        }
        const std::vector<uint8_t> pixels = ImgLevel0(*texture);
        ASSERT_EQ(pixels.size(), 192u);
        EXPECT_EQ(std::memcmp(pixels.data(), kFallbackImageRGB24, 192), 0);
    }
    // Top row WWRRRRWW, bottom row WWWRRWWW.
    EXPECT_EQ(kFallbackImageRGB24[(7 * 8 + 2) * 3 + 1], 0);
    EXPECT_EQ(kFallbackImageRGB24[(7 * 8 + 1) * 3 + 1], 255);
    EXPECT_EQ(kFallbackImageRGB24[(0 * 8 + 3) * 3 + 1], 0);
}

TEST_F(ImageConversionTest, NonReadableFlagMakesTheLoadedTextureUnreadable)
{
    Texture2D* texture = ImgMakeTexture(4, 4, kTexFormatRGB24);
    const std::vector<uint8_t> png = ImgMakePng(4, 4, ImgTestPicture(4, 4), false);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), true));
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsDataReleased());
    EXPECT_EQ(texture->GetDataWidth(), 4);
}

// ARGB32 goes through RGBA32 into an RGBA PNG; RGB24 stays RGB; both top row first.
TEST_F(ImageConversionTest, EncodedPngsDecodeToTheSamePixels)
{
    const uint8_t argb[] = {10, 20, 30, 40, 50, 60, 70, 80};
    ImageReference wide(2, 1, 8, kTexFormatARGB32, const_cast<uint8_t*>(argb));
    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(EncodeImageToPNG(wide, encoded));
    std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    EXPECT_EQ(ImgPngColorType(bytes), PNG_COLOR_TYPE_RGB_ALPHA);
    int width = 0, height = 0;
    EXPECT_EQ(ImgReadPng(bytes, width, height), (std::vector<uint8_t>{20, 30, 40, 10, 60, 70, 80, 50}));
    EXPECT_EQ(width, 2);

    // Bottom row red, top row blue.
    const uint8_t rgb[] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    ImageReference tall(2, 2, 6, kTexFormatRGB24, const_cast<uint8_t*>(rgb));
    dynamic_array<uint8_t> encodedRgb;
    ASSERT_TRUE(EncodeImageToPNG(tall, encodedRgb));
    bytes.assign(encodedRgb.begin(), encodedRgb.end());
    EXPECT_EQ(ImgPngColorType(bytes), PNG_COLOR_TYPE_RGB);
    const std::vector<uint8_t> decoded = ImgReadPng(bytes, width, height);
    ASSERT_EQ(decoded.size(), 16u);
    EXPECT_EQ(decoded[2], 255);   // the file's first row is the image's top
    EXPECT_EQ(decoded[8], 255);

    // And back through the loader: the texture holds the image's rows in their order.
    Texture2D* texture = ImgMakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, encodedRgb.data(), encodedRgb.size(), false));
    const std::vector<uint8_t> loaded = ImgLevel0(*texture);
    EXPECT_EQ(loaded[1], 255);   // ARGB32: R of the bottom-left pixel
    EXPECT_EQ(loaded[8 + 3], 255);
}
