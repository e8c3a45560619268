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
// Made on the first lookup of an installed face, kept until the Font class shuts down.
std::unique_ptr<std::map<FontFaceKey, OSFontLocation>> OSFontTable;
std::unique_ptr<std::set<std::string>> ScannedFontFiles;

int32_t StyleOf(bool bold, bool italic) { return (bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0); }

void AddOSFontEntry(const FontFaceKey& key, const OSFontLocation& location)
{
    auto it = OSFontTable->find(key);
    if (it == OSFontTable->end())
    {
        OSFontTable->emplace(key, location);
        return;
    }
    if (it->second.faceIndex != -1 || (it->second.faceIndex == location.faceIndex && it->second.path == location.path))
        return;
    it->second = location;
}

// What a scan needs of one face of a font file; the face count stays 1 until a face was read.
struct FaceInfo
{
    FT_Long faceCount = 1;
    std::string familyName;
    FT_Long styleFlags = 0;
    FT_Long faceFlags = 0;
};

// Opens face index of the file only long enough to read it; false when it does not open or has no
// family name.
bool ReadFaceInfo(FT_Library library, const std::string& path, FT_Long index, FaceInfo& info)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0)
        return false;
    info.faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    info.familyName = named ? face->family_name : "";
    info.styleFlags = face->style_flags;
    info.faceFlags = face->face_flags;
    FT_Done_Face(face);
    return named;
}

void RecordMissing(const FontFaceKey& key) { (*OSFontTable)[key] = OSFontLocation{std::string(), 0}; }

void BuildOSFontTable()
{
    OSFontTable = std::make_unique<std::map<FontFaceKey, OSFontLocation>>();
    ScannedFontFiles = std::make_unique<std::set<std::string>>();
    if (s_Host == nullptr || s_Host->ListSystemFonts == nullptr)
        return;
    for (const SystemFontInfo& info : s_Host->ListSystemFonts())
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
    if (!OSFontTable)
        BuildOSFontTable();
    FaceInfo info;
    for (FT_Long i = 0; i < info.faceCount && i < 65536; ++i)
    {
        if (ReadFaceInfo(library, path, i, info) && (info.faceFlags & FT_FACE_FLAG_SCALABLE))
            AddOSFontEntry(FontFaceKey{info.familyName, StyleOf(info.styleFlags & FT_STYLE_FLAG_BOLD, info.styleFlags & FT_STYLE_FLAG_ITALIC)},
                           OSFontLocation{path, int32_t(i)});
    }
}

FT_Face LoadOSFontFace(FaceCache& cache, const FontFaceKey& key)
{
    if (!OSFontTable)
        BuildOSFontTable();
    OSFontLocation location;
    auto known = OSFontTable->find(key);
    if (known != OSFontTable->end() && known->second.faceIndex != -1)
    {
        location = known->second;
    }
    else
    {
        SystemFontInfo answer;
        if (s_Host != nullptr && s_Host->FindSystemFontByName != nullptr)
            answer = s_Host->FindSystemFontByName(key.name, key.style & kStyleBold, key.style & kStyleItalic);
        if (answer.filePath.empty())
        {
            RecordMissing(key);
        }
        else
        {
            bool sameName = key.name == answer.familyName;
            if (ScannedFontFiles->insert(answer.filePath).second)
            {
                ScanFontFileFaces(answer.filePath);
                if (sameName)
                {
                    auto it = OSFontTable->find(key);
                    if (it != OSFontTable->end() && it->second.faceIndex != -1)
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
                auto it = OSFontTable->find(alias);
                if (it != OSFontTable->end() && it->second.faceIndex != -1)
                {
                    location = it->second;
                    (*OSFontTable)[key] = location;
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
    OSFontTable.reset();
    ScannedFontFiles.reset();
}

size_t GetOSFontTableSize() { return OSFontTable ? OSFontTable->size() : 0; }
} // namespace TextRendering
