// Images that scripts load at run time: PNG (libpng) and JPEG (libjpeg-turbo) decoders that fill
// rows bottom-up straight into a Texture2D's level 0, the 8x8 question-mark image that stands in
// for anything undecodable, and the PNG encoder that screenshots are written with.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class ImageReference;
class Texture2D;
namespace System
{
class Object;
class ArrayBase;
}

// The bytes a decoder reads: copies min(requested, remaining) and advances.
struct MemoryReadSource
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    static size_t Read(void* source, void* destination, size_t count);
};

class ImageDecoder
{
public:
    using ReadFunction = size_t (*)(void* reader, void* destination, size_t count);
    virtual ~ImageDecoder() = default;
    // Stores the byte source and reads the header; a failed header leaves width and height 0.
    void Begin(void* reader, ReadFunction read);
    virtual void ReadHeader() = 0;
    // Rows go bottom-up when flip is set; an unsupported format or a library error fails.
    virtual void DecodeInto(uint8_t* pixels, int rowBytes, bool flip, int32_t format) = 0;
    bool IsFailed() const { return m_Failed; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    size_t ReadBytes(void* destination, size_t count) { return m_Read(m_Reader, destination, count); }

protected:
    void Fail();
    bool m_Failed = false;
    int m_Width = 0;
    int m_Height = 0;
    void* m_Reader = nullptr;
    ReadFunction m_Read = nullptr;
};

class PngDecoder final : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void DecodeInto(uint8_t* pixels, int rowBytes, bool flip, int32_t format) override;

private:
    void DestroyLibraryState();
    void* m_Png = nullptr;
    void* m_Info = nullptr;
};

class JpegDecoder final : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void DecodeInto(uint8_t* pixels, int rowBytes, bool flip, int32_t format) override;

private:
    void DestroyLibraryState();
    struct State;
    State* m_State = nullptr;
};

// The 8x8 RGB24 fallback image, bottom row first.
extern const uint8_t kFallbackImageRGB24[8 * 8 * 3];

// Decodes a JPEG (first byte 0xFF) or PNG (0x89) into the texture, else leaves the fallback image
// in it; mips are rebuilt and the texture uploaded. False only when the texture cannot be shaped.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool markNonReadable);

// RGBA32 or RGB24 (other formats are converted by whether they have alpha) into PNG bytes, top
// row first, zlib level 1. False on a library error.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output);

struct ModuleRegistrationCallbacks;
// The module's entry and its callbacks; they only mark the module loaded.
void RegisterImageConversionModule(ModuleRegistrationCallbacks& registry);
bool IsImageConversionModuleLoaded();

// The internal call "RederEngine.ImageConversion::LoadImage".
bool ImageConversion_LoadImage(System::Object* tex, System::ArrayBase* data, bool markNonReadable);
void RegisterImageConversionInternalCalls();
