#include "engine/render/gi/GITexelDilation.h"
#include <cstring>
#include "engine/core/color/FloatToHalf.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/image/HalfConversion.h"

namespace
{
struct AlbedoTexel
{
    using Channel = uint8_t;
    static float Coverage(const Channel* t) { return float(t[3]) / 255.0f; }
    static float Value(const Channel* t, int c) { return float(t[c]) / 255.0f; }
    static Channel Store(float value) { return Channel(int32_t(255.0f * value)); }
    static void Reduce(const Channel* a, const Channel* b, const Channel* c, const Channel* d, Channel* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = Channel((uint32_t(a[i]) + b[i] + c[i] + d[i]) >> 2);
    }
};

struct EmissionTexel
{
    using Channel = uint16_t;
    static float Coverage(const Channel* t) { return HalfToFloat(t[3]); }
    static float Value(const Channel* t, int c) { return HalfToFloat(t[c]); }
    static Channel Store(float value) { return FloatToHalf(value); }
    static void Reduce(const Channel* a, const Channel* b, const Channel* c, const Channel* d, Channel* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = FloatToHalf((HalfToFloat(a[i]) + HalfToFloat(b[i]) + HalfToFloat(c[i]) + HalfToFloat(d[i])) * 0.25f);
    }
};

template<class Texel>
void DilateTexels(const typename Texel::Channel* in, typename Texel::Channel* out, int32_t width, int32_t height, const int32_t* chartIds)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            const typename Texel::Channel* texel = in + index * 4;
            typename Texel::Channel* target = out + index * 4;
            if (Texel::Coverage(texel) != 0.0f)
            {
                std::memcpy(target, texel, 4 * sizeof(typename Texel::Channel));
                continue;
            }
            float coverage = 0.0f, sums[3] = {0, 0, 0};
            int32_t count = 0;
            for (int32_t ny = (y > 0 ? y - 1 : 0); ny <= (y + 1 < height ? y + 1 : y); ++ny)
                for (int32_t nx = (x > 0 ? x - 1 : 0); nx <= (x + 1 < width ? x + 1 : x); ++nx)
                {
                    const size_t neighbourIndex = size_t(ny) * size_t(width) + size_t(nx);
                    const typename Texel::Channel* neighbour = in + neighbourIndex * 4;
                    const float a = Texel::Coverage(neighbour);
                    if (a == 0.0f || (chartIds != nullptr && chartIds[neighbourIndex] != chartIds[index]))
                        continue;
                    coverage += a;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += a * Texel::Value(neighbour, c);
                    ++count;
                }
            if (count == 0)
                continue;   // the output keeps what it holds
            for (int c = 0; c < 3; ++c)
                target[c] = Texel::Store(sums[c] / coverage);
            target[3] = Texel::Store(coverage / float(count));
        }
}

// One dilation pass from the current buffer into the output, which then becomes the current one.
void DilateAlbedoPass(dynamic_array<uint8_t>& current, dynamic_array<uint8_t>& output, int32_t width, int32_t height, const int32_t* chartIds)
{
    DilateTexels<AlbedoTexel>(current.data(), output.data(), width, height, chartIds);
    std::swap(current, output);
}

void DilateEmissionPass(dynamic_array<uint16_t>& current, dynamic_array<uint16_t>& output, int32_t width, int32_t height, const int32_t* chartIds)
{
    DilateTexels<EmissionTexel>(current.data(), output.data(), width, height, chartIds);
    std::swap(current, output);
}

template<class Texel>
void Reduce2x2(typename Texel::Channel* texels, int32_t width, int32_t height)
{
    using Channel = typename Texel::Channel;
    const int32_t halfW = width / 2, halfH = height / 2;
    // In place: each written texel lies at or before every texel still to be read.
    for (int32_t y = 0; y < halfH; ++y)
        for (int32_t x = 0; x < halfW; ++x)
        {
            const Channel* top = texels + (size_t(2 * y) * size_t(width) + size_t(2 * x)) * 4;
            const Channel* bottom = top + size_t(width) * 4;
            Channel reduced[4];
            Texel::Reduce(top, top + 4, bottom, bottom + 4, reduced);
            std::memcpy(texels + (size_t(y) * size_t(halfW) + size_t(x)) * 4, reduced, sizeof(reduced));
        }
}

template<class Texel, class DilatePass>
bool DilateAndReduce(const typename Texel::Channel* image, int32_t width, int32_t height, int32_t reductions, int32_t dilations,
    typename Texel::Channel* destination, const int32_t* chartIds, DilatePass dilatePass)
{
    using Channel = typename Texel::Channel;
    if (width < 1 || height < 1 || reductions < 0 || dilations < 0 || reductions > 30)
        return false;
    for (int32_t r = 0; r < reductions; ++r)
        if (((width >> r) & 1) != 0 || ((height >> r) & 1) != 0 || (width >> r) < 2 || (height >> r) < 2)
            return false;
    const size_t channels = size_t(width) * size_t(height) * 4;
    dynamic_array<Channel> current(kMemTempAlloc), output(kMemTempAlloc);
    current.assign(image, image + channels);
    output.resize_initialized(channels, Channel(0));
    for (int32_t pass = 0; pass < dilations; ++pass)
        dilatePass(current, output, width, height, chartIds);
    int32_t w = width, h = height;
    for (int32_t r = 0; r < reductions; ++r)
    {
        Reduce2x2<Texel>(current.data(), w, h);
        w /= 2;
        h /= 2;
    }
    std::memcpy(destination, current.data(), size_t(w) * size_t(h) * 4 * sizeof(Channel));
    return true;
}
} // namespace

bool DilateAndReduceAlbedo(const uint8_t* image, int32_t width, int32_t height, int32_t reductions, int32_t dilations, uint8_t* destination,
    const int32_t* chartIds)
{
    return DilateAndReduce<AlbedoTexel>(image, width, height, reductions, dilations, destination, chartIds, DilateAlbedoPass);
}

bool DilateAndReduceEmission(const uint16_t* image, int32_t width, int32_t height, int32_t reductions, int32_t dilations, uint16_t* destination,
    const int32_t* chartIds)
{
    return DilateAndReduce<EmissionTexel>(image, width, height, reductions, dilations, destination, chartIds, DilateEmissionPass);
}

void ReduceAlbedo2x2(uint8_t* texels, int32_t width, int32_t height)
{
    Reduce2x2<AlbedoTexel>(texels, width, height);
}

void ReduceEmission2x2(uint16_t* texels, int32_t width, int32_t height)
{
    Reduce2x2<EmissionTexel>(texels, width, height);
}
