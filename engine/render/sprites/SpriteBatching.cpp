#include "engine/render/sprites/SpriteBatching.h"
#include <algorithm>
#include <bit>
#include <cmath>

uint32_t SpriteBatchChannels(uint32_t passChannels)
{
    const uint32_t fillable = passChannels & 0xFF8u;
    if (fillable == 0)
        return passChannels;
    const int low = std::countr_zero(fillable), high = 31 - std::countl_zero(fillable);
    const uint32_t filled = ((high == 31 ? 0u : (1u << (high + 1))) - (1u << low));
    return passChannels | filled;
}

uint32_t FindSpriteBatchRun(const SpriteBatchEntry* entries, uint32_t count, uint32_t start, uint32_t passChannels)
{
    if (start >= count)
        return 0;
    const SpriteBatchEntry& first = entries[start];
    const uint32_t w = SpriteBatchChannels(passChannels);
    const uint64_t k = uint64_t(std::popcount(w));
    if (first.deformed || first.vertexCount > kSpriteBatchMaxMeshVertices || first.indexCount == 0 ||
        first.vertexCount * k > kSpriteBatchMaxMeshAttributes || first.indexCount >= kSpriteBatchMaxIndices)
        return 0;
    uint64_t vertices = first.vertexCount, indices = first.indexCount;
    uint32_t run = 1;
    for (uint32_t i = start + 1; i < count; ++i, ++run)
    {
        const SpriteBatchEntry& next = entries[i];
        if (next.deformed || next.stencilIndex != first.stencilIndex || (next.channelMask & w) != (first.channelMask & w))
            break;
        if (vertices + next.vertexCount > kSpriteBatchMaxVertices || indices + next.indexCount > kSpriteBatchMaxIndices)
            break;
        bool sameFormats = true;
        for (int c = 3; c < 12 && sameFormats; ++c)
            if ((w >> c) & 1u)
            {
                const ChannelInfo a = first.channels != nullptr ? (*first.channels)[c] : ChannelInfo();
                const ChannelInfo b = next.channels != nullptr ? (*next.channels)[c] : ChannelInfo();
                sameFormats = a.format == b.format && a.dimension == b.dimension;
            }
        if (!sameFormats)
            break;
        vertices += next.vertexCount;
        indices += next.indexCount;
    }
    return run;
}

ColorRGBA32 ConvertColorToVertexColor(const ColorRGBAf& color, bool linearSpace)
{
    auto toLinear = [](float c) {
        if (c <= 0.04045f)
            return c / 12.92f;
        if (c < 1.0f)
            return std::pow((c + 0.055f) / 1.055f, 2.4f);
        return c == 1.0f ? 1.0f : std::pow(c, 2.2f);
    };
    float channels[4] = {color.r, color.g, color.b, color.a};
    if (linearSpace)
        for (int i = 0; i < 3; ++i)
            channels[i] = toLinear(channels[i]);
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
    {
        const float c = channels[i] >= 0.0f ? std::min(channels[i], 1.0f) : 0.0f; // NaN gives 0
        out[i] = uint8_t(c * 255.0f + 0.5f);
    }
    ColorRGBA32 result;
    result.r = out[0], result.g = out[1], result.b = out[2], result.a = out[3];
    return result;
}

AABB CenterSpriteBoundsOnPivot(const AABB& local, Vector2f pivot, bool flipX, bool flipY)
{
    if (flipX)
        pivot.x = 1.0f - pivot.x;
    if (flipY)
        pivot.y = 1.0f - pivot.y;
    Vector3f center = local.GetCenter(), extent = local.GetExtent();
    center.x += (2.0f * pivot.x - 1.0f) * extent.x;
    center.y += (2.0f * pivot.y - 1.0f) * extent.y;
    extent.x *= std::fabs(pivot.x - 0.5f) + 0.5f;
    extent.y *= std::fabs(pivot.y - 0.5f) + 0.5f;
    return AABB(center, extent);
}
