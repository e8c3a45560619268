// An RGBA picture drawn from shapes given as signed distances (negative inside, in pixels): a
// shape is painted as an outline band and a fill inside it, each edge anti-aliased over one
// pixel, so the same calls give the same bytes on every run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art
{
struct Colour
{
    float r = 0, g = 0, b = 0, a = 1;
};
// "#RRGGBB" as a colour of full alpha.
Colour Hex(uint32_t rgb);
Colour Mix(Colour a, Colour b, float t);
Colour Shade(Colour c, float factor); // below 1 darker, above 1 lighter

constexpr float kPi = 3.14159265f;
// The outline colour every picture shares.
inline const Colour kInk = {27.0f / 255.0f, 27.0f / 255.0f, 42.0f / 255.0f, 1.0f};
inline const Colour kGold = {246.0f / 255.0f, 195.0f / 255.0f, 59.0f / 255.0f, 1.0f};

using Distance = std::function<float(float x, float y)>;
using Paint = std::function<Colour(float x, float y)>;

// Shapes in picture pixels, y down.
Distance Circle(float cx, float cy, float r);
Distance Ellipse(float cx, float cy, float rx, float ry);
Distance RoundBox(float x0, float y0, float x1, float y1, float radius);
Distance Capsule(float ax, float ay, float bx, float by, float r);
// A closed polygon, its points in order.
Distance Polygon(std::vector<float> points);
// A star of `points` tips, the first pointing up; a heart's width is about 2 x size.
Distance Star(float cx, float cy, float outer, float inner, int points = 5);
Distance Heart(float cx, float cy, float size);
Distance Union(Distance a, Distance b);
Distance Subtract(Distance a, Distance b);
Distance Intersect(Distance a, Distance b);

Paint Flat(Colour c);
// From top (y0) to bottom (y1).
Paint VerticalGradient(float y0, Colour top, float y1, Colour bottom);

class Canvas
{
public:
    Canvas(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // The fill, with an outline band of that width inside the shape's edge (0: none).
    void Draw(const Distance& shape, const Paint& fill, Colour outline, float outlineWidth);
    void Fill(const Distance& shape, Colour colour) { Draw(shape, Flat(colour), colour, 0); }
    // Over every pixel, opaque.
    void Background(const Paint& paint);
    // Another canvas placed with its top left corner at (x, y).
    void Place(const Canvas& picture, int x, int y);
    // Every colour times the factor, alpha kept.
    void Darken(float factor);

    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
    // Straight 8-bit RGBA, top row first; false when the file cannot be written.
    bool WritePng(const std::string& path) const;

private:
    void Blend(int x, int y, Colour c, float coverage);

    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
};
} // namespace art
