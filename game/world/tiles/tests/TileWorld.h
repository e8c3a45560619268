// Tile maps on the camera's engine world: a registry of tile sets in a fresh mesh cache, a
// "mask sheet" terrain whose tile i has shape mask i (so every connection shape is a tile), and
// maps painted from text rows, top row first ('#' the terrain, 'o' a second terrain, '.' empty).
// Painted tiles get well-formed shapes: an edge bit toward every painted neighbour, a corner bit
// only where the diagonal and both edges beside it are painted.
#pragma once
#include <string>
#include <vector>
#include "game/world/camera/tests/CameraWorld.h"
#include "game/world/tiles/TileSet.h"
#include "game/world/tiles/TileGridMesh.h"

namespace TileTests
{
// A box in cell units: the cells it covers as floats (left, bottom, right, top).
struct CellBox
{
    float left, bottom, right, top;
    float depth;
    float localZ;
    int32_t layer;
};

class TileWorldTest : public CameraTests::CameraWorldTest
{
protected:
    static constexpr int32_t kTileSize = 16;
    static constexpr int32_t kMaskTiles = 512;
    void SetUp() override;

    // The tile set with `terrains` mask-sheet terrains; terrain t's tiles start at t * 512.
    Ref<TileSet> MakeTileSet(int32_t terrainCount = 1);
    Ref<TileGridMesh> Paint(const std::vector<std::string>& rows, bool outsideJoins = false);
    std::vector<CellBox> Build(const Ref<TileGridMesh>& map, bool extendToBorder = false);
    // The map's colliders as boxes.
    static std::vector<CellBox> Boxes(const Ref<TileGridMesh>& map);
    // The well-formed mask of a painted cell (shape rows from the top).
    static int32_t WellFormedMask(const std::vector<std::string>& rows, int32_t x, int32_t y, bool outsideJoins);

    Ref<TileSet> m_TileSet;
};
} // namespace TileTests
