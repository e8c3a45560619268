// Row conversion between the 24 uncompressed pixel formats: a table of direct converters, built
// once on first use, and two steps through ARGB32 (RGBAFloat between float formats) for the
// other pairs.
#pragma once
#include <cstdint>
#include <vector>

class ImageReference;

struct PixelRowSpan
{
    uint8_t* output;
    const uint8_t* input;
    int outputPixelBytes;
    int inputPixelBytes;
    int count;
};
typedef void (*PixelRowFunction)(const PixelRowSpan& span);

struct PixelConverterCell
{
    PixelRowFunction scalar = nullptr;
    // Gives the scalar function's pixels, whole blocks at a time; may touch readMargin bytes past its part.
    PixelRowFunction bulk = nullptr;
    int blockPixels = 0;
    int readMargin = 0;
};

// 0..23 for a convertible format, -1 for any other.
int GetConverterFormatIndex(int32_t format);
// The half-float, float and shared-exponent formats.
bool IsFloatPixelFormat(int32_t format);
// Null when either format has no index or the pair has no direct converter.
const PixelConverterCell* GetDirectConverter(int32_t source, int32_t destination);
// How many leading pixels of a row the bulk function takes; the scalar function does the rest.
int GetBulkPixelCount(const PixelConverterCell& cell, int count, int inputPixelBytes, int outputPixelBytes);

class FormatConverter
{
public:
    static FormatConverter Create(int32_t source, int32_t destination);
    // A direct cell, or both cells of the two-step path.
    bool IsValid() const;
    void ConvertRow(void* output, const void* input, int count);

private:
    const PixelConverterCell* m_First = nullptr;
    const PixelConverterCell* m_Second = nullptr;   // set for two steps
    int m_SourceBytes = 0;
    int m_IntermediateBytes = 0;
    int m_DestinationBytes = 0;
    std::vector<uint8_t> m_Row;
};

// Converts the area of the smaller width and height; a pair without converters logs an error and
// writes nothing.
void RemapImage(const ImageReference& source, ImageReference& destination);
