// Sprites cache geometry built from their texture's size and mip levels; after textures are
// reloaded or the global mip limit changes, every sprite rebuilds it before its next use.
#pragma once

// Sets both render-data-out-of-date flags of every live sprite.
void MarkAllSpritesDirty();
