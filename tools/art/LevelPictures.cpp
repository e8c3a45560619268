#include "tools/art/LevelPictures.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace art
{
namespace
{
const Colour kWood = Hex(0xB07A43), kMetal = Hex(0x9AA3AE);

// A repeatable value in 0..1 for a grid cell: texture speckle that is the same on every run.
float Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

Canvas HealthItem()
{
    Canvas c(40, 40);
    c.Draw(Heart(20, 17, 14), VerticalGradient(4, Hex(0xFF7A7A), 36, Hex(0xC4162A)), Hex(0x5A0710), 2.5f);
    c.Fill(Circle(13, 12, 3.5f), Colour{1, 1, 1, 0.75f});
    return c;
}

Canvas Secret()
{
    Canvas c(40, 40);
    c.Draw(Circle(20, 20, 17), VerticalGradient(3, Hex(0xC9A0FF), 37, Hex(0x5B23A8)), Hex(0x2A0D57), 2.5f);
    c.Draw(Star(20, 20, 11, 5, 4), Flat(Hex(0xFFFFFF)), Hex(0x2A0D57), 1.5f);
    return c;
}

Canvas Flag(bool raised)
{
    Canvas c(48, 96);
    c.Draw(RoundBox(8, 6, 14, 92, 3), Flat(kMetal), kInk, 2.0f);
    c.Draw(RoundBox(2, 86, 22, 95, 3), Flat(Shade(kMetal, 0.7f)), kInk, 2.0f);
    c.Draw(Circle(11, 6, 5), Flat(kGold), kInk, 1.5f);
    if (raised)
        c.Draw(Polygon({14, 10, 46, 18, 14, 38}), VerticalGradient(10, Hex(0x63E06B), 38, Hex(0x1E9A3A)), kInk, 2.0f);
    else
        c.Draw(Polygon({14, 52, 30, 58, 22, 70, 14, 80}), Flat(Hex(0xA6A6A6)), kInk, 2.0f);
    return c;
}

Canvas Door(bool open)
{
    Canvas c(64, 96);
    // A stone frame that stands out of any wall, the wooden door inside it.
    c.Draw(Union(RoundBox(2, 14, 62, 95, 3), Circle(32, 32, 30)), VerticalGradient(0, Hex(0x9C9484), 96, Hex(0x6B6456)), kInk, 2.5f);
    const Distance opening = Union(RoundBox(12, 30, 52, 95, 2), Circle(32, 32, 20));
    if (open)
    {
        c.Draw(opening, VerticalGradient(12, Hex(0x0D0A14), 95, Hex(0x2A2140)), kInk, 2.0f);
        c.Draw(Polygon({12, 24, 22, 32, 22, 92, 12, 95}), Flat(Shade(kWood, 0.7f)), kInk, 2.0f);
        return c;
    }
    c.Draw(opening, VerticalGradient(12, Shade(kWood, 1.15f), 95, Shade(kWood, 0.75f)), kInk, 2.0f);
    for (float x : {25.0f, 39.0f})
        c.Fill(RoundBox(x - 1, 16, x + 1, 94, 1), Shade(kWood, 0.6f));
    c.Draw(Circle(44, 64, 4), Flat(kGold), kInk, 1.5f);
    return c;
}

Canvas Plate(bool pressed)
{
    Canvas c(64, 24);
    c.Draw(RoundBox(2, 14, 62, 23, 2), Flat(Hex(0x5B5F6A)), kInk, 2.0f);
    const float top = pressed ? 12 : 4;
    c.Draw(RoundBox(8, top, 56, 16, 3), Flat(pressed ? Hex(0x49C25A) : Hex(0xE0453A)), kInk, 2.0f);
    return c;
}

Canvas Lift()
{
    Canvas c(128, 32);
    c.Draw(RoundBox(2, 6, 126, 30, 5), VerticalGradient(6, Shade(kMetal, 1.2f), 30, Shade(kMetal, 0.7f)), kInk, 2.5f);
    for (int i = 0; i < 5; ++i)
        c.Fill(Polygon({float(14 + i * 22), 12, float(24 + i * 22), 12, float(18 + i * 22), 24, float(8 + i * 22), 24}), Hex(0xF2C230));
    for (float x : {8.0f, 120.0f})
        c.Draw(Circle(x, 18, 3), Flat(Shade(kMetal, 1.3f)), kInk, 1.0f);
    c.Draw(RoundBox(60, 0, 68, 8, 2), Flat(Shade(kMetal, 0.6f)), kInk, 1.5f);
    return c;
}

Canvas Spring()
{
    Canvas c(48, 48);
    c.Draw(RoundBox(4, 40, 44, 47, 2), Flat(Hex(0x5B5F6A)), kInk, 2.0f);
    for (int i = 0; i < 4; ++i)
        c.Draw(Capsule(10, 38 - float(i) * 7, 38, 34 - float(i) * 7, 2.5f), Flat(Hex(0xD7DCE2)), kInk, 1.5f);
    c.Draw(RoundBox(2, 4, 46, 12, 3), Flat(Hex(0xE0453A)), kInk, 2.0f);
    return c;
}

Canvas Launcher()
{
    Canvas c(64, 64);
    c.Draw(RoundBox(6, 44, 58, 62, 4), Flat(Hex(0x5B5F6A)), kInk, 2.0f);
    c.Draw(Capsule(20, 44, 44, 14, 11), VerticalGradient(4, Hex(0x4C7BD9), 50, Hex(0x1F3F86)), kInk, 2.5f);
    c.Fill(Polygon({44, 8, 56, 6, 52, 18}), Hex(0xFFFFFF));
    c.Draw(Circle(32, 48, 6), Flat(kGold), kInk, 1.5f);
    return c;
}

Canvas RopeLink()
{
    Canvas c(16, 28);
    c.Draw(Subtract(Ellipse(8, 14, 7, 13), Ellipse(8, 14, 3, 8)), Flat(Hex(0xC9A46A)), Hex(0x5A3E18), 2.0f);
    return c;
}

Canvas RopeEnd()
{
    Canvas c(28, 32);
    c.Draw(Circle(14, 10, 9), Flat(Hex(0xC9A46A)), Hex(0x5A3E18), 2.0f);
    c.Draw(Subtract(Subtract(Circle(14, 20, 11), Circle(14, 20, 6.5f)), RoundBox(0, 8, 14, 20, 0)), Flat(kMetal), kInk, 2.0f);
    return c;
}

Canvas Crate()
{
    Canvas c(64, 64);
    c.Draw(RoundBox(2, 2, 62, 62, 4), Flat(kWood), kInk, 2.5f);
    c.Draw(RoundBox(8, 8, 56, 56, 2), Flat(Shade(kWood, 1.12f)), Shade(kWood, 0.55f), 2.0f);
    c.Draw(Capsule(11, 11, 53, 53, 4), Flat(Shade(kWood, 0.85f)), Shade(kWood, 0.5f), 1.5f);
    c.Draw(Capsule(53, 11, 11, 53, 4), Flat(Shade(kWood, 0.85f)), Shade(kWood, 0.5f), 1.5f);
    return c;
}

Canvas BuoyantBlock()
{
    Canvas c(64, 48);
    c.Draw(RoundBox(2, 2, 62, 46, 10), VerticalGradient(2, Hex(0xF7E3B0), 46, Hex(0xD4A25E)), kInk, 2.5f);
    for (float y : {18.0f, 30.0f})
        c.Fill(Subtract(Capsule(10, y, 54, y, 3), Circle(32, y + 8, 6)), Hex(0x4AB3E8));
    return c;
}

Canvas FillTexture()
{
    Canvas c(128, 128);
    c.Background([](float x, float y) {
        const float n = Hash(int(x) / 8, int(y) / 8, 1) * 0.12f + Hash(int(x) / 3, int(y) / 3, 2) * 0.05f;
        return Shade(Hex(0x8A5A34), 0.85f + n);
    });
    for (int i = 0; i < 10; ++i)
    {
        const float x = 8 + Hash(i, 0, 3) * 112, y = 8 + Hash(i, 1, 3) * 112, r = 4 + Hash(i, 2, 3) * 6;
        c.Draw(Ellipse(x, y, r * 1.3f, r), Flat(Hex(0x9C8E80)), Hex(0x5C4A3A), 1.5f);
    }
    return c;
}

// An edge piece of the terrain style: a strip of grass over soil for horizontal sides, rock for
// vertical ones; caps are rounded at their outer end.
Canvas EdgePiece(int side, int list, int variant)
{
    const bool horizontal = side < 2;
    const int w = horizontal ? (list == 1 ? 64 : 24) : 32;
    const int h = horizontal ? 32 : (list == 1 ? 64 : 24);
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    if (side == 0)
    {
        c.Draw(RoundBox(list == 0 ? 2 : -12, 6, list == 2 ? fw - 2 : fw + 12, 28, list == 1 ? 0 : 8), VerticalGradient(6, Hex(0x7FD650), 28, Hex(0x3E9A2C)),
               Hex(0x1F4F15), 2.0f);
        for (int i = 0; i < w / 8; ++i)
            c.Fill(Polygon({float(i * 8 + 2), 8, float(i * 8 + 5 + variant * 2), 1, float(i * 8 + 8), 8}), Hex(0x7FD650));
    }
    else if (side == 1)
        c.Draw(RoundBox(list == 0 ? 2 : -12, 2, list == 2 ? fw - 2 : fw + 12, 22, list == 1 ? 0 : 8), Flat(Hex(0x5C3C22)), kInk, 2.0f);
    else
    {
        const float x0 = side == 2 ? 4 : -12, x1 = side == 2 ? fw + 12 : fw - 4;
        c.Draw(RoundBox(x0, list == 0 ? 2 : -12, x1, list == 2 ? fh - 2 : fh + 12, list == 1 ? 0 : 8), VerticalGradient(0, Hex(0xA7A2A0), fh, Hex(0x77706C)),
               kInk, 2.0f);
        for (int i = 0; i < 3; ++i)
            c.Fill(Capsule(side == 2 ? 10 : fw - 20, float(10 + i * 18 + variant * 3) * fh / 64, side == 2 ? 20 : fw - 10, float(12 + i * 18) * fh / 64, 1.2f),
                   Hex(0x5E5854));
    }
    return c;
}

// The tile sheet's layout and, for every tile, the terrain that claims it and the tile's 3x3
// connection mask (bit c + 3r for column c, row r from the top; 4 is the tile itself).
constexpr int kTileSize = 32, kTileSpacing = 2, kTileMargin = 1, kTileColumns = 4, kTileRows = 3;
struct SheetTile
{
    const char* name;
    const char* terrain; // null: no terrain claims it
    int mask;
};
const SheetTile kSheetTiles[kTileColumns * kTileRows] = {
    {"grass-top", "ground", 0x1F8},  {"grass-left", "ground", 0x1B0}, {"grass-right", "ground", 0x0D8}, {"soil", "ground", 0x1FF},
    {"rock", "rock", 0x1FF},         {"brick", "brick", 0x1FF},       {"platform", "platform", 0x038},  {"spikes", nullptr, 0},
    {"water", nullptr, 0},           {"ladder", nullptr, 0},          {"bonus", nullptr, 0},            {"ice", "ice", 0x1FF},
};
const char* const kTerrains[] = {"ground", "rock", "brick", "platform", "ice"};

// A GridPoint as the asset stores it: its fields are declared y first.
std::string StoredPoint(int x, int y)
{
    return "(" + std::to_string(y) + ", " + std::to_string(x) + ")";
}

// The tile library asset the game loads by its name, holding the sheet as tile set 0, "Tiles":
// a TileSetList (its slots, their occupancy, the first free slot) of one TileSet (texture, render
// queue, tile size, spacing, margin, name, material, tile count, id, shader slot, active shader
// slot, terrains), each TerrainType with its name, tile set id, one mask per sheet tile, fills,
// layer and sheet size. The material is made when the game first draws with the set.
std::string TileLibraryLine()
{
    std::string terrains;
    for (const char* terrain : kTerrains)
    {
        std::string masks;
        for (const SheetTile& tile : kSheetTiles)
            masks += (masks.empty() ? "" : ", ") + std::to_string(tile.terrain != nullptr && std::string(tile.terrain) == terrain ? tile.mask : 0);
        terrains += std::string(terrains.empty() ? "" : ", ") + "[\"" + terrain + "\", 0, [" + masks + "], 1, 1, 0, " + StoredPoint(kTileColumns, kTileRows) + "]";
    }
    const std::string tileSet = "[@asset:TilesTexture, -1, " + StoredPoint(kTileSize, kTileSize) + ", " + std::to_string(kTileSpacing) + ", " +
                                std::to_string(kTileMargin) + ", \"Tiles\", null, " + StoredPoint(kTileColumns, kTileRows) + ", 0, 2, 2, [" + terrains + "]]";
    return "scriptable MeshCacheAsset Generated/MeshCache sets=[[" + tileSet + "], [true], 1]";
}

Canvas Tile(int index)
{
    Canvas c(32, 32);
    const Colour grass = Hex(0x5CBF3C), soil = Hex(0x8A5A34), rock = Hex(0x8E8884), brick = Hex(0xB5533C);
    switch (index)
    {
    case 0: // grass top
        c.Draw(RoundBox(0, 0, 32, 32, 0), VerticalGradient(0, soil, 32, Shade(soil, 0.8f)), Shade(soil, 0.5f), 1.0f);
        c.Draw(RoundBox(0, 0, 32, 11, 0), Flat(grass), Shade(grass, 0.5f), 1.5f);
        break;
    case 1: // grass top, rounded left
        c.Draw(RoundBox(2, 0, 40, 40, 8), VerticalGradient(0, soil, 32, Shade(soil, 0.8f)), Shade(soil, 0.5f), 1.5f);
        c.Draw(Intersect(RoundBox(2, 0, 40, 40, 8), RoundBox(0, 0, 32, 11, 0)), Flat(grass), Shade(grass, 0.5f), 1.5f);
        break;
    case 2: // grass top, rounded right
        c.Draw(RoundBox(-8, 0, 30, 40, 8), VerticalGradient(0, soil, 32, Shade(soil, 0.8f)), Shade(soil, 0.5f), 1.5f);
        c.Draw(Intersect(RoundBox(-8, 0, 30, 40, 8), RoundBox(0, 0, 32, 11, 0)), Flat(grass), Shade(grass, 0.5f), 1.5f);
        break;
    case 3: // soil
        c.Draw(RoundBox(0, 0, 32, 32, 0), Flat(soil), Shade(soil, 0.6f), 1.0f);
        c.Fill(Circle(10, 12, 3), Shade(soil, 0.75f));
        c.Fill(Circle(22, 24, 2), Shade(soil, 1.2f));
        break;
    case 4: // rock
        c.Draw(RoundBox(0, 0, 32, 32, 3), VerticalGradient(0, Shade(rock, 1.15f), 32, Shade(rock, 0.8f)), kInk, 1.5f);
        c.Fill(Capsule(6, 20, 16, 14, 1.2f), Shade(rock, 0.6f));
        break;
    case 5: // brick
        c.Draw(RoundBox(0, 0, 32, 32, 0), Flat(Shade(brick, 0.6f)), kInk, 1.0f);
        for (int row = 0; row < 4; ++row)
            for (int col = -1; col < 2; ++col)
            {
                const float x = float(col * 16 + (row % 2) * 8);
                c.Fill(RoundBox(x + 1, float(row * 8) + 1, x + 15, float(row * 8) + 7, 1), brick);
            }
        break;
    case 6: // thin platform
        c.Draw(RoundBox(0, 2, 32, 14, 3), VerticalGradient(2, Shade(kWood, 1.2f), 14, kWood), kInk, 2.0f);
        c.Fill(RoundBox(15, 2, 17, 14, 0), Shade(kWood, 0.6f));
        break;
    case 7: // spikes
        c.Draw(Polygon({0, 31, 5, 10, 10, 31, 13, 31, 18, 8, 23, 31, 26, 31, 30, 12, 32, 31}), VerticalGradient(8, Hex(0xE6E9EE), 32, Hex(0x7D8590)), kInk, 1.5f);
        break;
    case 8: // water top
        c.Draw(Union(RoundBox(0, 8, 32, 32, 0), Circle(8, 10, 5)), Flat(Colour{0.2f, 0.55f, 0.9f, 0.75f}), Colour{0.8f, 0.95f, 1.0f, 0.9f}, 2.0f);
        break;
    case 9: // ladder
        for (float x : {6.0f, 26.0f})
            c.Draw(RoundBox(x - 3, 0, x + 3, 32, 1), Flat(kWood), kInk, 1.5f);
        for (float y : {8.0f, 24.0f})
            c.Draw(RoundBox(6, y - 2, 26, y + 2, 1), Flat(Shade(kWood, 1.1f)), kInk, 1.0f);
        break;
    case 10: // question block
        c.Draw(RoundBox(1, 1, 31, 31, 4), VerticalGradient(1, Hex(0xFFD75A), 31, Hex(0xE09A1A)), kInk, 2.0f);
        c.Draw(Star(16, 16, 9, 4), Flat(Hex(0xFFFFFF)), kInk, 1.0f);
        break;
    default: // ice
        c.Draw(RoundBox(1, 1, 31, 31, 5), VerticalGradient(1, Hex(0xE8FBFF), 31, Hex(0x8CD6F0)), Hex(0x3B8DB5), 2.0f);
        c.Fill(Capsule(8, 8, 14, 8, 1.5f), Hex(0xFFFFFF));
        break;
    }
    return c;
}

// Mountains or hills along the whole width, whose right edge meets the left one: the picture is
// one column wider than the 512 its ridge repeats over, that column the same as the first, so
// copies 512 columns apart overlap by a column that is alike in both and no gap opens between
// them where the rasteriser rounds their edges. The sky above stays clear.
Canvas Parallax(bool far)
{
    const int w = 513, h = far ? 256 : 192;
    Canvas c(w, h);
    auto ridge = [far](float x) {
        const float t = x / 512.0f * 2 * kPi;
        return far ? 110 - 50 * std::sin(t * 2 + 0.5f) - 25 * std::sin(t * 5 + 1.3f) : 80 - 22 * std::sin(t * 3) - 12 * std::sin(t * 7 + 2);
    };
    const Colour top = far ? Hex(0x8E9BD6) : Hex(0x6CC25A), bottom = far ? Hex(0x5A64A8) : Hex(0x2F7D3A);
    const Colour edge = far ? Hex(0x3E447A) : Hex(0x1F4F25);
    c.Draw([&](float x, float y) { return ridge(x) - y; }, VerticalGradient(30, top, float(h), bottom), edge, 2.5f);
    if (far)
        c.Fill([&](float x, float y) { return std::max(ridge(x) - y, y - ridge(x) - 12 + 8 * (ridge(x) - 35) / 60); }, Colour{1, 1, 1, 0.85f});
    else
        for (int i = 0; i < 6; ++i)
        {
            const float x = 40 + float(i) * 80 + Hash(i, 0, 9) * 30;
            const float base = ridge(x) + 6;
            c.Draw(RoundBox(x - 3, base - 26, x + 3, base, 2), Flat(Hex(0x6B4426)), Hex(0x2E1C0E), 1.5f);
            c.Draw(Circle(x, base - 34, 14), VerticalGradient(base - 48, Hex(0x58B84A), base - 20, Hex(0x2E7A2E)), Hex(0x1F4F25), 2.0f);
        }
    return c;
}

Canvas Decoration(int kind)
{
    switch (kind)
    {
    case 0: // grass tuft
    {
        Canvas c(40, 32);
        for (int i = 0; i < 5; ++i)
            c.Draw(Polygon({float(4 + i * 7), 31, float(8 + i * 7 + (i % 2) * 3 - 2), float(4 + (i % 3) * 5), float(12 + i * 7), 31}),
                   VerticalGradient(4, Hex(0x9BE36A), 31, Hex(0x3E9A2C)), Hex(0x1F4F15), 1.5f);
        return c;
    }
    case 1: // flower
    {
        Canvas c(32, 48);
        c.Draw(Capsule(16, 20, 16, 46, 2), Flat(Hex(0x3E9A2C)), Hex(0x1F4F15), 1.0f);
        c.Draw(Ellipse(22, 34, 6, 3), Flat(Hex(0x5CBF3C)), Hex(0x1F4F15), 1.0f);
        for (int i = 0; i < 5; ++i)
        {
            const float a = float(i) * 2 * kPi / 5;
            c.Draw(Circle(16 + std::cos(a) * 7, 14 + std::sin(a) * 7, 5.5f), Flat(Hex(0xFF7FB0)), Hex(0x8A1F4F), 1.5f);
        }
        c.Draw(Circle(16, 14, 4.5f), Flat(kGold), Hex(0x7A4A05), 1.5f);
        return c;
    }
    case 2: // bush
    {
        Canvas c(72, 44);
        c.Draw(Union(Union(Circle(20, 28, 15), Circle(38, 20, 18)), Union(Circle(54, 28, 15), RoundBox(6, 28, 66, 43, 6))),
               VerticalGradient(2, Hex(0x7FD650), 43, Hex(0x2E7A2E)), Hex(0x1F4F25), 2.5f);
        c.Fill(Circle(30, 16, 3), Hex(0xE23C3C));
        c.Fill(Circle(48, 24, 3), Hex(0xE23C3C));
        return c;
    }
    case 3: // small rock
    {
        Canvas c(36, 24);
        c.Draw(Ellipse(18, 15, 16, 9), VerticalGradient(4, Hex(0xB9B4B0), 24, Hex(0x77706C)), kInk, 2.0f);
        return c;
    }
    case 4: // big rock
    {
        Canvas c(72, 56);
        c.Draw(Polygon({4, 54, 12, 20, 30, 4, 52, 10, 68, 30, 70, 54}), VerticalGradient(4, Hex(0xB9B4B0), 54, Hex(0x6A635F)), kInk, 2.5f);
        c.Fill(Capsule(24, 22, 38, 32, 1.5f), Hex(0x5E5854));
        return c;
    }
    default: // mushroom
    {
        Canvas c(36, 40);
        c.Draw(RoundBox(12, 18, 24, 39, 4), Flat(Hex(0xF3E6CF)), kInk, 2.0f);
        c.Draw(Intersect(Ellipse(18, 20, 17, 16), RoundBox(0, 0, 36, 22, 0)), Flat(Hex(0xD9342B)), kInk, 2.0f);
        for (float x : {10.0f, 20.0f, 27.0f})
            c.Fill(Circle(x, x == 20.0f ? 8 : 14, 2.5f), Hex(0xFFFFFF));
        return c;
    }
    }
}
} // namespace

Canvas Collectible()
{
    Canvas c(40, 40);
    c.Fill(Circle(20, 20, 19), Colour{1.0f, 0.9f, 0.4f, 0.3f});
    c.Draw(Polygon({20, 3, 34, 16, 20, 37, 6, 16}), VerticalGradient(3, Hex(0xFFF1A8), 37, Hex(0xE59A12)), Hex(0x7A4A05), 2.5f);
    c.Fill(Polygon({20, 7, 28, 16, 20, 16}), Colour{1, 1, 1, 0.7f});
    return c;
}


bool WriteLevelElements(ArtFolder& f)
{
    return f.WriteSprite("Collectible", "pickups/collectible.png", Collectible()) && f.WriteSprite("HealthItem", "pickups/health.png", HealthItem()) &&
           f.WriteSprite("Secret", "pickups/secret.png", Secret()) &&
           f.WriteSprite("CheckpointDown", "elements/checkpoint-down.png", Flag(false), {.pivotX = 0.25f, .pivotY = 0.0f}) &&
           f.WriteSprite("CheckpointUp", "elements/checkpoint-up.png", Flag(true), {.pivotX = 0.25f, .pivotY = 0.0f}) &&
           f.WriteSprite("DoorClosed", "elements/door-closed.png", Door(false), {.pivotY = 0.0f}) &&
           f.WriteSprite("DoorOpen", "elements/door-open.png", Door(true), {.pivotY = 0.0f}) &&
           f.WriteSprite("PlateUp", "elements/plate-up.png", Plate(false), {.pivotY = 0.0f}) &&
           f.WriteSprite("PlateDown", "elements/plate-down.png", Plate(true), {.pivotY = 0.0f}) && f.WriteSprite("Lift", "contraptions/lift.png", Lift()) &&
           f.WriteSprite("Spring", "contraptions/spring.png", Spring(), {.pivotY = 0.0f}) &&
           f.WriteSprite("Launcher", "contraptions/launcher.png", Launcher(), {.pivotY = 0.0f}) &&
           f.WriteSprite("RopeLink", "contraptions/rope-link.png", RopeLink()) && f.WriteSprite("RopeEnd", "contraptions/rope-end.png", RopeEnd()) &&
           f.WriteSprite("Crate", "contraptions/crate.png", Crate()) && f.WriteSprite("BuoyantBlock", "contraptions/buoyant-block.png", BuoyantBlock());
}

bool WriteTerrain(ArtFolder& f)
{
    // The shape style "grass": one start cap, two bodies and one end cap per side, packed in one
    // atlas row by row; the frame table names each piece as the style looks it up
    // ("grass_Top_Body_1.png").
    const char* style = "grass";
    const char* const kSides[] = {"Top", "Bottom", "Left", "Right"};
    const char* const kLists[] = {"Start", "Body", "End"};
    Canvas atlas(256, 256);
    std::string frames = "# name x y width height (pixels, y down from the top left)\n";
    int x = 0, y = 0, rowHeight = 0;
    std::string definition = "<ShapeStyleDefinition>\n  <name>" + std::string(style) + "</name>\n  <sideCounts>\n";
    for (int side = 0; side < 4; ++side)
    {
        const int counts[3] = {1, 2, 1};
        definition += "    <SideCounts><variantCounts>";
        for (int list = 0; list < 3; ++list)
        {
            definition += "<int>" + std::to_string(counts[list]) + "</int>";
            for (int k = 0; k < counts[list]; ++k)
            {
                const Canvas piece = EdgePiece(side, list, k);
                if (x + piece.Width() > atlas.Width())
                    x = 0, y += rowHeight + 2, rowHeight = 0;
                atlas.Place(piece, x, y);
                frames += std::string(style) + "_" + kSides[side] + "_" + kLists[list] + "_" + std::to_string(k) + ".png " + std::to_string(x) +
                          " " + std::to_string(y) + " " + std::to_string(piece.Width()) + " " + std::to_string(piece.Height()) + "\n";
                x += piece.Width() + 2;
                rowHeight = std::max(rowHeight, piece.Height());
            }
        }
        definition += "</variantCounts></SideCounts>\n";
    }
    definition += "  </sideCounts>\n</ShapeStyleDefinition>\n";
    if (!f.WriteText("terrain/grass-style.xml", definition) || !f.WriteText("terrain/grass-edges.txt", frames) ||
        !f.WriteSprite("GrassEdges", "terrain/grass-edges.png", atlas) || !f.WritePicture("terrain/grass-fill.png", FillTexture()))
        return false;
    f.Describe(Section::Pictures, "texture GrassFill from terrain/grass-fill.png filter bilinear wrap repeat");
    // The ground is solid: its fill draws opaque (the tile sets' opaque look), the edges blend over it.
    f.Describe(Section::Pictures,
               "shape-style Grass from terrain/grass-style.xml atlas GrassEdgesTexture frames terrain/grass-edges.txt fill GrassFill fill-shader Tiles/Opaque");

    // The tile set: 32-pixel tiles, 2 pixels apart, a 1-pixel margin, 4 columns by 3 rows.
    Canvas tiles(kTileColumns * (kTileSize + kTileSpacing) + kTileMargin, kTileRows * (kTileSize + kTileSpacing) + kTileMargin);
    std::string table = "# tile size, spacing, margin; tiles left to right, top to bottom\n" + std::to_string(kTileSize) + " " +
                        std::to_string(kTileSize) + " " + std::to_string(kTileSpacing) + " " + std::to_string(kTileMargin) + "\n";
    for (int i = 0; i < kTileColumns * kTileRows; ++i)
    {
        tiles.Place(Tile(i), kTileMargin + (i % kTileColumns) * (kTileSize + kTileSpacing), kTileMargin + (i / kTileColumns) * (kTileSize + kTileSpacing));
        table += std::string(kSheetTiles[i].name) + ((i + 1) % kTileColumns == 0 ? "\n" : " ");
    }
    if (!f.WriteSprite("Tiles", "terrain/tiles.png", tiles) || !f.WriteText("terrain/tiles.txt", table))
        return false;
    f.Describe(Section::Pictures, TileLibraryLine());

    const char* decorations[] = {"grass-tuft", "flower", "bush", "rock-small", "rock-big", "mushroom"};
    const char* names[] = {"DecorGrass", "DecorFlower", "DecorBush", "DecorRockSmall", "DecorRockBig", "DecorMushroom"};
    for (int i = 0; i < 6; ++i)
        if (!f.WriteSprite(names[i], std::string("terrain/decor-") + decorations[i] + ".png", Decoration(i), {.pivotY = 0.0f}))
            return false;
    return f.WriteSprite("ParallaxFar", "terrain/parallax-far.png", Parallax(true), {.pivotY = 0.0f}) &&
           f.WriteSprite("ParallaxNear", "terrain/parallax-near.png", Parallax(false), {.pivotY = 0.0f});
}
} // namespace art
