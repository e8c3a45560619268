#include "engine/textures/ImageConversion.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <jpeglib.h>
#include <png.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/text/StringFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"

size_t MemoryReadSource::Read(void* source, void* destination, size_t count)
{
    MemoryReadSource& self = *static_cast<MemoryReadSource*>(source);
    const size_t delivered = std::min(count, self.size);
    if (delivered != 0)
        std::memcpy(destination, self.data, delivered);
    self.data += delivered;
    self.size -= delivered;
    return delivered;
}

void ImageDecoder::Begin(void* reader, ReadFunction read)
{
    m_Reader = reader;
    m_Read = read;
    ReadHeader();
}

void ImageDecoder::Fail()
{
    m_Failed = true;
    m_Width = 0;
    m_Height = 0;
}

// ---- PNG ----

namespace
{
void PngReadData(png_structp png, png_bytep destination, size_t count)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    if (decoder == nullptr)
        png_error(png, "Read Error");
    if (decoder->ReadBytes(destination, count) < count)
        png_error(png, "Read Error");
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

void PngRaiseError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng reports a gamma for an sRGB chunk (and an iCCP chunk that holds sRGB) too, so the gAMA
// chunk is kept as an unknown one and read here: only a stored gAMA asks for correction.
const png_byte kGammaChunkName[] = {'g', 'A', 'M', 'A', '\0'};

// The file gamma of the first gAMA chunk, or 0 when there is none before the palette or its value
// is out of the range libpng accepts.
double StoredFileGamma(png_structp png, png_infop info)
{
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count; ++i)
    {
        const png_unknown_chunk& chunk = chunks[i];
        if (std::memcmp(chunk.name, kGammaChunkName, 4) != 0)
            continue;
        if (chunk.size != 4 || (chunk.location & PNG_HAVE_PLTE) != 0)
            return 0.0;
        const uint32_t value = png_get_uint_32(chunk.data);
        return value >= 16 && value <= 625000000 ? double(value) / PNG_FP_1 : 0.0;
    }
    return 0.0;
}
} // namespace

PngDecoder::~PngDecoder()
{
    DestroyLibraryState();
}

void PngDecoder::DestroyLibraryState()
{
    if (m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngRaiseError, PngIgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    m_Png = png;
    m_Info = info;
    if (png == nullptr || info == nullptr)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    png_set_read_fn(png, static_cast<ImageDecoder*>(this), PngReadData);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kGammaChunkName, 1);
    png_read_info(png, info);
    m_Width = int(png_get_image_width(png, info));
    m_Height = int(png_get_image_height(png, info));
}

void PngDecoder::DecodeInto(uint8_t* pixels, int rowBytes, bool flip, int32_t format)
{
    if (m_Failed)
        return;
    if (m_Png == nullptr || (format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32))
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    const int height = m_Height;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_packing(png);
    // Bad chunk CRCs are accepted quietly: a damaged ancillary chunk should not cost the picture.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const double fileGamma = StoredFileGamma(png, info);
    if (fileGamma > 0.0)
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows of 4 bytes per pixel must fit the destination's row bytes.
    if (png_get_rowbytes(png, info) > size_t(rowBytes))
        png_error(png, "Row size");
    for (int pass = 0; pass < passes; ++pass)
        for (int row = 0; row < height; ++row)
            png_read_row(png, pixels + ptrdiff_t(flip ? height - 1 - row : row) * rowBytes, nullptr);
    png_read_end(png, nullptr);
}

// ---- JPEG ----

struct JpegErrorManager
{
    jpeg_error_mgr standard;
    jmp_buf jump;
};

namespace
{
constexpr size_t kJpegChunkSize = 65536;

struct JpegSource
{
    jpeg_source_mgr manager;
    JOCTET* buffer;
    void* reader;
    ImageDecoder::ReadFunction read;
};

// The library's own messages go to the log, not to standard error: an error ends the decode,
// a warning (the library mended the data) is reported and the decode goes on.
void JpegErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ErrorString(FormatString("JPEG: %s", text).c_str());
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void JpegWarning(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    WarningString(FormatString("JPEG: %s", text).c_str());
}

void JpegSourceNothing(j_decompress_ptr)
{
}

boolean JpegFillBuffer(j_decompress_ptr info)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->read(source->reader, source->buffer, kJpegChunkSize);
    // Data that stops early ends with an end-of-image marker, so truncated files still decode.
    if (count < kJpegChunkSize)
    {
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void JpegSkipData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        JpegFillBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}
} // namespace

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegErrorManager error;
};

JpegDecoder::~JpegDecoder()
{
    DestroyLibraryState();
}

void JpegDecoder::DestroyLibraryState()
{
    if (m_State == nullptr)
        return;
    jpeg_destroy_decompress(&m_State->info);
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    m_State = new State();
    std::memset(m_State, 0, sizeof(State));
    jpeg_decompress_struct& info = m_State->info;
    info.err = jpeg_std_error(&m_State->error.standard);
    m_State->error.standard.error_exit = JpegErrorExit;
    m_State->error.standard.output_message = JpegWarning;
    if (setjmp(m_State->error.jump) != 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    // The header's version: the library refuses a structure of another one.
    jpeg_create_decompress(&info);
    JpegSource* source = static_cast<JpegSource*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegSource)));
    // Two spare bytes for the appended end marker.
    source->buffer = static_cast<JOCTET*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, kJpegChunkSize + 2));
    source->reader = m_Reader;
    source->read = m_Read;
    source->manager.init_source = JpegSourceNothing;
    source->manager.fill_input_buffer = JpegFillBuffer;
    source->manager.skip_input_data = JpegSkipData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegSourceNothing;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info.src = &source->manager;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_height == 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    m_Width = int(info.image_width);
    m_Height = int(info.image_height);
}

void JpegDecoder::DecodeInto(uint8_t* pixels, int rowBytes, bool flip, int32_t format)
{
    if (m_Failed)
        return;
    J_COLOR_SPACE space;
    switch (format)
    {
        case kTexFormatRGB24: space = JCS_RGB; break;
        case kTexFormatRGBA32: space = JCS_EXT_RGBA; break;
        case kTexFormatARGB32: space = JCS_EXT_ARGB; break;
        case kTexFormatBGR24: space = JCS_EXT_BGR; break;
        case kTexFormatBGRA32: space = JCS_EXT_BGRA; break;
        default:
            DestroyLibraryState();
            Fail();
            return;
    }
    if (m_State == nullptr)
    {
        Fail();
        return;
    }
    jpeg_decompress_struct& info = m_State->info;
    const int height = m_Height;
    if (setjmp(m_State->error.jump) != 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    if (int(info.output_height) != height || size_t(info.output_width) * size_t(info.output_components) > size_t(rowBytes))
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    while (info.output_scanline < info.output_height)
    {
        const int row = int(info.output_scanline);
        JSAMPROW destination = pixels + ptrdiff_t(flip ? height - 1 - row : row) * rowBytes;
        jpeg_read_scanlines(&info, &destination, 1);
    }
    jpeg_finish_decompress(&info);
    DestroyLibraryState();
}

// ---- Loading into a texture ----

#define W 255, 255, 255
#define R 255, 0, 0
const uint8_t kFallbackImageRGB24[8 * 8 * 3] = {
    W, W, W, R, R, W, W, W,
    W, W, W, R, R, W, W, W,
    W, W, W, W, W, W, W, W,
    W, W, W, R, R, W, W, W,
    W, W, W, W, R, R, W, W,
    W, R, R, W, W, R, R, W,
    W, R, R, W, W, R, R, W,
    W, W, R, R, R, R, W, W,
};
#undef W
#undef R

namespace
{
// One decode straight into level 0; the texture is re-created only when its shape differs.
bool DecodeIntoTexture(ImageDecoder& decoder, Texture2D& texture, const uint8_t* data, size_t size, int32_t format)
{
    MemoryReadSource source{data, size};
    decoder.Begin(&source, MemoryReadSource::Read);
    if (decoder.IsFailed())
        return false;
    const int width = decoder.GetWidth();
    const int height = decoder.GetHeight();
    const bool keepMips = (texture.GetCreationFlags() & kTexCreateMips) != 0 || texture.HasMipLevels();
    const TexturePixelData* pixels = texture.GetPixelData();
    const bool sameShape = pixels != nullptr && pixels->GetData() != nullptr && pixels->GetWidth() == width && pixels->GetHeight() == height &&
                           pixels->GetFormat() == format;
    if (!sameShape && !texture.InitStorage(width, height, format, (keepMips ? uint32_t(kTexCreateMips) : 0u) | kTexCreateDontFill, 1, -1))
        return false;
    ImageReference level;
    if (!texture.GetImageReference(level, 0, 0) || level.GetWidth() != width || level.GetHeight() != height)
        return false;
    decoder.DecodeInto(level.GetImageData(), level.GetRowBytes(), true, format);
    return !decoder.IsFailed();
}
} // namespace

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool markNonReadable)
{
    // No DXT compressor exists here: decoded pixels stay uncompressed whatever the old format.
    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            decoded = DecodeIntoTexture(jpeg, texture, data, size, kTexFormatRGB24);
        }
        if (!decoded && data[0] == 0x89)
        {
            PngDecoder png;
            decoded = DecodeIntoTexture(png, texture, data, size, kTexFormatARGB32);
        }
    }
    if (!decoded)
    {
        if (!texture.InitStorage(8, 8, kTexFormatRGB24, 0, 1, 1))
            return false;
        ImageReference level;
        if (!texture.GetImageReference(level, 0, 0))
            return false;
        for (int row = 0; row < 8; ++row)
            std::memcpy(level.GetRowPtr(row), kFallbackImageRGB24 + row * 8 * 3, 8 * 3);
    }
    // Same as Texture2D::Apply making a texture unreadable, after the mips are rebuilt.
    texture.Apply(true, markNonReadable);
    return true;
}

// ---- PNG encoding ----

namespace
{
void PngWriteData(png_structp png, png_bytep bytes, size_t count)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    const size_t needed = output.size() + count;
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() + output.capacity() / 2));
    const size_t at = output.size();
    output.resize_uninitialized(needed);
    std::memcpy(output.data() + at, bytes, count);
}

void PngFlushNothing(png_structp)
{
}

bool WritePng(const ImageReference& image, dynamic_array<uint8_t>& output)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngRaiseError, PngIgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, PngWriteData, PngFlushNothing);
    png_set_compression_level(png, 1);
    // One cheap row filter: trying all five per row costs more than level 1 compression saves.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    const bool alpha = image.GetFormat() == kTexFormatRGBA32;
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image.GetRowPtr(row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output)
{
    if (image.GetImageData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    if (output.capacity() < 4096)
        output.reserve(4096);
    bool written;
    if (image.GetFormat() == kTexFormatRGBA32 || image.GetFormat() == kTexFormatRGB24)
        written = WritePng(image, output);
    else
    {
        ImageBuffer converted(image.GetWidth(), image.GetHeight(), HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24);
        converted.CopyImage(image, CopyMode::Copy);
        written = WritePng(converted, output);
    }
    return written && !output.empty();
}

// ---- Internal call ----

bool ImageConversion_LoadImage(System::Object* tex, System::ArrayBase* data, bool markNonReadable)
{
    Texture2D* texture = tex != nullptr ? ObjectCast<Texture2D>(static_cast<Object*>(GetCachedPtr(tex))) : nullptr;
    if (texture == nullptr)
        ThrowManagedException(MakeArgumentNullException("tex"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint32_t length = data != nullptr ? ManagedArrayLength(data) : 0;
    if (length != 0)
    {
        const uint8_t* first = static_cast<const uint8_t*>(ManagedArrayElementAddress(data, 0, 1));
        bytes.assign(first, first + length);
    }
    return LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), markNonReadable);
}

void RegisterImageConversionInternalCalls()
{
    RegisterInternalCall("RederEngine.ImageConversion::LoadImage", &ImageConversion_LoadImage);
}

namespace
{
bool s_ImageConversionLoaded = false;
}

void RegisterImageConversionModule(ModuleRegistrationCallbacks& registry)
{
    static const RequiredComponentList kImageConversionModule = {nullptr, 0};
    registry.modules.push_back(&kImageConversionModule);
    registry.initialize.RegisterCallback([](void*) { s_ImageConversionLoaded = true; });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { s_ImageConversionLoaded = false; });
}

bool IsImageConversionModuleLoaded()
{
    return s_ImageConversionLoaded;
}
