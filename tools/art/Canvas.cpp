#include "tools/art/Canvas.h"

#include <algorithm>
#include <cmath>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#include <cstdio>

namespace art
{
namespace
{
float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

Colour Hex(uint32_t rgb)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, 1.0f};
}

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Shade(Colour c, float factor)
{
    if (factor <= 1.0f)
        return {c.r * factor, c.g * factor, c.b * factor, c.a};
    const float t = factor - 1.0f;
    return Mix(c, Colour{1, 1, 1, c.a}, t);
}

Distance Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Distance Ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled to the smaller radius: close enough to a distance for one-pixel edges.
    const float k = std::min(rx, ry);
    return [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * k; };
}

Distance RoundBox(float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Distance Capsule(float ax, float ay, float bx, float by, float r)
{
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float length = dx * dx + dy * dy;
        const float t = length > 0 ? Clamp01((px * dx + py * dy) / length) : 0.0f;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

Distance Polygon(std::vector<float> points)
{
    return [points = std::move(points)](float x, float y) {
        const size_t n = points.size() / 2;
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const float ax = points[2 * j], ay = points[2 * j + 1], bx = points[2 * i], by = points[2 * i + 1];
            const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
            const float length = ex * ex + ey * ey;
            const float t = length > 0 ? Clamp01((wx * ex + wy * ey) / length) : 0.0f;
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Distance Star(float cx, float cy, float outer, float inner, int points)
{
    std::vector<float> p;
    for (int i = 0; i < points * 2; ++i)
    {
        const float a = -kPi / 2 + float(i) * kPi / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        p.push_back(cx + std::cos(a) * r);
        p.push_back(cy + std::sin(a) * r);
    }
    return Polygon(p);
}

Distance Heart(float cx, float cy, float size)
{
    // The lobes overlap well, so the cleft between them stays shallow at small sizes.
    return Union(Union(Circle(cx - size * 0.42f, cy - size * 0.2f, size * 0.55f), Circle(cx + size * 0.42f, cy - size * 0.2f, size * 0.55f)),
                 Polygon({cx - size * 0.93f, cy - size * 0.02f, cx + size * 0.93f, cy - size * 0.02f, cx, cy + size * 1.05f}));
}

Distance Union(Distance a, Distance b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance Subtract(Distance a, Distance b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Distance Intersect(Distance a, Distance b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Paint Flat(Colour c)
{
    return [=](float, float) { return c; };
}

Paint VerticalGradient(float y0, Colour top, float y1, Colour bottom)
{
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Canvas::Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(size_t(width) * size_t(height) * 4, 0)
{
}

void Canvas::Blend(int x, int y, Colour c, float coverage)
{
    const float alpha = Clamp01(c.a * coverage);
    if (alpha <= 0.0f)
        return;
    uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
    if (alpha >= 1.0f)
    {
        // What the blend below gives for an opaque colour, without its divisions.
        p[0] = uint8_t(std::lround(Clamp01(c.r) * 255.0f));
        p[1] = uint8_t(std::lround(Clamp01(c.g) * 255.0f));
        p[2] = uint8_t(std::lround(Clamp01(c.b) * 255.0f));
        p[3] = 255;
        return;
    }
    const float da = p[3] / 255.0f;
    const float outA = alpha + da * (1.0f - alpha);
    auto channel = [&](uint8_t d, float s) {
        const float v = (s * alpha + d / 255.0f * da * (1.0f - alpha)) / outA;
        return uint8_t(std::lround(Clamp01(v) * 255.0f));
    };
    p[0] = channel(p[0], c.r);
    p[1] = channel(p[1], c.g);
    p[2] = channel(p[2], c.b);
    p[3] = uint8_t(std::lround(outA * 255.0f));
}

void Canvas::Draw(const Distance& shape, const Paint& fill, Colour outline, float outlineWidth)
{
    // Blocks whose centre lies far outside are skipped whole. The margin is three times the
    // block's half diagonal, so shapes whose distance is only a bound (ellipses, ridges measured
    // straight down) lose no edge pixel.
    constexpr int kBlock = 8;
    const float margin = 3.0f * kBlock * 0.7072f + 1.0f;
    for (int by = 0; by < m_Height; by += kBlock)
        for (int bx = 0; bx < m_Width; bx += kBlock)
        {
            if (shape(float(bx) + kBlock / 2.0f, float(by) + kBlock / 2.0f) > margin)
                continue;
            for (int y = by; y < std::min(by + kBlock, m_Height); ++y)
                for (int x = bx; x < std::min(bx + kBlock, m_Width); ++x)
                {
                    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    const float d = shape(px, py);
                    if (d > 1.0f)
                        continue;
                    if (outlineWidth > 0.0f)
                        Blend(x, y, outline, Clamp01(0.5f - d));
                    Blend(x, y, fill(px, py), Clamp01(0.5f - (d + outlineWidth)));
                }
        }
}

void Canvas::Background(const Paint& paint)
{
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            Colour c = paint(float(x) + 0.5f, float(y) + 0.5f);
            c.a = 1.0f;
            Blend(x, y, c, 1.0f);
        }
}

void Canvas::Place(const Canvas& picture, int x, int y)
{
    for (int row = 0; row < picture.m_Height; ++row)
        for (int column = 0; column < picture.m_Width; ++column)
        {
            const int tx = x + column, ty = y + row;
            if (tx < 0 || ty < 0 || tx >= m_Width || ty >= m_Height)
                continue;
            const uint8_t* s = &picture.m_Pixels[(size_t(row) * size_t(picture.m_Width) + size_t(column)) * 4];
            Blend(tx, ty, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, 1.0f}, s[3] / 255.0f);
        }
}

void Canvas::Darken(float factor)
{
    for (size_t i = 0; i < m_Pixels.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            m_Pixels[i + k] = uint8_t(std::lround(float(m_Pixels[i + k]) * factor));
}

bool Canvas::WritePng(const std::string& path) const
{
    std::vector<uint8_t> bytes;
    if (stbi_write_png_to_func(AppendBytes, &bytes, m_Width, m_Height, 4, m_Pixels.data(), m_Width * 4) == 0)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
} // namespace art
