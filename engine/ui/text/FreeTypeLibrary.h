// The process-wide FreeType library of the text module, started with the Font class and shut down
// with it. Every face of every font is opened through it.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

namespace TextRendering
{
bool InitFreeType();
void CleanupFreeType();
// Null when start-up failed (the failure was logged once).
FT_Library GetFreeTypeLibrary();
// The bitmap that glyphs of other pixel modes are converted into; kept for the process.
FT_Bitmap& GetConvertedBitmap();
} // namespace TextRendering
