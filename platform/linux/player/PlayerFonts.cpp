#include "platform/linux/player/PlayerFonts.h"
#include <memory>
#include "engine/core/system/HostFacts.h"
#include "platform/ios/device/SystemInfo.h"
#include "platform/linux/fonts/FontCatalogue.h"
#include "platform/linux/host/HostOptions.h"

namespace
{
std::unique_ptr<LinuxFonts::FontCatalogue> s_Catalogue;
} // namespace

void InstallPlayerFonts(const HostOptions& options)
{
    LinuxFonts::FontCatalogueSettings settings;
    settings.fontDirs = options.fontDirs;
    if (const char* language = HostSystemLanguage(); language != nullptr && language[0] != 0)
        settings.language = language;
    // The host's own fallback list, which follows the system language.
    settings.fallbackFamilies = GetFontFallbackList();
    s_Catalogue = std::make_unique<LinuxFonts::FontCatalogue>(settings);
    LinuxFonts::InstallHostFonts(s_Catalogue.get());
}

void UninstallPlayerFonts()
{
    LinuxFonts::InstallHostFonts(nullptr);
    s_Catalogue.reset();
}

std::string PlayerSystemFontPath(bool bold)
{
    return s_Catalogue != nullptr ? s_Catalogue->FindByName("System Font", bold, false).filePath : std::string();
}
