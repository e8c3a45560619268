#include "engine/render/gi/GIKitModule.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/gi/EnlightenApi.h"

namespace
{
Geo::AnsiAllocator* g_KitAllocator = nullptr;

void LogKitError(const char* message)
{
    ErrorString(message);
}
} // namespace

void InstallGIKit()
{
    if (g_KitAllocator != nullptr)
        return;
    g_KitAllocator = REDER_NEW(Geo::AnsiAllocator, kMemGI)();
    Geo::SetMemoryAllocator(g_KitAllocator);
    Geo::SetErrorHandler(LogKitError);
}

void RemoveGIKit()
{
    Geo::SetErrorHandler(nullptr);
    Geo::SetMemoryAllocator(nullptr);
    REDER_DELETE(g_KitAllocator, kMemGI);
    g_KitAllocator = nullptr;
}
