// Installed fonts: a process-wide table from (family, style) to a font file and face index,
// filled from the host's font list and by scanning files with FreeType; a family the table does
// not know is asked of the host once. The host answers through the functions it installs.
#pragma once
#include <string>
#include <vector>
#include "engine/ui/text/FontImpl.h"

namespace TextRendering
{
struct SystemFontInfo
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    std::string filePath;
    bool bold = false;
    bool italic = false;
};

struct SystemFontHost
{
    std::vector<SystemFontInfo> (*ListSystemFonts)() = nullptr;
    // All fields empty when the host knows no such font.
    SystemFontInfo (*FindSystemFontByName)(const std::string& name, bool bold, bool italic) = nullptr;
    std::vector<std::string> (*HostGetFallbackFontNames)() = nullptr;
};

// Installs the host and the font-face loader; null uninstalls. Clears the tables.
void SetSystemFontHost(const SystemFontHost* host);
// Opens the face of key into the cache (or records it missing); null when there is none.
FT_Face LoadOSFontFace(FaceCache& cache, const FontFaceKey& key);
// The engine's names, the host's fallback names, then "LastResort".
std::vector<std::string> BuildFallbackFontNames();
void ScanFontFileFaces(const std::string& path);
void DestroyOSFontTables();
size_t GetOSFontTableSize();
} // namespace TextRendering
