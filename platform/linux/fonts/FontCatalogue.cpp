#include "platform/linux/fonts/FontCatalogue.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include "engine/ui/text/FreeTypeLibrary.h"

namespace LinuxFonts
{
namespace
{
FontCatalogue* s_Catalogue = nullptr;

bool IsFontFile(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

TextRendering::SystemFontInfo ToInfo(const CatalogueEntry& entry)
{
    TextRendering::SystemFontInfo info;
    info.fontName = entry.family + (entry.style.empty() ? "" : " " + entry.style);
    info.familyName = entry.family;
    info.styleName = entry.style;
    info.filePath = entry.path;
    info.bold = entry.bold;
    info.italic = entry.italic;
    return info;
}

std::vector<TextRendering::SystemFontInfo> HostListSystemFonts()
{
    std::vector<TextRendering::SystemFontInfo> fonts;
    if (s_Catalogue != nullptr)
        for (const CatalogueEntry& entry : s_Catalogue->Entries())
            fonts.push_back(ToInfo(entry));
    return fonts;
}

TextRendering::SystemFontInfo HostFindSystemFontByName(const std::string& name, bool bold, bool italic)
{
    return s_Catalogue != nullptr ? s_Catalogue->FindByName(name, bold, italic) : TextRendering::SystemFontInfo();
}

std::vector<std::string> HostGetFallbackFontNames()
{
    if (s_Catalogue == nullptr)
        return {};
    const FontCatalogueSettings& settings = s_Catalogue->Settings();
    return settings.fallbackFamilies.empty() ? PhoneFallbackFamilies(settings.language) : settings.fallbackFamilies;
}

const TextRendering::SystemFontHost kHost = {HostListSystemFonts, HostFindSystemFontByName, HostGetFallbackFontNames};
} // namespace

std::vector<std::string> DefaultFontDirs()
{
    std::vector<std::string> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome != 0)
        dirs.push_back(std::string(dataHome) + "/fonts");
    else if (home != nullptr && *home != 0)
        dirs.push_back(std::string(home) + "/.local/share/fonts");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string list = (dataDirs != nullptr && *dataDirs != 0) ? dataDirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty())
            dirs.push_back(dir + "/fonts");
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (std::find(dirs.begin(), dirs.end(), "/usr/share/fonts") == dirs.end())
        dirs.push_back("/usr/share/fonts");
    return dirs;
}

std::vector<std::string> PhoneFallbackFamilies(const std::string& language)
{
    std::vector<std::string> names = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo",
                                      ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue",
                                      "Arial Hebrew", "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu",
                                      "Lao Sangam MN", "Geeza Pro", "Kailasa", ".PhoneFallback", ".LastResort"};
    if (language.rfind("ko", 0) == 0)
    {
        names[0] = "Apple SD Gothic Neo";
        names[1] = "Hiragino Kaku Gothic ProN";
        names[2] = "Heiti TC";
        names[3] = "Heiti SC";
    }
    else if (language.rfind("zh", 0) == 0)
    {
        names[0] = "Heiti TC";
        names[1] = "Heiti SC";
        names[2] = "Hiragino Kaku Gothic ProN";
        names[3] = "Apple SD Gothic Neo";
    }
    return names;
}

const std::vector<CatalogueEntry>& FontCatalogue::Entries()
{
    if (!m_Scanned)
        Scan();
    return m_Entries;
}

void FontCatalogue::Scan()
{
    m_Scanned = true;
    FT_Library library = TextRendering::GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    std::vector<std::string> dirs = m_Settings.fontDirs.empty() ? DefaultFontDirs() : m_Settings.fontDirs;
    std::vector<std::string> files;
    for (const std::string& dir : dirs)
    {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(dir, std::filesystem::directory_options::skip_permission_denied, error), end;
        for (; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && IsFontFile(it->path()))
                files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const std::string& path : files)
    {
        FT_Long count = 1;
        for (FT_Long i = 0; i < count && i < 65536; ++i)
        {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), i, &face) != 0)
                break;
            count = face->num_faces;
            if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE))
            {
                CatalogueEntry entry;
                entry.family = face->family_name;
                entry.style = face->style_name != nullptr ? face->style_name : "";
                entry.path = path;
                entry.faceIndex = int32_t(i);
                entry.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
                entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                m_Entries.push_back(entry);
            }
            FT_Done_Face(face);
        }
    }
}

TextRendering::SystemFontInfo FontCatalogue::FindByName(const std::string& name, bool bold, bool italic)
{
    ++lookups;
    const std::string& family = name == "System Font" ? m_Settings.systemFontFamily : name;
    const CatalogueEntry* regular = nullptr;
    for (const CatalogueEntry& entry : Entries())
    {
        if (entry.family != family)
            continue;
        if (entry.bold == bold && entry.italic == italic)
            return ToInfo(entry);
        if (!entry.bold && !entry.italic && regular == nullptr)
            regular = &entry;
    }
    return regular != nullptr ? ToInfo(*regular) : TextRendering::SystemFontInfo();
}

void InstallHostFonts(FontCatalogue* catalogue)
{
    s_Catalogue = catalogue;
    TextRendering::SetSystemFontHost(catalogue != nullptr ? &kHost : nullptr);
}

FontCatalogueSettings ParseFontArguments(int argc, const char* const* argv)
{
    FontCatalogueSettings settings;
    for (int i = 1; i + 1 < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--font-dir")
            settings.fontDirs.push_back(argv[++i]);
        else if (arg == "--language")
            settings.language = argv[++i];
    }
    return settings;
}
} // namespace LinuxFonts
