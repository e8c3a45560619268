#include "engine/core/system/CoreFileSystem.h"

#include <atomic>
#include "engine/core/system/LocalCoreFileSystem.h"

namespace
{
std::atomic<CoreFileSystem*> s_Installed{nullptr};

CoreFileSystem& LocalFileSystem()
{
    static LocalCoreFileSystem s_Local;
    return s_Local;
}
}

CoreFileSystem& GetCoreFileSystem()
{
    CoreFileSystem* installed = s_Installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : LocalFileSystem();
}

void SetCoreFileSystem(CoreFileSystem* fileSystem)
{
    s_Installed.store(fileSystem, std::memory_order_release);
}
