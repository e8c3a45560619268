#include "engine/ui/text/FreeTypeLibrary.h"
#include <cstring>
#include FT_MODULE_H
#include FT_BITMAP_H
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace TextRendering
{
namespace
{
FT_Library s_Library = nullptr;
FT_Memory s_Memory = nullptr;
bool s_Initialised = false;
bool s_BitmapInitialised = false;
FT_Bitmap s_ConvertedBitmap;

// FreeType copes with a failed allocation: these answer null instead of stopping.
void* FontAlloc(FT_Memory, long size)
{
    return MallocWithLabel(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void FontFree(FT_Memory, void* block) { REDER_FREE(kMemFont, block); }
void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocWithLabel(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
} // namespace

bool InitFreeType()
{
    if (s_Initialised)
        return s_Library != nullptr;
    // Marked (and the former field name registered) also when the start-up below fails.
    s_Initialised = true;
    RegisterFieldRename("CharacterInfo", "width", "advance");
    s_Memory = static_cast<FT_Memory>(MallocWithLabel(sizeof(*s_Memory), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (s_Memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        ErrorString("Could not initialize FreeType");
        return false;
    }
    std::memset(s_Memory, 0, sizeof(*s_Memory));
    s_Memory->alloc = FontAlloc;
    s_Memory->free = FontFree;
    s_Memory->realloc = FontRealloc;
    if (FT_New_Library(s_Memory, &s_Library) != 0)
    {
        REDER_FREE(kMemFont, s_Memory);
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
    REDER_FREE(kMemFont, s_Memory);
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
