// The Linux stand-in for the operating system's font list: scans the configured font folders
// once with FreeType, one entry per scalable face, and answers family lookups from that list.
// "System Font" is a configured family. Family names are only keys into the scanned list: no
// file outside the configured folders is ever opened.
#pragma once
#include <string>
#include <vector>
#include "engine/ui/text/SystemFonts.h"

namespace LinuxFonts
{
struct FontCatalogueSettings
{
    std::vector<std::string> fontDirs;            // empty: the default folders
    std::string systemFontFamily = "DejaVu Sans";
    std::string language = "en";                  // the first preferred language
    std::vector<std::string> fallbackFamilies;    // empty: the phone's list
};

struct CatalogueEntry
{
    std::string family;
    std::string style;
    std::string path;
    int32_t faceIndex = 0;
    bool bold = false;
    bool italic = false;
};

// The XDG data folders' fonts/ and /usr/share/fonts.
std::vector<std::string> DefaultFontDirs();
// The phone's fallback families, reordered for Korean and Chinese first languages.
std::vector<std::string> PhoneFallbackFamilies(const std::string& language);

class FontCatalogue
{
public:
    explicit FontCatalogue(FontCatalogueSettings settings) : m_Settings(std::move(settings)) {}
    const std::vector<CatalogueEntry>& Entries();
    TextRendering::SystemFontInfo FindByName(const std::string& name, bool bold, bool italic);
    const FontCatalogueSettings& Settings() const { return m_Settings; }
    int lookups = 0;   // FindByName calls, for tests

private:
    void Scan();
    FontCatalogueSettings m_Settings;
    std::vector<CatalogueEntry> m_Entries;
    bool m_Scanned = false;
};

// Makes catalogue the answer of the engine's SystemFontHost (null uninstalls).
void InstallHostFonts(FontCatalogue* catalogue);
// Parses "--font-dir DIR" (repeatable) and "--language L" from a command line.
FontCatalogueSettings ParseFontArguments(int argc, const char* const* argv);
} // namespace LinuxFonts
