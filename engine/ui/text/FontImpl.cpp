#include "engine/ui/text/FontImpl.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace TextRendering
{
namespace
{
OSFontFaceLoader s_OSLoader = nullptr;
FrameCounter s_FrameCounter = nullptr;
std::vector<std::string> s_FallbackNames;

int32_t ClampSize(int32_t size) { return std::min(size, kMaxFontSize); }

// The default font, unless it is the font asking.
FontImpl* DefaultFontOtherThan(const FontImpl* font)
{
    FontImpl* defaultFont = GetDefaultTextFont();
    return defaultFont != font ? defaultFont : nullptr;
}

uint32_t NextPowerOfTwo(uint64_t value)
{
    uint64_t p = 1;
    while (p < value && p < (1ull << 31))
        p <<= 1;
    return uint32_t(p);
}

int32_t LoadFlagsForMode(int32_t mode)
{
    switch (mode)
    {
        case 0: return FT_LOAD_NO_HINTING;
        case 1: return FT_LOAD_DEFAULT;
        case 2: return FT_LOAD_TARGET_MONO;
        case 3: return FT_LOAD_NO_HINTING;
        default:
            ErrorString("Unknown font rendering mode.");
            return 2;
    }
}
} // namespace

bool CharacterKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index) return a.index < b.index;
    if (a.size != b.size) return a.size < b.size;
    if (a.style != b.style) return a.style < b.style;
    return a.scale < b.scale;
}

void SetOSFontFaceLoader(OSFontFaceLoader loader) { s_OSLoader = loader; }
void SetTextFrameCounter(FrameCounter counter) { s_FrameCounter = counter; }
void FontImpl::InvokeTextureRebuilt()
{
    if (owner != nullptr)
        owner->InvokeTextureRebuilt();
}

int32_t GetTextFrame() { return s_FrameCounter != nullptr ? s_FrameCounter() : 0; }

const std::vector<std::string>& GetFallbackFontNames()
{
    if (s_FallbackNames.empty())
        s_FallbackNames = {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                           "Malgun Gothic", "Gulim", "MS Gothic", "Nirmala UI", "LastResort"};
    return s_FallbackNames;
}

void SetFallbackFontNames(std::vector<std::string> names) { s_FallbackNames = std::move(names); }

FontImpl::~FontImpl()
{
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

int32_t FontImpl::CharacterToIndex(uint32_t code) const
{
    int32_t value = int32_t(code);
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        uint8_t low = uint8_t(code & 0xFF);
        if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            low = uint8_t(low + 32);
        else if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            low = uint8_t(low - 32);
        value = int32_t(int8_t(low));
    }
    return int32_t(uint32_t(value) - uint32_t(m_AsciiStartOffset));
}

int32_t FontImpl::NormaliseKey(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale, CharacterInfo& key) const
{
    if (size == 0)
        size = m_FontSize;
    size = ClampSize(size);
    if (!IsDynamic())
    {
        if (size != m_FontSize)
        {
            if (unsupported != nullptr) *unsupported |= 1;
            size = m_FontSize;
        }
        if (style != 0)
        {
            if (unsupported != nullptr) *unsupported |= 2;
            style = 0;
        }
        scale = 1.0f;
    }
    key.index = uint32_t(CharacterToIndex(code));
    key.size = size;
    key.style = style;
    key.scale = scale;
    return size;
}

const CharacterInfo* FontImpl::Find(const CharacterInfo& key) const
{
    auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), key, CharacterKeyLess);
    if (it == m_Lookup.end() || CharacterKeyLess(key, *it))
        return nullptr;
    return &*it;
}

void FontImpl::GetCharacterRects(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped, uint32_t* unsupported, float scale) const
{
    CharacterInfo key;
    NormaliseKey(code, size, style, unsupported, scale, key);
    const CharacterInfo* found = Find(key);
    if (found == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = found->vert;
    uv = found->uv;
    flipped = found->flipped;
}

float FontImpl::GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale) const
{
    CharacterInfo key;
    NormaliseKey(code, size, style, unsupported, scale, key);
    const CharacterInfo* found = Find(key);
    return found != nullptr ? found->advance * m_Tracking : 0.0f;
}

bool FontImpl::TouchCachedCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale)
{
    CharacterInfo key;
    NormaliseKey(code, size, style, unsupported, scale, key);
    const CharacterInfo* found = Find(key);
    if (found == nullptr)
        return false;
    const_cast<CharacterInfo*>(found)->lastUsedFrame = GetTextFrame();
    return true;
}

bool FontImpl::HasCharacter(uint32_t code)
{
    if (IsDynamic())
        return code > 31;
    return TouchCachedCharacter(code, 0, 0, nullptr, 1.0f);
}

const float* FontImpl::FindKerning(uint16_t first, uint16_t second) const
{
    auto key = std::make_pair(first, second);
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                               [](const std::pair<std::pair<uint16_t, uint16_t>, float>& e, const std::pair<uint16_t, uint16_t>& k) { return e.first < k; });
    if (it == m_KerningValues.end() || it->first != key)
        return nullptr;
    return &it->second;
}

void FontImpl::RebuildCharacterLookup()
{
    m_Lookup.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo record = m_CharacterRects[i];
        if (record.index == 0xFFFFFFFFu)
            record.index = uint32_t(i);
        if (record.size == 0)
            record.size = m_FontSize;
        auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), record, CharacterKeyLess);
        if (it != m_Lookup.end() && !CharacterKeyLess(record, *it))
            continue;
        m_Lookup.insert(it, record);
    }
}

// ---- Faces ----

void FontImpl::LoadFontDataFaces()
{
    // Glyph blocks are 8 x the font size: below 1 they would be a pixel wide, too small for any
    // glyph, and every glyph would walk millions of them before the texture gave up.
    if (m_FontSize < 1)
    {
        WarningString(FormatString("Dynamic font '%s' has font size %d; it uses size %d instead.", m_Name.c_str(), int(m_FontSize),
                                   int(kDefaultDynamicFontSize))
                          .c_str());
        m_FontSize = kDefaultDynamicFontSize;
    }
    FT_Library library = GetFreeTypeLibrary();
    if (!m_FontData.empty() && m_Faces.empty() && library != nullptr)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, m_FontData.data(), FT_Long(m_FontData.size()), 0, &face) != 0)
        {
            ErrorString("Failed to load font from memory");
        }
        else
        {
            std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            int32_t style = ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kStyleBold : 0) |
                            ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kStyleItalic : 0);
            m_Faces[FontFaceKey{family, style}] = face;
            if (style != 0)
            {
                FT_Face plain = nullptr;
                if (FT_New_Memory_Face(library, m_FontData.data(), FT_Long(m_FontData.size()), 0, &plain) == 0)
                {
                    FT_Face& slot = m_Faces[FontFaceKey{family, 0}];
                    if (slot != nullptr)
                        FT_Done_Face(slot);
                    slot = plain;
                }
            }
        }
    }
    if (m_Ascent == 0.0f)
    {
        if (!ComputeMetricsFromFaces(m_FontNames, m_FontSize, m_Ascent, m_LineSpacing) &&
            !ComputeMetricsFromFaces(GetFallbackFontNames(), m_FontSize, m_Ascent, m_LineSpacing))
        {
            if (FontImpl* defaultFont = DefaultFontOtherThan(this))
            {
                m_Ascent = defaultFont->m_Ascent;
                m_LineSpacing = defaultFont->m_LineSpacing;
            }
        }
    }
}

bool FontImpl::ComputeMetricsFromFaces(const std::vector<std::string>& names, int32_t size, float& ascent, float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = GetFace(FontFaceKey{name, 0});
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(std::max(size, 1)), 0);
        float ppem = float(face->size->metrics.y_ppem);
        if (face->units_per_EM != 0)
        {
            ascent = float(face->ascender) * ppem / float(face->units_per_EM);
            lineSpacing = float(face->height) * ppem / float(face->units_per_EM);
        }
        else
        {
            // Bitmap-only faces have no design units: their size metrics are in 26.6 pixels.
            ascent = float(face->size->metrics.ascender) / 64.0f;
            lineSpacing = float(face->size->metrics.height) / 64.0f;
        }
        return true;
    }
    return false;
}

FT_Face FontImpl::GetFace(const FontFaceKey& key)
{
    auto own = m_Faces.find(key);
    if (own != m_Faces.end())
        return own->second;
    // Resolved on every search: a fallback font may be loaded or destroyed at any time.
    if (owner != nullptr)
        for (const PPtr<Font>& reference : owner->m_FallbackFonts)
        {
            Font* fallback = reference.Resolve();
            if (fallback == nullptr || fallback == owner || !fallback->HasImpl())
                continue;
            const FaceCache& faces = fallback->GetImpl().m_Faces;
            auto it = faces.find(key);
            if (it != faces.end())
                return it->second;
        }
    return s_OSLoader != nullptr ? s_OSLoader(m_Faces, key) : nullptr;
}

FT_Face FontImpl::FindFaceWithCharacter(const FontFaceKey& key, uint32_t code)
{
    FT_Face face = GetFace(key);
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    if (key.style != 0)
        return FindFaceWithCharacter(FontFaceKey{key.name, 0}, code);
    return nullptr;
}

FT_Face FontImpl::FindFaceForCharacter(int32_t style, uint32_t code)
{
    for (const std::string& name : m_FontNames)
    {
        if (FT_Face face = FindFaceWithCharacter(FontFaceKey{name, style}, code))
            return face;
        std::string stripped = name;
        int32_t strippedStyle = style;
        size_t at = stripped.find(" Bold");
        if (at != std::string::npos)
        {
            stripped.erase(at, 5);
            strippedStyle |= kStyleBold;
        }
        at = stripped.find(" Italic");
        if (at != std::string::npos)
        {
            stripped.erase(at, 7);
            strippedStyle |= kStyleItalic;
        }
        if (FT_Face face = FindFaceWithCharacter(FontFaceKey{stripped, strippedStyle}, code))
            return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(FontFaceKey{name, style}, code))
            return face;
    return nullptr;
}

// ---- Glyph cache ----

bool FontImpl::RasterizeGlyph(uint32_t code, int32_t size, int32_t style, float scale, int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance, std::vector<uint8_t>& pixels)
{
    if (size == 0)
        size = m_FontSize;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return false;
    FT_Face face = FindFaceForCharacter(style, code);
    if (face == nullptr)
        if (FontImpl* defaultFont = DefaultFontOtherThan(this))
            face = defaultFont->FindFaceForCharacter(style, code);
    if (face == nullptr)
        return false;

    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    if ((style & kStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC))
        matrix.xy = 0x4000;
    FT_Set_Transform(face, &matrix, nullptr);
    double height = double(size) * double(scale) * 64.0;
    if (!(height >= 1.0 && height < 1.0e7))
        return false;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72) != 0)
        return false;
    FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return false;
    int32_t flags = LoadFlagsForMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph no glyph texture could hold is refused before it is drawn: a damaged font's outline
    // may span millions of pixels, which the rasteriser would allocate.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const int64_t limit = m_Texture != nullptr ? m_Texture->GetMaxTextureSize() : 16384;
        const int64_t boxWidth = (int64_t(box.xMax) - int64_t(box.xMin)) / 64;
        const int64_t boxHeight = (int64_t(box.yMax) - int64_t(box.yMin)) / 64;
        if (boxWidth > limit || boxHeight > limit)
        {
            ErrorString(FormatString("Glyph %u of font '%s' is %lldx%lld pixels: larger than a glyph texture can hold", unsigned(code), m_Name.c_str(),
                                     static_cast<long long>(boxWidth), static_cast<long long>(boxHeight))
                            .c_str());
            return false;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return false;

    float extra = 0.0f;
    if ((style & kStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD))
    {
        float strength = std::max(float(size) * scale / 55.0f, 1.0f);
        FT_Bitmap_Embolden(library, &slot->bitmap, FT_Pos(strength * 64.0f), FT_Pos(strength * 64.0f));
        extra = strength;
    }
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& converted = GetConvertedBitmap();
        if (FT_Bitmap_Convert(library, bitmap, &converted, 4) != 0)
            return false;
        if (converted.num_grays != 256 && converted.num_grays > 1)
        {
            float factor = 1.0f / float(converted.num_grays - 1) * 255.0f;
            size_t bytes = size_t(converted.rows) * size_t(std::abs(converted.pitch));
            for (size_t i = 0; i < bytes; ++i)
                converted.buffer[i] = uint8_t(std::min(255.0f, factor * float(converted.buffer[i])));
        }
        bitmap = &converted;
    }
    float s = 1.0f / scale;
    width = int32_t(bitmap->width);
    rows = int32_t(bitmap->rows);
    pitch = int32_t(std::abs(bitmap->pitch));
    vert = Rectf(s * float(slot->bitmap_left), s * (extra + float(slot->bitmap_top)), s * float(width), -s * float(rows));
    advance = s * float(slot->metrics.horiAdvance) / 64.0f;
    pixels.clear();
    if (int64_t(width) * rows != 0 && bitmap->buffer != nullptr)
        pixels.assign(bitmap->buffer, bitmap->buffer + size_t(pitch) * size_t(rows));
    return true;
}

void FontImpl::ResetPacker()
{
    m_Placed.clear();
    m_Candidates.clear();
    m_Candidates.insert(PackPoint{0, 0});
    m_Resume = PackPoint{0, 0};
}

bool FontImpl::Fits(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    if (x < 0 || y < 0 || int64_t(x) + w > int64_t(m_BlockSize) || int64_t(y) + h > int64_t(m_BlockSize))
        return false;
    for (const PackRect& p : m_Placed)
        if (x < p.x + p.w && y < p.y + p.h && p.x < x + w && p.y < y + h)
            return false;
    return true;
}

bool FontImpl::AddGlyph(uint32_t code, int32_t size, int32_t style, float scale)
{
    int32_t width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    std::vector<uint8_t> source;
    RasterizeGlyph(code, size, style | int32_t(m_DefaultStyle), scale, width, rows, pitch, vert, advance, source);
    if (m_ShouldRoundAdvanceValue)
        advance = std::floor(advance + 0.5f);
    if (source.empty() && int64_t(width) * rows != 0)
    {
        width = rows = 0;
        advance = 0.0f;
    }

    // A glyph wider than tall is stored turned, also when it has no pixels (a zero-row bitmap),
    // so that its cell and uv follow the same orientation as its record says.
    std::vector<uint8_t> stored;
    int32_t storedWidth = width, storedHeight = rows;
    const bool flipped = rows < width;
    if (flipped)
    {
        storedWidth = rows;
        storedHeight = width;
        if (!source.empty())
        {
            stored.resize(size_t(rows) * size_t(width));
            for (int32_t r = 0; r < rows; ++r)
                for (int32_t c = 0; c < width; ++c)
                    stored[size_t(width - 1 - c) * size_t(rows) + size_t(rows - 1 - r)] = source[size_t(r) * size_t(pitch) + size_t(c)];
        }
    }
    else if (!source.empty())
    {
        stored.resize(size_t(width) * size_t(rows));
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(&stored[size_t(r) * size_t(width)], &source[size_t(r) * size_t(pitch)], size_t(width));
    }

    float f = float(m_CharacterPadding) / scale;
    vert.x -= f;
    vert.y += f;
    vert.width += 2.0f * f;
    vert.height -= 2.0f * f;

    const int32_t padding = m_CharacterPadding;
    const int32_t w = m_CharacterSpacing + storedWidth + 2 * padding;
    const int32_t h = m_CharacterSpacing + storedHeight + 2 * padding;
    // No block can hold it: walking every block (millions of them when they are tiny) would only
    // find that out.
    if (int64_t(w) > int64_t(m_BlockSize) || int64_t(h) > int64_t(m_BlockSize))
        return false;
    for (;;)
    {
        auto start = m_Candidates.lower_bound(m_Resume);
        bool fromFirst = start == m_Candidates.begin();
        for (auto it = start; it != m_Candidates.end(); ++it)
        {
            int32_t x = it->x, y = it->y;
            if (!Fits(x, y, w, h))
                continue;
            while (Fits(x - 1, y, w, h)) --x;
            while (Fits(x, y - 1, w, h)) --y;
            m_Placed.push_back(PackRect{x, y, w, h});
            auto next = std::next(it);
            m_Resume = next != m_Candidates.end() ? *next : PackPoint{INT_MAX, INT_MAX};
            m_Candidates.erase(it);
            if (int64_t(x) + w < int64_t(m_BlockSize))
                m_Candidates.insert(PackPoint{x + w, y});
            if (int64_t(y) + h < int64_t(m_BlockSize))
                m_Candidates.insert(PackPoint{x, y + h});

            uint64_t blockStart = uint64_t(m_BlockSize) * uint64_t(m_BlockIndex);
            int32_t bx = int32_t(blockStart % m_TextureWidth);
            int32_t by = int32_t(uint64_t(m_BlockSize) * (blockStart / m_TextureWidth));
            int32_t X = x + bx, Y = y + by;
            if (!stored.empty() && m_Texture != nullptr)
                m_Texture->UploadSubImage(X + padding, Y + padding, storedWidth, storedHeight, stored.data());
            Rectf uv(float(X) / float(m_TextureWidth), float(Y + storedHeight + 2 * padding) / float(m_TextureHeight),
                     float(storedWidth + 2 * padding) / float(m_TextureWidth), -float(storedHeight + 2 * padding) / float(m_TextureHeight));
            AddCharacterRecord(uv, vert, code, flipped, size, style, advance, scale);
            return true;
        }
        if (fromFirst)
        {
            uint64_t blocks = uint64_t(m_TextureHeight / m_BlockSize) * uint64_t(m_TextureWidth / m_BlockSize);
            if (uint64_t(m_BlockIndex) + 1 >= blocks)
                return false;
            ++m_BlockIndex;
            ResetPacker();
        }
        else
        {
            m_Resume = *m_Candidates.begin();
        }
    }
}

void FontImpl::AddCharacterRecord(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size, int32_t style, float advance, float scale)
{
    CharacterInfo record;
    record.index = code - uint32_t(m_AsciiStartOffset);
    record.uv = uv;
    record.vert = vert;
    record.advance = advance;
    record.size = size == 0 ? m_FontSize : size;
    record.style = style;
    record.scale = scale;
    record.lastUsedFrame = GetTextFrame();
    record.flipped = flipped;
    m_CharacterRects.push_back(record);
    auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), record, CharacterKeyLess);
    if (it == m_Lookup.end() || CharacterKeyLess(record, *it))
        m_Lookup.insert(it, record);
}

bool FontImpl::ResetGlyphTexture()
{
    if (!IsDynamic())
        return true;
    if (m_Texture == nullptr)
        return false;
    uint32_t max = uint32_t(std::clamp(m_Texture->GetMaxTextureSize(), 1, 4096));
    if (m_TextureWidth > max || m_TextureHeight > max)
    {
        ErrorString(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max size %i). Try using less text or a smaller font size.",
                                 m_Name.c_str(), int(max)).c_str());
        // The texture keeps its old size and contents until the next request that adds a glyph
        // re-creates it at max × max: packing at that size into the old texture would write
        // outside it.
        m_TextureWidth = m_TextureHeight = max;
        m_ResetPending = true;
        return false;
    }
    m_CharacterRects.clear();
    m_CharacterRects.shrink_to_fit();
    m_Lookup.clear();
    // A texture that cannot be re-created now (none resolves yet) is re-created before the next
    // glyph, so glyphs never go into a texture of another size.
    if (!m_Texture->Reinitialize(int32_t(m_TextureWidth), int32_t(m_TextureHeight)))
    {
        m_ResetPending = true;
        return false;
    }
    ResetPacker();
    m_BlockIndex = 0;
    m_BlockSize = std::min(m_TextureWidth, std::max(m_BlockSize, NextPowerOfTwo(uint64_t(std::max(m_FontSize, 0)) * 8)));
    m_ResetPending = false;
    return true;
}

void FontImpl::GrowGlyphTexture(int32_t glyphSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    m_BlockSize = std::min(m_TextureWidth, std::max(m_BlockSize, NextPowerOfTwo(uint64_t(std::max(glyphSize, 0)) * 4)));
}

bool FontImpl::CacheCharacters(const uint16_t* text, int32_t length, int32_t size, int32_t style, const std::vector<TextFormatChange>* changes, float scale)
{
    if (!IsDynamic())
        return true;
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return false;
    if (m_Texture == nullptr)
        return false;
    if (!m_Texture->Resolves() && !ResetGlyphTexture())
        return false;

    std::vector<CharacterInfo> request;   // sorted set
    int32_t maxSize = 0;
    double neededArea = 0.0;
    auto insert = [&](const CharacterInfo& key) {
        auto it = std::lower_bound(request.begin(), request.end(), key, CharacterKeyLess);
        if (it != request.end() && !CharacterKeyLess(key, *it))
            return;
        request.insert(it, key);
        maxSize = std::max(maxSize, key.size);
        neededArea += double(key.size) * double(key.size);
    };

    struct Format { int32_t size, style; };
    std::vector<Format> stack{{size, style}};
    size_t change = 0;
    for (int32_t p = 0; p < length;)
    {
        while (changes != nullptr && change < changes->size() && (*changes)[change].position <= p)
        {
            const TextFormatChange& c = (*changes)[change++];
            if (c.flags & TextFormatChange::kClosing)
            {
                if (stack.size() > 1)
                    stack.pop_back();
            }
            else
            {
                Format next = stack.back();
                if (c.flags & TextFormatChange::kBold) next.style |= kStyleBold;
                if (c.flags & TextFormatChange::kItalic) next.style |= kStyleItalic;
                if (c.flags & TextFormatChange::kSize) next.size = c.size;
                stack.push_back(next);
            }
            p += std::max(c.length, 0);
        }
        if (p >= length)
            break;
        CharacterInfo key;
        key.index = uint32_t(CharacterToIndex(text[p]));
        key.size = ClampSize(stack.back().size == 0 ? m_FontSize : stack.back().size);
        key.style = stack.back().style;
        key.scale = scale;
        insert(key);
        ++p;
    }

    bool reset = false, failedBefore = false, added = false;
    for (size_t i = 0; i < request.size();)
    {
        const CharacterInfo key = request[i];
        uint32_t code = (key.index + uint32_t(m_AsciiStartOffset)) & 0xFFFF;
        if (code < 32 || TouchCachedCharacter(code, key.size, key.style, nullptr, key.scale))
        {
            ++i;
            continue;
        }
        if (m_ResetPending)
        {
            if (!ResetGlyphTexture())
                return false;
            reset = true;
            i = 0;
            continue;
        }
        if (AddGlyph(code, key.size, key.style, key.scale))
        {
            added = true;
            ++i;
            continue;
        }
        int32_t grow = int32_t(std::min(std::floor(double(maxSize) * scale + 0.5), double(INT_MAX)));
        uint32_t max = uint32_t(std::clamp(m_Texture->GetMaxTextureSize(), 1, 4096));
        if (!failedBefore)
        {
            failedBefore = true;
            double weight = 0.0;
            int32_t frame = GetTextFrame();
            std::vector<CharacterInfo> cached = m_CharacterRects;
            for (const CharacterInfo& glyph : cached)
            {
                weight += double(glyph.size) * double(glyph.size);
                if (glyph.lastUsedFrame == frame)
                    insert(glyph);
            }
            double density = (cached.empty() || weight == 0.0) ? 2.0 : weight / (double(m_TextureWidth) * double(m_TextureHeight));
            uint64_t needed = uint64_t(std::min(neededArea / density * 1.1 + 0.5, 1.0e18));
            while (uint64_t(m_TextureWidth) * m_TextureHeight < needed && m_TextureWidth <= max && m_TextureHeight <= max)
                GrowGlyphTexture(grow);
        }
        else
        {
            GrowGlyphTexture(grow);
        }
        if (!ResetGlyphTexture())
            return false;
        reset = true;
        i = 0;
    }
    if (added && m_Texture != nullptr)
        m_Texture->Commit();
    if (reset)
    {
        ++m_Reentrancy;
        RefreshAllTextMeshes();
        --m_Reentrancy;
        if (m_Reentrancy == 0)
            InvokeTextureRebuilt();
    }
    return true;
}
} // namespace TextRendering
