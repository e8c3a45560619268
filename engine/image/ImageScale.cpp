// The high-quality resample: 8- and 16-bit working formats through stb_image_resize, float ones
// through a small separable resampler of our own that adds the non-negative Mitchell kernel.
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_MALLOC(size, context) ((void)(context), MallocWithLabel((size), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__))
#define STBIR_FREE(pointer, context) ((void)(context), FreeWithLabel((pointer), kMemTempAlloc))
#include <stb/stb_image_resize.h>

namespace
{
constexpr int32_t kHighQualityWorkingFormats[] = {
    kTexFormatAlpha8, kTexFormatRGB24, kTexFormatBGR24, kTexFormatRGBA32, kTexFormatBGRA32,
    kTexFormatARGB32, kTexFormatR16, kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat,
};

int32_t ChooseHighQualityWorkingFormat(int32_t source, int32_t destination)
{
    bool destinationMayServe = !HasAlphaTextureFormat(source) || HasAlphaTextureFormat(destination);
    for (int32_t f : kHighQualityWorkingFormats)
        if (f == source || (f == destination && destinationMayServe))
            return f;
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return kTexFormatRGB24;
    return 0;
}

double MitchellNetravali(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6.0;
    return 0.0;
}

// Mitchell lifted by its most negative value (-2/27) and rescaled: no ringing below zero.
double NonNegativeMitchell(double x)
{
    if (std::fabs(x) >= 2.0)
        return 0.0;
    return (MitchellNetravali(x, 1.0 / 3.0, 1.0 / 3.0) + 2.0 / 27.0) * 27.0 / 35.0;
}

struct ResampleTap
{
    int first;
    std::vector<float> weights;
};

// Normalised weights of every destination pixel along one axis; edges clamp.
std::vector<ResampleTap> ComputeResampleTaps(int sourceSize, int destinationSize)
{
    double scale = double(destinationSize) / double(sourceSize);
    bool upsample = scale >= 1.0;
    double radius = upsample ? 2.0 : 2.0 / scale;
    std::vector<ResampleTap> taps(static_cast<size_t>(destinationSize));
    for (int x = 0; x < destinationSize; ++x)
    {
        double center = (x + 0.5) / scale - 0.5;
        int first = int(std::ceil(center - radius));
        int last = int(std::floor(center + radius));
        ResampleTap& tap = taps[size_t(x)];
        tap.first = first;
        double sum = 0.0;
        std::vector<double> raw;
        for (int i = first; i <= last; ++i)
        {
            double d = i - center;
            double w = upsample ? MitchellNetravali(d, 1.0, 0.0) : NonNegativeMitchell(d * scale);
            raw.push_back(w);
            sum += w;
        }
        for (double w : raw)
            tap.weights.push_back(float(sum != 0.0 ? w / sum : 0.0));
    }
    return taps;
}

void ResampleFloatImage(const ImageReference& source, ImageReference& destination, int channels)
{
    int sw = source.GetWidth(), sh = source.GetHeight(), dw = destination.GetWidth(), dh = destination.GetHeight();
    std::vector<ResampleTap> across = ComputeResampleTaps(sw, dw);
    std::vector<ResampleTap> down = ComputeResampleTaps(sh, dh);
    std::vector<float> rows(size_t(dw) * size_t(sh) * size_t(channels));
    for (int y = 0; y < sh; ++y)
    {
        const float* in = reinterpret_cast<const float*>(source.GetRowPtr(y));
        float* out = rows.data() + size_t(y) * dw * channels;
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < channels; ++c)
            {
                float v = 0.0f;
                const ResampleTap& tap = across[size_t(x)];
                for (size_t k = 0; k < tap.weights.size(); ++k)
                    v += tap.weights[k] * in[std::clamp(tap.first + int(k), 0, sw - 1) * channels + c];
                out[x * channels + c] = v;
            }
    }
    for (int y = 0; y < dh; ++y)
    {
        float* out = reinterpret_cast<float*>(destination.GetRowPtr(y));
        const ResampleTap& tap = down[size_t(y)];
        for (int i = 0; i < dw * channels; ++i)
        {
            float v = 0.0f;
            for (size_t k = 0; k < tap.weights.size(); ++k)
                v += tap.weights[k] * rows[size_t(std::clamp(tap.first + int(k), 0, sh - 1)) * dw * channels + size_t(i)];
            out[i] = v;
        }
    }
}

void ResampleImage(const ImageReference& source, ImageReference& destination)
{
    int32_t f = source.GetFormat();
    if (IsFloatTextureFormat(f))
    {
        ResampleFloatImage(source, destination, f == kTexFormatRGBFloat ? 3 : 4);
        return;
    }
    int channels = GetBytesPerPixel(f);
    stbir_datatype type = STBIR_TYPE_UINT8;
    if (f == kTexFormatR16)
    {
        channels = 1;
        type = STBIR_TYPE_UINT16;
    }
    stbir_filter across = destination.GetWidth() >= source.GetWidth() ? STBIR_FILTER_CUBICBSPLINE : STBIR_FILTER_MITCHELL;
    stbir_filter down = destination.GetHeight() >= source.GetHeight() ? STBIR_FILTER_CUBICBSPLINE : STBIR_FILTER_MITCHELL;
    stbir_resize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                 destination.GetImageData(), destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(),
                 type, channels, STBIR_ALPHA_CHANNEL_NONE, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                 STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, across, down, STBIR_COLORSPACE_LINEAR, nullptr);
}
} // namespace

void HighQualityScaleImage(const ImageReference& source, ImageReference& destination)
{
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
        return;
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        BlitImage(source, destination, CopyMode::Copy);
        return;
    }
    int32_t working = ChooseHighQualityWorkingFormat(source.GetFormat(), destination.GetFormat());
    if (working == 0)
        return;
    bool sourceIsWorking = working == source.GetFormat();
    bool destinationIsWorking = working == destination.GetFormat();
    ImageBuffer sourceCopy;
    ImageBuffer resampled;
    const ImageReference* from = &source;
    if (!sourceIsWorking)
    {
        sourceCopy.SetDimensions(source.GetWidth(), source.GetHeight(), working, true);
        BlitImage(source, sourceCopy, CopyMode::Copy);
        from = &sourceCopy;
    }
    if (destinationIsWorking)
    {
        ResampleImage(*from, destination);
        return;
    }
    resampled.SetDimensions(destination.GetWidth(), destination.GetHeight(), working, true);
    ResampleImage(*from, resampled);
    BlitImage(resampled, destination, CopyMode::Copy);
}

