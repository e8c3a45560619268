#include "engine/ui/text/TextLayout.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/UnicodeConversion.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ObjectRegistry.h"

namespace TextRendering
{
namespace
{
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
constexpr int kTagNameCount = 10;
constexpr int kMaxMaterials = 8;

uint16_t Lower(uint16_t c) { return (c >= 'A' && c <= 'Z') ? uint16_t(c + 32) : c; }

size_t Length(const UTF16String& text) { return size_t(text.GetLength()); }

bool MatchesAt(const UTF16String& text, size_t p, const char* name, size_t& after)
{
    size_t i = 0;
    for (; name[i] != 0; ++i)
        if (p + i >= Length(text) || Lower(text[int32_t(p + i)]) != uint16_t(name[i]))
            return false;
    after = p + i;
    return true;
}

// A saturating decimal reader: leading white space, optional sign, digits.
int32_t ReadInteger(const std::string& value)
{
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\n' || value[i] == '\r' || value[i] == '\v' || value[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    int64_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = std::min<int64_t>(result * 10 + (value[i] - '0'), int64_t(INT_MAX) + 1);
    result = negative ? -result : result;
    return int32_t(std::clamp<int64_t>(result, INT_MIN, INT_MAX));
}

std::string ReadTagValue(const UTF16String& text, size_t& p, bool stopAtSpace)
{
    std::string value;
    if (p >= Length(text) || text[int32_t(p)] != '=')
        return value;
    ++p;
    while (p < Length(text) && text[int32_t(p)] != '>' && !(stopAtSpace && text[int32_t(p)] == ' '))
        value.push_back(char(text[int32_t(p++)] & 0xFF));
    if (value.size() > 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ReadColor(const std::string& value)
{
    ColorRGBA32 color;
    if (!ParseHtmlColor(core::string(value.c_str()), color))
        return ColorRGBA32(255, 255, 255, 255);
    return color;
}

float ReadFloat(const std::string& value)
{
    float f = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &f) != 1)
        return 0.0f;
    return f;
}

// Any of the ten names followed by '=': its table index, or -1; after is left past the name.
int MatchAttributeName(const UTF16String& text, size_t p, size_t& after)
{
    for (int i = 0; i < kTagNameCount; ++i)
        if (MatchesAt(text, p, kTagNames[i], after) && after < Length(text) && text[int32_t(after)] == '=')
            return i;
    return -1;
}

// A tag name at '<' (a '/' after it marks a closing tag): its table index, or -1; after is left
// past the name.
int MatchTagName(const UTF16String& text, size_t p, bool& closing, size_t& after)
{
    if (text[int32_t(p)] != '<' || p + 1 >= Length(text))
        return -1;
    size_t q = p + 1;
    closing = text[int32_t(q)] == '/';
    if (closing)
        ++q;
    for (int i = 0; i < kTagNameCount; ++i)
    {
        if (!MatchesAt(text, q, kTagNames[i], after) || after >= Length(text))
            continue;
        uint16_t next = text[int32_t(after)];
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && i == 5))
            return i;
    }
    return -1;
}

void ParseQuadAttributes(const UTF16String& text, size_t& p, TextTag& tag)
{
    while (p < Length(text) && text[int32_t(p)] != '>')
    {
        size_t after = 0;
        int matched = MatchAttributeName(text, p, after);
        if (matched < 0)
        {
            ++p;
            continue;
        }
        p = after;
        if (matched == 0 || matched == 1 || matched == 5)
            continue;
        std::string value = ReadTagValue(text, p, true);
        switch (matched)
        {
            case 2: tag.flags |= TextTag::kColor; tag.color = ReadColor(value); break;
            case 3: tag.flags |= TextTag::kSize; tag.size = ReadInteger(value); break;
            case 4: tag.flags |= TextTag::kMaterial; tag.material = ReadInteger(value); break;
            case 6: tag.quadX = ReadFloat(value); break;
            case 7: tag.quadY = ReadFloat(value); break;
            case 8: tag.quadWidth = ReadFloat(value); break;
            case 9: tag.quadHeight = ReadFloat(value); break;
            default: break;
        }
    }
}

bool ValidateTagNesting(const std::vector<TextTag>& tags)
{
    std::vector<uint32_t> stack;
    for (const TextTag& tag : tags)
    {
        if (!(tag.flags & TextTag::kClosing))
            stack.push_back(tag.flags);
        else if (!stack.empty() && stack.back() == (tag.flags & ~TextTag::kClosing))
            stack.pop_back();
        else
            return false;
    }
    return stack.empty();
}
} // namespace

std::vector<TextTag> ParseRichTextTags(const UTF16String& text)
{
    std::vector<TextTag> tags;
    const size_t n = Length(text);
    size_t p = 0;
    while (p < n)
    {
        size_t start = p;
        bool closing = false;
        size_t after = 0;
        int matched = MatchTagName(text, p, closing, after);
        if (matched < 0)
        {
            ++p;
            continue;
        }
        TextTag tag;
        tag.start = int32_t(start);
        tag.flags = matched <= 5 ? (1u << matched) : 0u;
        if (closing)
            tag.flags |= TextTag::kClosing;
        size_t pos = after;
        if (!closing)
        {
            if (matched == 2)
                tag.color = ReadColor(ReadTagValue(text, pos, false));
            else if (matched == 3)
                tag.size = ReadInteger(ReadTagValue(text, pos, false));
            else if (matched == 4)
                tag.material = ReadInteger(ReadTagValue(text, pos, false));
            else if (matched == 5)
                ParseQuadAttributes(text, pos, tag);
        }
        tag.length = int32_t(std::min(pos, n - 1) - start + 1);
        tags.push_back(tag);
        if (matched == 5 && !closing)
        {
            TextTag end = tag;
            end.flags |= TextTag::kClosing;
            end.length = 0;
            tags.push_back(end);
        }
        p = start + size_t(tag.length);
    }
    if (!ValidateTagNesting(tags))
        tags.clear();
    return tags;
}

TextLayoutPass::TextLayoutPass(const UTF16String& text, FontImpl* font, const TextLayoutSettings& settings, std::vector<GlyphVertex>& vertices)
    : vertices(vertices), font(font), m_N(text.GetLength()), m_Settings(settings)
{
    this->text.AssignExternal(text.GetCharacters(), text.GetLength());
    int32_t size = settings.size != 0 ? settings.size : (font != nullptr ? font->m_FontSize : 0);
    double base = std::floor(double(size) * double(settings.sizeRatio) + 0.5);
    // Saturated only, as for size tags: glyph lookups cap at the font size limit themselves.
    baseSize = std::isfinite(base) ? int32_t(std::clamp(base, 0.0, double(INT_MAX))) : 0;
    TextFormat first;
    first.style = settings.fontStyle;
    first.color = settings.color;
    first.size = baseSize;
    formatStack.push_back(first);
}

float TextLayoutPass::Snap(float v) const
{
    if (!m_Settings.pixelCorrect)
        return v;
    float s = m_Settings.pixelScale;
    return std::floor(v * s + 0.5f) / s;
}

float TextLayoutPass::ScaledMetric(float value, int32_t size) const
{
    int32_t f = font != nullptr ? font->m_FontSize : 0;
    if (size != 0 && f != 0)
        value *= float(std::min(size, kMaxFontSize)) / float(f);
    return value;
}

void TextLayoutPass::Prepare()
{
    if (m_Settings.richText)
        tags = ParseRichTextTags(text);
    int32_t materialCount = 1;
    for (TextTag& tag : tags)
    {
        if (tag.flags & TextTag::kSize)
        {
            // Saturated only: glyph lookups and line metrics cap at the font size limit themselves,
            // while image quads and kerning follow the tag's own size.
            double value = tag.size != 0 ? double(tag.size) * m_Settings.scaleFactor * m_Settings.sizeRatio : double(baseSize) * m_Settings.scaleFactor;
            tag.size = std::isfinite(value) ? int32_t(std::clamp(value, 0.0, double(INT_MAX))) : 0;
        }
        if (tag.material >= kMaxMaterials || tag.material < 0)
        {
            WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials).c_str());
            tag.material = 0;
        }
        if (tag.flags & (TextTag::kMaterial | TextTag::kQuad))
            materialCount = std::max(materialCount, tag.material + 1);
    }
    materialCharacters.assign(size_t(materialCount), {});

    if (font != nullptr)
    {
        // A texture reset inside a request re-applies every text mesh and raises the managed
        // texture-rebuilt event: nothing it runs may destroy objects under this pass.
        const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
        const uint16_t space = ' ';
        font->CacheCharacters(&space, 1, baseSize, m_Settings.fontStyle, nullptr, m_Settings.pixelScale);
        std::vector<TextFormatChange> changes;
        changes.reserve(tags.size());
        for (const TextTag& tag : tags)
        {
            TextFormatChange change;
            change.position = tag.start;
            change.length = tag.length;
            change.flags = tag.flags & (TextFormatChange::kBold | TextFormatChange::kItalic | TextFormatChange::kSize | TextFormatChange::kClosing);
            change.size = tag.size;
            changes.push_back(change);
        }
        font->CacheCharacters(text.GetCharacters(), m_N, baseSize, m_Settings.fontStyle, &changes, m_Settings.pixelScale);
        SetExecutionRestrictions(restrictions);
    }

    float a = font != nullptr ? font->GetCharacterAdvance(' ', baseSize, m_Settings.fontStyle, nullptr, m_Settings.pixelScale) : 0.0f;
    if (a == 0.0f)
        a = 4.0f;
    double stop = std::floor(double(m_Settings.tabWidth) * double(a));
    // A tab stop of 0 or less (a tiny space advance or tab size 0) would never advance the pen.
    tabWidth = (std::isfinite(stop) && stop > 0.0) ? float(std::min(stop, 1.0e9)) : 4.0f;

    minY = kUnbounded;
    maxY = prevDescent = 0;
    pen[0] = pen[1] = pen[2] = 0;
    cursorPositions.assign(size_t(m_N) + 1, {0.0f, 0.0f});
    advances.assign(size_t(m_N) + 1, 0.0f);
    charSizes.assign(size_t(m_N) + 1, 0.0f);
    vertices.assign(size_t(m_N + 1) * 4, GlyphVertex());
    writeQuad = 0;
    ok = true;
}

void TextLayoutPass::FlatQuad(float x, float y)
{
    GlyphVertex* q = Quad(writeQuad);
    for (int i = 0; i < 4; ++i)
    {
        q[i].x = x;
        q[i].y = y;
        q[i].z = pen[2];
    }
    ++writeQuad;
}

bool TextLayoutPass::ApplyTags()
{
    while (tagIndex < int32_t(tags.size()) && tags[size_t(tagIndex)].start <= charIndex)
    {
        const TextTag& tag = tags[size_t(tagIndex)];
        if (!(tag.flags & TextTag::kClosing))
        {
            TextFormat next = formatStack.back();
            next.style |= int32_t(tag.flags & (TextTag::kBold | TextTag::kItalic));
            if (tag.flags & TextTag::kColor) next.color = tag.color;
            if (tag.flags & TextTag::kSize) next.size = tag.size;
            if (tag.flags & TextTag::kMaterial) next.material = tag.material;
            if (tag.flags & TextTag::kQuad)
            {
                next.quad[0] = tag.quadX;
                next.quad[1] = tag.quadY;
                next.quad[2] = tag.quadWidth;
                next.quad[3] = tag.quadHeight;
            }
            formatStack.push_back(next);
        }
        else if (formatStack.size() > 1)
        {
            formatStack.pop_back();
        }

        if ((tag.flags & TextTag::kQuad) && !(tag.flags & TextTag::kClosing) && charIndex < m_N)
        {
            const TextFormat& format = formatStack.back();
            float e = format.size != 0 ? Snap(float(format.size))
                    : (font != nullptr && font->m_FontSize != 0) ? float(font->m_FontSize)
                    : Snap(font != nullptr ? font->m_Ascent : 0.0f);
            const float* r = format.quad;
            bool finite = std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]) && std::isfinite(r[3]);
            float w = (finite && r[3] != 0.0f) ? Snap(e * r[2] / r[3]) : e;
            if (!std::isfinite(w))
                w = e;
            GlyphVertex* q = Quad(writeQuad);
            float px = pen[0], py = pen[1];
            const float corners[4][2] = {{px, py - e}, {px + w, py - e}, {px + w, py}, {px, py}};
            const float u0 = finite ? r[0] : 0.0f, v0 = finite ? r[1] : 0.0f, uw = finite ? r[2] : 1.0f, vh = finite ? r[3] : 1.0f;
            const float uvs[4][2] = {{u0, v0 + vh}, {u0 + uw, v0 + vh}, {u0 + uw, v0}, {u0, v0}};
            for (int i = 0; i < 4; ++i)
            {
                q[i].x = corners[i][0];
                q[i].y = corners[i][1];
                q[i].z = pen[2];
                q[i].u = uvs[i][0];
                q[i].v = uvs[i][1];
                q[i].color = format.color;
            }
            materialCharacters[size_t(format.material)].push_back(charIndex);
            ++writeQuad;
            cursorPositions[size_t(charIndex)] = {px, py};
            advances[size_t(charIndex)] = w;
            charSizes[size_t(charIndex)] = e;
            if (spaceRun > 0)
            {
                wordStart = charIndex;
                wordStartX = pen[0];
                spaceRun = 0;
            }
            if (m_Settings.boxWidth > 0.0f && pen[0] + w > m_Settings.boxWidth && !WrapLine())
                return false;
            pen[0] += w;
            lineWidth += w;
            wordWidth += w;
            ++charIndex;
            prevChar = 0;
        }
        int32_t end = tag.start + tag.length;
        while (charIndex < end && charIndex < m_N)
        {
            FlatQuad(pen[0], pen[1]);
            cursorPositions[size_t(charIndex)] = {pen[0], pen[1]};
            advances[size_t(charIndex)] = 0.0f;
            charSizes[size_t(charIndex)] = 0.0f;
            ++charIndex;
        }
        ++tagIndex;
    }
    charSizes[size_t(charIndex)] = float(formatStack.back().size);
    return true;
}

void TextLayoutPass::Layout()
{
    for (;;)
    {
        if (!ApplyTags())
            return;
        int32_t index = charIndex;
        uint16_t c = index == m_N ? 10 : text[index];
        int32_t s = formatStack.back().size;
        float a = font != nullptr ? ScaledMetric(font->m_Ascent, s) : 0.0f;
        if (m_Settings.pixelCorrect)
            a = Snap(a);
        cursorPositions[size_t(index)] = {pen[0], pen[1] - a};
        bool placed = true;
        if (c == 9)
            placed = PlaceTab();
        else if (c == 32)
            PlaceSpace();
        else if (c == 10)
            placed = BreakLine();
        else
            placed = PlaceGlyph(c);
        if (!placed)
            return;
        ++charIndex;
        if (index >= m_N)
            return;
    }
}

bool TextLayoutPass::PlaceGlyph(uint16_t c)
{
    const TextFormat& format = formatStack.back();
    Rectf vert, uv;
    bool flipped = false;
    float advance = 0.0f;
    if (font != nullptr)
    {
        font->GetCharacterRects(c, format.size, format.style, vert, uv, flipped, &unsupportedFlags, m_Settings.pixelScale);
        advance = Snap(font->GetCharacterAdvance(c, format.size, format.style, nullptr, m_Settings.pixelScale));
    }
    advances[size_t(charIndex)] = advance;
    if (vert.width == 0.0f)
        vert = Rectf(vert.x, vert.y, advance, 0.0f);
    float left = Snap(vert.x), right = Snap(vert.x + vert.width), top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));

    if (font != nullptr && !font->m_KerningValues.empty() && prevChar != -1)
    {
        if (const float* k = font->FindKerning(uint16_t(prevChar), c))
        {
            float kern = *k;
            if (baseSize != 0 && format.size != 0 && font->m_FontSize != 0)
                kern *= float(format.size) / float(font->m_FontSize);
            kern = Snap(kern);
            pen[0] += kern;
            lineWidth += kern;
            wordWidth += kern;
        }
    }
    if (font != nullptr && font->m_CharacterPadding == 0 && font->m_Texture != nullptr &&
        font->m_Texture->GetWidth() > 0 && font->m_Texture->GetHeight() > 0)
    {
        float grow = 0.5f / m_Settings.pixelScale;
        left -= grow;
        right += grow;
        top -= grow;
        bottom += grow;
        float su = uv.width < 0 ? -1.0f : 1.0f, sv = uv.height < 0 ? -1.0f : 1.0f;
        float tw = float(font->m_Texture->GetWidth()), th = float(font->m_Texture->GetHeight());
        uv.x -= su / (2.0f * tw);
        uv.width += su / tw;
        uv.y -= sv / (2.0f * th);
        uv.height += sv / th;
    }
    GlyphVertex* q = Quad(writeQuad);
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    float uvs[4][2] = {{uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
    if (flipped)
        std::swap(uvs[0], uvs[2]);
    for (int i = 0; i < 4; ++i)
    {
        q[i].x = pen[0] + corners[i][0];
        q[i].y = pen[1] + corners[i][1];
        q[i].z = pen[2];
        q[i].u = uvs[i][0];
        q[i].v = uvs[i][1];
        q[i].color = format.color;
    }
    materialCharacters[size_t(format.material)].push_back(charIndex);
    ++writeQuad;
    if (spaceRun > 0)
    {
        wordStart = charIndex;
        wordStartX = pen[0];
        spaceRun = 0;
    }
    if (m_Settings.boxWidth > 0.0f && pen[0] + advance > m_Settings.boxWidth && !WrapLine())
        return false;
    pen[0] += advance;
    lineWidth += advance;
    wordWidth += advance;
    prevChar = c;
    return true;
}

void TextLayoutPass::PlaceSpace()
{
    const TextFormat& format = formatStack.back();
    float a = font != nullptr ? Snap(font->GetCharacterAdvance(' ', format.size, format.style, nullptr, m_Settings.pixelScale)) : 0.0f;
    GlyphVertex* q = Quad(writeQuad);
    for (int i = 0; i < 4; ++i)
    {
        q[i].x = (i == 1 || i == 2) ? pen[0] + a : pen[0];
        q[i].y = pen[1];
        q[i].z = pen[2];
    }
    ++writeQuad;
    advances[size_t(charIndex)] = a;
    if (spaceRun == 0)
        wordEnd = charIndex - 1;
    ++spaceRun;
    lineWidth += a;
    wordWidth = 0;
    pen[0] += a;
}

bool TextLayoutPass::PlaceTab()
{
    if (spaceRun == 0)
        wordEnd = charIndex;
    ++spaceRun;
    double k = std::floor(double(pen[0]) / double(tabWidth)) + 1.0;
    float x = Snap(float(k * tabWidth));
    advances[size_t(charIndex)] = x - pen[0];
    pen[0] = lineWidth = x;
    FlatQuad(pen[0], pen[1]);
    wordWidth = 0;
    if (m_Settings.boxWidth > 0.0f && double(m_Settings.boxWidth) < k * tabWidth)
        return WrapLine();
    return true;
}

bool TextLayoutPass::BreakLine()
{
    FlatQuad(pen[0], pen[1]);
    advances[size_t(charIndex)] = 0.0f;
    AlignLine(lineStart, charIndex - 1, charIndex);
    maxLineWidth = std::max(maxLineWidth, lineWidth);
    if (!FinishLine(lineStart, charIndex + 1))
        return false;
    pen[0] = 0;
    lineWidth = 0;
    spaceRun = 0;
    lineStart = wordEnd = wordStart = charIndex + 1;
    return true;
}

bool TextLayoutPass::WrapLine()
{
    int32_t alignEnd = wordEnd;
    if (wordStart == lineStart)
    {
        wordStart = charIndex;
        wordWidth = 0;
        wordStartX = pen[0];
        wordEnd = charIndex - 1;
        wordsFit = false;
        alignEnd = charIndex - 1;
    }
    AlignLine(lineStart, alignEnd, wordStart - 1);
    maxLineWidth = std::max(maxLineWidth, wordStartX);
    float d = 0;
    if (!FinishLine(lineStart, wordStart, &d))
        return false;
    MoveCharacters(wordStart, charIndex, -wordStartX, d);
    pen[0] -= wordStartX;
    lineWidth = wordWidth;
    lineStart = wordEnd = wordStart;
    wordStartX = 0;
    return true;
}

void TextLayoutPass::MoveCharacters(int32_t first, int32_t last, float dx, float dy)
{
    last = std::min(last, writeQuad - 1);
    for (int32_t i = std::max(first, 0); i <= last; ++i)
    {
        GlyphVertex* q = Quad(i);
        for (int v = 0; v < 4; ++v)
        {
            q[v].x += dx;
            q[v].y += dy;
        }
        cursorPositions[size_t(i)].first += dx;
        cursorPositions[size_t(i)].second += dy;
    }
}

void TextLayoutPass::AlignLine(int32_t first, int32_t alignEnd, int32_t last)
{
    if (first > alignEnd || first < 0)
        return;
    float left = m_Settings.alignByGlyphs ? Quad(first)[0].x : cursorPositions[size_t(first)].first;
    float right = m_Settings.alignByGlyphs ? Quad(alignEnd)[1].x : cursorPositions[size_t(alignEnd)].first + advances[size_t(alignEnd)];
    float dx;
    switch (m_Settings.horizontalAlignment)
    {
        case 0: dx = -Snap(left); break;
        case 1: dx = -Snap((left + right) / 2.0f); break;
        case 2: dx = -Snap(right); break;
        default: return;
    }
    MoveCharacters(first, last, dx, 0.0f);
}

bool TextLayoutPass::FinishLine(int32_t first, int32_t end, float* advance)
{
    float m = 0;
    for (int32_t i = first; i < end && i <= m_N; ++i)
        m = std::max(m, charSizes[size_t(i)]);
    float k = 1.0f;
    int32_t f = font != nullptr ? font->m_FontSize : 0;
    if (m != 0 && f != 0)
        k = std::min(m, float(kMaxFontSize)) / float(f);
    float fontAscent = font != nullptr ? font->m_Ascent : 0.0f;
    float fontDescent = font != nullptr ? font->m_Descent : 0.0f;
    float fontLineSpacing = font != nullptr ? font->m_LineSpacing : 0.0f;
    float ascent = Snap(fontAscent * k), descent = Snap(fontDescent * k), height = Snap(fontLineSpacing * k);
    float leading = height - (ascent - descent);
    float d = m_FirstLine ? Snap(ascent) : Snap(m_Settings.lineSpacing * (leading + ascent - prevDescent));
    MoveCharacters(first, end - 1, 0.0f, d);
    pen[1] += d;
    if (advance != nullptr)
        *advance = d;
    if (pen[1] - descent > m_Settings.boxHeight)
    {
        linesFit = false;
        ok = false;
        if (!m_Settings.keepOutOfBounds)
        {
            vertices.resize(size_t(first) * 4);
            cursorPositions.resize(size_t(first));
            advances.resize(size_t(first));
            charSizes.resize(size_t(first));
            writeQuad = first;
            for (auto& list : materialCharacters)
                list.erase(std::remove_if(list.begin(), list.end(), [first](int32_t c) { return c >= first; }), list.end());
            return false;
        }
    }
    if (m_Settings.alignByGlyphs)
    {
        for (int32_t i = first; i < end && i < writeQuad; ++i)
            for (int v = 0; v < 4; ++v)
            {
                minY = std::min(minY, Quad(i)[v].y);
                maxY = std::max(maxY, Quad(i)[v].y);
            }
    }
    else
    {
        bool legacy = font != nullptr && font->m_UseLegacyBoundsCalculation;
        minY = std::min(minY, pen[1] - ascent - (legacy ? leading : 0.0f));
        maxY = std::max(maxY, pen[1] - descent);
    }
    prevDescent = descent;
    m_FirstLine = false;
    LineRecord line;
    line.firstCharacter = first;
    line.height = int32_t(fontLineSpacing * k);
    line.topY = pen[1] - ascent;
    line.leading = leading;
    lines.push_back(line);
    return true;
}

void TextLayoutPass::GroupByMaterial()
{
    std::vector<GlyphVertex> grouped;
    size_t total = 0;
    for (const auto& list : materialCharacters)
        total += list.size();
    grouped.reserve(total * 4);
    for (const auto& list : materialCharacters)
        for (int32_t c : list)
            if (size_t(c) * 4 + 4 <= vertices.size())
                grouped.insert(grouped.end(), vertices.begin() + ptrdiff_t(c) * 4, vertices.begin() + ptrdiff_t(c) * 4 + 4);
    vertices.swap(grouped);
}

void TextLayoutPass::CopyMaterialCounts(std::vector<int32_t>& out) const
{
    out.clear();
    for (const auto& list : materialCharacters)
        out.push_back(int32_t(list.size()));
}

TextBounds TextLayoutPass::GetBounds() const
{
    TextBounds bounds;
    float top = Snap(minY), bottom = Snap(maxY);
    bounds.top = top;
    bounds.height = bottom - top;
    float w = maxLineWidth;
    switch (m_Settings.horizontalAlignment)
    {
        case 2: bounds.x = Snap(-w); bounds.width = std::fabs(w); break;
        case 1: bounds.x = Snap(-(w / 2.0f)); bounds.width = Snap(w); break;
        case 0: bounds.x = 0; bounds.width = Snap(w); break;
        default: bounds.x = 0; bounds.width = 0; break;
    }
    return bounds;
}

void ComputeAnchorOffset(float width, float height, const TextBounds& bounds, int32_t anchor, float pivotX, float pivotY, bool round, float& x, float& y)
{
    x = 0;
    if (anchor == 1 || anchor == 4 || anchor == 7) x = width / 2.0f;
    else if (anchor == 2 || anchor == 5 || anchor == 8) x = width;
    x -= pivotX * width;
    if (anchor >= 0 && anchor <= 2) y = -bounds.top;
    else if (anchor >= 3 && anchor <= 5) y = (height - bounds.height) / 2.0f - bounds.top;
    else if (anchor >= 6 && anchor <= 8) y = height - (bounds.top + bounds.height);
    else y = 0;
    y -= (1.0f - pivotY) * height;
    if (round)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
}

UTF16String Utf8ToUtf16(const std::string& utf8)
{
    std::vector<uint16_t> units(utf8.size());
    int32_t count = 0;
    if (!utf8.empty() && !ConvertUTF8ToUTF16(utf8.data(), int32_t(utf8.size()), units.data(), count))
    {
        // Not UTF-8: one replacement character per byte above ASCII, so the text still shows.
        for (size_t i = 0; i < utf8.size(); ++i)
            units[i] = (unsigned char)utf8[i] < 0x80 ? uint16_t((unsigned char)utf8[i]) : uint16_t(0xFFFD);
        count = int32_t(utf8.size());
    }
    return UTF16String(units.data(), std::max(count, 0));
}

namespace
{
int32_t FloorToInt(double v)
{
    if (!std::isfinite(v))
        return v > 0 ? INT_MAX : (v < 0 ? INT_MIN : 0);
    return int32_t(std::clamp(std::floor(v), double(INT_MIN), double(INT_MAX)));
}
} // namespace

bool TextGenerator::Populate(const std::string& utf8, FontImpl* font, const TextGenerationRequest& r, uint32_t* errorFlags)
{
    uint32_t errors = 0;
    generated = false;
    if (font == nullptr)
    {
        if (errorFlags != nullptr) *errorFlags = 4;
        return false;
    }
    int32_t alignment = (r.anchor == 1 || r.anchor == 4 || r.anchor == 7) ? 1 : (r.anchor == 2 || r.anchor == 5 || r.anchor == 8) ? 2 : 0;
    float w = r.extentsX * r.scaleFactor + 0.0001f;
    float h = r.extentsY * r.scaleFactor + 0.0001f;
    TextLayoutSettings settings;
    settings.boxWidth = r.horizontalOverflow == 1 ? kUnbounded : w;
    settings.boxHeight = r.verticalOverflow == 1 ? kUnbounded : h;
    int32_t fontSize = r.fontSize;
    if (fontSize == 0 && font->IsDynamic())
        fontSize = font->m_FontSize;
    bool bestFit = r.bestFit && !(r.verticalOverflow == 1 && r.horizontalOverflow == 1);
    int32_t lo = std::min(FloorToInt(double(r.bestFitMinSize) * r.scaleFactor), kMaxFontSize);
    int32_t hi = std::min(FloorToInt(double(std::max(r.bestFitMinSize, r.bestFitMaxSize)) * r.scaleFactor), kMaxFontSize);
    int32_t size = std::min(FloorToInt(double(fontSize) * r.scaleFactor), kMaxFontSize);
    if (bestFit)
        size = std::clamp(size, std::min(lo, hi), hi);
    const UTF16String text = Utf8ToUtf16(utf8);
    int32_t e = size;

    settings.color = r.color;
    settings.size = size;
    settings.richText = r.richText;
    settings.fontStyle = r.fontStyle;
    settings.scaleFactor = r.scaleFactor;
    settings.lineSpacing = r.lineSpacing;
    settings.pixelScale = 1.0f;
    settings.horizontalAlignment = alignment;
    settings.tabWidth = 4;
    settings.pixelCorrect = true;
    settings.keepOutOfBounds = r.keepOutOfBounds;
    settings.alignByGlyphs = r.alignByGlyphs;

    std::vector<GlyphVertex> glyphs;
    std::unique_ptr<TextLayoutPass> pass;
    for (;;)
    {
        settings.sizeRatio = size != 0 ? float(e) / float(size) : 1.0f;
        glyphs.clear();
        pass = std::make_unique<TextLayoutPass>(text, font, settings, glyphs);
        pass->Prepare();
        pass->Layout();
        if (!(bestFit && lo < hi))
            break;
        if (pass->WordsFit() && pass->LinesFit())
            lo = e;
        else
            hi = e - 1;
        e = int32_t((int64_t(lo) + hi + 1) / 2);
    }
    errors |= pass->unsupportedFlags;
    resultSize = pass->GetBaseSize();
    TextBounds bounds = pass->GetBounds();
    extentsWidth = (!r.updateBounds || r.horizontalOverflow != 1) ? w : bounds.width;
    extentsHeight = (!r.updateBounds || r.verticalOverflow != 1) ? h : bounds.height;
    if (pass->LinesFit())
        pass->GroupByMaterial();
    float ox = 0, oy = 0;
    ComputeAnchorOffset(extentsWidth, extentsHeight, bounds, r.anchor, r.pivotX, r.pivotY, true, ox, oy);

    vertices.clear();
    vertices.reserve(glyphs.size());
    for (const GlyphVertex& g : glyphs)
    {
        UIVertexRecord v{};
        v.position[0] = g.x + ox;
        v.position[1] = -(g.y + oy);
        v.position[2] = g.z;
        v.normal[2] = -1.0f;
        v.tangent[0] = 1.0f;
        v.tangent[3] = -1.0f;
        v.color = g.color;
        v.uv0[0] = g.u;
        v.uv0[1] = g.v;
        vertices.push_back(v);
    }
    characters.clear();
    std::vector<std::pair<float, float>> cursors;
    pass->CopyCursorPositions(cursors);
    const auto& advances = pass->GetAdvances();
    for (size_t i = 0; i < cursors.size(); ++i)
        characters.push_back(UICharInfoRecord{cursors[i].first + ox, -(cursors[i].second + oy), i < advances.size() ? advances[i] : 0.0f});
    lines.clear();
    for (const LineRecord& line : pass->GetLines())
        lines.push_back(UILineInfoRecord{line.firstCharacter, line.height, -(line.topY + oy), line.leading});
    generated = true;
    if (errorFlags != nullptr) *errorFlags = errors;
    return true;
}
} // namespace TextRendering
