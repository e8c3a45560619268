#include "engine/ui/text/FreeTypeLibrary.h"
#include <cstdlib>
#include FT_MODULE_H
#include FT_BITMAP_H
#include "engine/core/logging/LogAssert.h"

namespace TextRendering
{
namespace
{
FT_Library s_Library = nullptr;
FT_Memory s_Memory = nullptr;
bool s_Initialised = false;
bool s_BitmapInitialised = false;
FT_Bitmap s_ConvertedBitmap;

void* FontAlloc(FT_Memory, long size) { return std::malloc(size_t(size)); }
void FontFree(FT_Memory, void* block) { std::free(block); }
void* FontRealloc(FT_Memory, long, long newSize, void* block) { return std::realloc(block, size_t(newSize)); }
} // namespace

bool InitFreeType()
{
    if (s_Initialised)
        return s_Library != nullptr;
    s_Initialised = true;
    s_Memory = static_cast<FT_Memory>(std::calloc(1, sizeof(*s_Memory)));
    if (s_Memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        ErrorString("Could not initialize FreeType");
        return false;
    }
    s_Memory->alloc = FontAlloc;
    s_Memory->free = FontFree;
    s_Memory->realloc = FontRealloc;
    if (FT_New_Library(s_Memory, &s_Library) != 0)
    {
        std::free(s_Memory);
        s_Memory = nullptr;
        s_Library = nullptr;
        ErrorString("Could not initialize FreeType");
        return false;
    }
    FT_Add_Default_Modules(s_Library);
    return true;
}

void CleanupFreeType()
{
    if (s_BitmapInitialised && s_Library != nullptr)
        FT_Bitmap_Done(s_Library, &s_ConvertedBitmap);
    s_BitmapInitialised = false;
    if (s_Library != nullptr)
        FT_Done_Library(s_Library);
    s_Library = nullptr;
    std::free(s_Memory);
    s_Memory = nullptr;
    s_Initialised = false;
}

FT_Library GetFreeTypeLibrary()
{
    if (!s_Initialised)
        InitFreeType();
    return s_Library;
}

FT_Bitmap& GetConvertedBitmap()
{
    if (!s_BitmapInitialised)
    {
        FT_Bitmap_Init(&s_ConvertedBitmap);
        s_BitmapInitialised = true;
    }
    return s_ConvertedBitmap;
}
} // namespace TextRendering
