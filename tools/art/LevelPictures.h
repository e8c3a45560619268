// The pictures of a level besides its characters: pickups, level elements and contraptions,
// terrain (a shape style with its fill and edge atlas, a tile set, two parallax layers and
// decoration pieces).
#pragma once
#include "tools/art/ArtFolder.h"

namespace art
{
bool WriteLevelElements(ArtFolder& folder);
bool WriteTerrain(ArtFolder& folder);
// The collectible gem, also the picture of its spinning pose.
Canvas Collectible();
} // namespace art
