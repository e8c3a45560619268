#include "engine/ui/text/SystemFonts.h"
#include <map>
#include <memory>
#include <set>
#include "engine/ui/text/FreeTypeLibrary.h"

namespace TextRendering
{
namespace
{
struct OSFontLocation
{
    std::string path;
    int32_t faceIndex = -1;
};

const SystemFontHost* s_Host = nullptr;
std::unique_ptr<std::map<FontFaceKey, OSFontLocation>> s_Table;
std::unique_ptr<std::set<std::string>> s_Scanned;

int32_t StyleOf(bool bold, bool italic) { return (bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0); }

void AddOSFontEntry(const FontFaceKey& key, const OSFontLocation& location)
{
    auto it = s_Table->find(key);
    if (it == s_Table->end())
    {
        s_Table->emplace(key, location);
        return;
    }
    if (it->second.faceIndex != -1 || (it->second.faceIndex == location.faceIndex && it->second.path == location.path))
        return;
    it->second = location;
}

void RecordMissing(const FontFaceKey& key) { (*s_Table)[key] = OSFontLocation{std::string(), 0}; }

void BuildOSFontTable()
{
    s_Table = std::make_unique<std::map<FontFaceKey, OSFontLocation>>();
    s_Scanned = std::make_unique<std::set<std::string>>();
    if (s_Host == nullptr || s_Host->HostListSystemFonts == nullptr)
        return;
    for (const SystemFontInfo& info : s_Host->HostListSystemFonts())
        if (!info.familyName.empty())
            AddOSFontEntry(FontFaceKey{info.familyName, StyleOf(info.bold, info.italic)}, OSFontLocation{info.filePath, -1});
}
} // namespace

void SetSystemFontHost(const SystemFontHost* host)
{
    DestroyOSFontTables();
    s_Host = host;
    SetOSFontFaceLoader(host != nullptr ? LoadOSFontFace : nullptr);
    SetFallbackFontNames(host != nullptr ? BuildFallbackFontNames() : std::vector<std::string>());
}

std::vector<std::string> BuildFallbackFontNames()
{
    std::vector<std::string> names = {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                                      "Malgun Gothic", "Gulim", "MS Gothic", "Nirmala UI"};
    if (s_Host != nullptr && s_Host->HostGetFallbackFontNames != nullptr)
        for (std::string& name : s_Host->HostGetFallbackFontNames())
            names.push_back(std::move(name));
    names.push_back("LastResort");
    return names;
}

void ScanFontFileFaces(const std::string& path)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    if (!s_Table)
        BuildOSFontTable();
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount && i < 65536; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            continue;
        faceCount = face->num_faces;
        if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE))
            AddOSFontEntry(FontFaceKey{face->family_name, StyleOf(face->style_flags & FT_STYLE_FLAG_BOLD, face->style_flags & FT_STYLE_FLAG_ITALIC)},
                           OSFontLocation{path, int32_t(i)});
        FT_Done_Face(face);
    }
}

FT_Face LoadOSFontFace(FaceCache& cache, const FontFaceKey& key)
{
    if (!s_Table)
        BuildOSFontTable();
    OSFontLocation location;
    auto known = s_Table->find(key);
    if (known != s_Table->end() && known->second.faceIndex != -1)
    {
        location = known->second;
    }
    else
    {
        SystemFontInfo answer;
        if (s_Host != nullptr && s_Host->HostFindSystemFontByName != nullptr)
            answer = s_Host->HostFindSystemFontByName(key.name, key.style & kStyleBold, key.style & kStyleItalic);
        if (answer.filePath.empty())
        {
            RecordMissing(key);
        }
        else
        {
            bool sameName = key.name == answer.familyName;
            if (s_Scanned->insert(answer.filePath).second)
            {
                ScanFontFileFaces(answer.filePath);
                if (sameName)
                {
                    auto it = s_Table->find(key);
                    if (it != s_Table->end() && it->second.faceIndex != -1)
                        location = it->second;
                    else
                        RecordMissing(key);
                }
            }
            else if (sameName)
            {
                RecordMissing(key);
            }
            if (!sameName)
            {
                FontFaceKey alias{answer.familyName, StyleOf(answer.bold, answer.italic)};
                auto it = s_Table->find(alias);
                if (it != s_Table->end() && it->second.faceIndex != -1)
                {
                    location = it->second;
                    (*s_Table)[key] = location;
                }
                else
                {
                    RecordMissing(alias);
                    RecordMissing(key);
                }
            }
        }
    }
    if (location.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (GetFreeTypeLibrary() == nullptr || FT_New_Face(GetFreeTypeLibrary(), location.path.c_str(), location.faceIndex, &face) != 0)
        face = nullptr;
    FT_Face& slot = cache[key];
    if (slot != nullptr && slot != face)
        FT_Done_Face(slot);
    slot = face;
    return face;
}

void DestroyOSFontTables()
{
    s_Table.reset();
    s_Scanned.reset();
}

size_t GetOSFontTableSize() { return s_Table ? s_Table->size() : 0; }
} // namespace TextRendering
