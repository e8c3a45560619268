// The UI skin: panel, buttons in three states, toggle, slider, icons, the world map's node, path
// and walker, and the title screen's logo art.
#pragma once
#include "tools/art/ArtFolder.h"

namespace art
{
bool WriteInterface(ArtFolder& folder);
} // namespace art
