#include "platform/linux/skeleton/formats/AtlasTextReader.h"

#include "platform/linux/skeleton/formats/SkeletonDefinition.h"
#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace skeleton
{
namespace
{
std::string_view Trim(std::string_view text)
{
    const char* spaces = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

class LineSource
{
public:
    explicit LineSource(std::string_view text) : m_Text(text) {}
    bool Next(std::string_view& line)
    {
        if (m_Position >= m_Text.size())
            return false;
        auto end = m_Text.find('\n', m_Position);
        if (end == std::string_view::npos)
            end = m_Text.size();
        line = m_Text.substr(m_Position, end - m_Position);
        m_Position = end + 1;
        return true;
    }
    std::string_view Require()
    {
        std::string_view line;
        if (!Next(line))
            Fail("the atlas text ends inside a page or region");
        return line;
    }
    std::string_view Value()
    {
        const std::string_view line = Require();
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            Fail("invalid line: %.*s", static_cast<int>(std::min<std::size_t>(line.size(), 200)), line.data());
        return Trim(line.substr(colon + 1));
    }
    // Up to four values; unlike the old shared buffer, a short line never reuses values of an
    // earlier line: each caller states how many it needs.
    int Tuple(std::string_view (&values)[4])
    {
        const std::string_view line = Require();
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            Fail("invalid line: %.*s", static_cast<int>(std::min<std::size_t>(line.size(), 200)), line.data());
        std::string_view rest = line.substr(colon + 1);
        int count = 0;
        for (; count < 3; ++count)
        {
            const auto comma = rest.find(',');
            if (comma == std::string_view::npos)
                break;
            values[count] = Trim(rest.substr(0, comma));
            rest = rest.substr(comma + 1);
        }
        values[count++] = Trim(rest);
        for (int i = count; i < 4; ++i)
            values[i] = {};
        return count;
    }

private:
    std::string_view m_Text;
    std::size_t m_Position = 0;
};

void NeedValues(int count, int needed, const char* what)
{
    if (count < needed)
        Fail("the %s line has %d of its %d values", what, count, needed);
}

int32_t ParseInt(std::string_view text)
{
    const std::string copy(Trim(text));
    if (copy.empty())
        Fail("'%s' is not an integer", copy.c_str());
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Fail("'%s' is not an integer", copy.c_str());
    return static_cast<int32_t>(value);
}

bool ParseBool(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    Fail("'%s' is not a boolean", std::string(text).c_str());
}

template<class Enum, std::size_t N>
Enum ParseMember(const std::string_view (&table)[N], std::string_view text, const char* what)
{
    const int index = names::IndexOf(table, text);
    if (index < 0)
        Fail("unknown %s: %s", what, std::string(text).c_str());
    return static_cast<Enum>(index);
}

bool IsPlainComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
} // namespace

AtlasTextReader::AtlasTextReader(std::vector<std::unique_ptr<AtlasPageRecord>> pages, std::vector<AtlasRegionRecord> regions)
    : m_Pages(std::move(pages)), m_Regions(std::move(regions))
{
}

AtlasTextReader::~AtlasTextReader() = default;

std::unique_ptr<AtlasTextReader> AtlasTextReader::Create(const std::filesystem::path& path, PageTextureLoader& loader, std::string* error)
{
    std::string text;
    if (!ReadSkeletonFile(path, text, error))
        return nullptr;
    return Load(text, path.parent_path().string(), loader, error);
}

std::unique_ptr<AtlasTextReader> AtlasTextReader::Load(std::string_view text, const std::string& imagesFolder, PageTextureLoader& loader, std::string* error)
{
    std::unique_ptr<AtlasTextReader> atlas(new AtlasTextReader());
    atlas->m_Loader = &loader;
    try
    {
        LineSource lines(text);
        AtlasPageRecord* page = nullptr;
        std::string_view values[4];
        std::string_view raw;
        while (lines.Next(raw))
        {
            const std::string_view line = Trim(raw);
            if (line.empty())
            {
                page = nullptr;
                continue;
            }
            if (!page)
            {
                auto record = std::make_unique<AtlasPageRecord>();
                record->Name = std::string(line);
                if (!IsPlainComponent(record->Name))
                    Fail("page name '%s' is not a plain file name", record->Name.c_str());
                int count = lines.Tuple(values);
                if (count == 2)
                {
                    record->Width = ParseInt(values[0]);
                    record->Height = ParseInt(values[1]);
                    count = lines.Tuple(values);
                }
                record->Format = ParseMember<AtlasPixelFormat>(names::kAtlasFormats, values[0], "pixel format");
                NeedValues(lines.Tuple(values), 2, "filter");
                record->MinFilter = ParseMember<AtlasTextureFilter>(names::kAtlasFilters, values[0], "filter");
                record->MagFilter = ParseMember<AtlasTextureFilter>(names::kAtlasFilters, values[1], "filter");
                const std::string_view repeat = lines.Value();
                if (repeat == names::kRepeatX)
                    record->UWrap = AtlasTextureWrap::Repeat;
                else if (repeat == names::kRepeatY)
                    record->VWrap = AtlasTextureWrap::Repeat;
                else if (repeat == names::kRepeatXY)
                    record->UWrap = record->VWrap = AtlasTextureWrap::Repeat;
                const std::string path = imagesFolder.empty() ? record->Name : imagesFolder + "/" + record->Name;
                page = record.get();
                atlas->m_Pages.push_back(std::move(record));
                loader.Load(*page, path);
                // A page of size 0 would divide every region's UVs by zero.
                if (page->Width <= 0 || page->Height <= 0)
                    Fail("page '%s' has no size", page->Name.c_str());
                continue;
            }
            AtlasRegionRecord region;
            region.Page = page;
            region.Name = std::string(line);
            region.Rotate = ParseBool(lines.Value());
            NeedValues(lines.Tuple(values), 2, "position");
            region.X = ParseInt(values[0]);
            region.Y = ParseInt(values[1]);
            NeedValues(lines.Tuple(values), 2, "size");
            const int32_t w = ParseInt(values[0]);
            const int32_t h = ParseInt(values[1]);
            const float pw = static_cast<float>(page->Width), ph = static_cast<float>(page->Height);
            const float x = static_cast<float>(region.X), y = static_cast<float>(region.Y);
            region.U = x / pw;
            region.V = y / ph;
            region.U2 = (x + static_cast<float>(region.Rotate ? h : w)) / pw;
            region.V2 = (y + static_cast<float>(region.Rotate ? w : h)) / ph;
            region.Width = w < 0 ? (w == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -w) : w;
            region.Height = h < 0 ? (h == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -h) : h;
            int count = lines.Tuple(values);
            if (count == 4)
            {
                region.Splits = std::vector<int32_t>{ParseInt(values[0]), ParseInt(values[1]), ParseInt(values[2]), ParseInt(values[3])};
                count = lines.Tuple(values);
                if (count == 4)
                {
                    region.Pads = std::vector<int32_t>{ParseInt(values[0]), ParseInt(values[1]), ParseInt(values[2]), ParseInt(values[3])};
                    count = lines.Tuple(values);
                }
            }
            NeedValues(count, 2, "orig");
            region.OriginalWidth = ParseInt(values[0]);
            region.OriginalHeight = ParseInt(values[1]);
            NeedValues(lines.Tuple(values), 2, "offset");
            region.OffsetX = static_cast<float>(ParseInt(values[0]));
            region.OffsetY = static_cast<float>(ParseInt(values[1]));
            region.Index = ParseInt(lines.Value());
            atlas->m_Regions.push_back(std::move(region));
        }
        return atlas;
    }
    catch (const SkeletonReadError& failure)
    {
        if (error)
            *error = failure.what();
        atlas->Dispose();
        return nullptr;
    }
}

const AtlasRegionRecord* AtlasTextReader::FindRegion(std::string_view name) const
{
    for (const auto& region : m_Regions)
        if (region.Name == name)
            return &region;
    return nullptr;
}

void AtlasTextReader::FlipV()
{
    for (auto& region : m_Regions)
    {
        region.V = 1 - region.V;
        region.V2 = 1 - region.V2;
    }
}

void AtlasTextReader::Dispose()
{
    if (!m_Loader)
        return;
    for (const auto& page : m_Pages)
        if (page->Texture)
            m_Loader->Unload(page->Texture);
    m_Loader = nullptr;
}
} // namespace skeleton
