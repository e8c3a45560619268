// One cell of a tile build.
#pragma once
#include "api/physics3d/Collider.h"

class TerrainType;

// One cell of a build. Codes 0..6 along x and along y (see ClassifyShape); the terrain is held by
// the map's tile set for the whole build.
struct TypeHolder
{
    int32_t horizontalCode = 0;
    int32_t verticalCode = 0;
    TerrainType* terrain = nullptr;
    int32_t coverage = 0;
};
