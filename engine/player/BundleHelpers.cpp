#include "engine/player/BundleHelpers.h"
#include <link.h>
#include <unistd.h>
#include <climits>
#include <cstring>
#include "engine/core/paths/UnicodeConversion.h"

namespace
{
int CollectLoadedImageName(struct dl_phdr_info* info, size_t, void* user)
{
    auto& names = *static_cast<std::vector<core::string>*>(user);
    // The loader lists the executable first, under an empty name.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        names.emplace_back(info->dlpi_name);
    return 0;
}

bool IsUTF8Text(const char* text, size_t length)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    std::vector<uint16_t> units(length + 1);
    uint16_t* target = units.data();
    return ConvertUTF8ToUTF16Units(source, source + length, target) == kConversionOK;
}
} // namespace

core::string GetExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return length > 0 && size_t(length) < sizeof(path) ? core::string(path, size_t(length)) : core::string();
}

std::vector<core::string> GetLoadedImageNames()
{
    std::vector<core::string> names;
    dl_iterate_phdr(&CollectLoadedImageName, &names);
    const core::string executable = GetExecutablePath();
    std::erase(names, executable);
    return names;
}

core::string CStringToCoreString(const char* text)
{
    if (text == nullptr)
        return core::string();
    const size_t length = std::strlen(text);
    return IsUTF8Text(text, length) ? core::string(text, length) : core::string();
}
