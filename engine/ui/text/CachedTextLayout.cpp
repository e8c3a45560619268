#include "engine/ui/text/CachedTextLayout.h"
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/ui/text/Font.h"

namespace TextRendering
{
namespace
{
std::vector<std::unique_ptr<CachedTextLayout>>& TextLayoutCache()
{
    static std::vector<std::unique_ptr<CachedTextLayout>> cache;
    return cache;
}
FontImpl* s_DefaultFont = nullptr;
FontImpl* (*s_DefaultFontSource)() = nullptr;
// Position, colour and the first UV: the 24-byte glyph vertex.
constexpr uint32_t kGlyphVertexChannels = 25;
StaticVertexFormat s_GlyphVertexFormat(kGlyphVertexChannels);
constexpr uint32_t kMaxStaticVertices = 65536;

FontImpl* DefaultFont() { return s_DefaultFont != nullptr ? s_DefaultFont : (s_DefaultFontSource != nullptr ? s_DefaultFontSource() : nullptr); }

bool SameColor(ColorRGBA32 a, ColorRGBA32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A bare implementation (no font asset) has no instance ID.
int32_t FontIDOf(const FontImpl* font) { return font != nullptr && font->owner != nullptr ? font->owner->GetInstanceID() : 0; }
} // namespace

void SetDefaultTextFont(FontImpl* font) { s_DefaultFont = font; }
FontImpl* GetDefaultTextFont() { return DefaultFont(); }
void SetDefaultTextFontSource(FontImpl* (*source)()) { s_DefaultFontSource = source; }

CachedTextLayout& GetCachedTextLayout(const UTF16String& text, const CachedLayoutKey& key)
{
    FontImpl* font = key.font != nullptr ? key.font : DefaultFont();
    const int32_t fontID = FontIDOf(font);
    bool dynamic = font != nullptr && font->IsDynamic();
    bool overrides = key.fontSize != 0 || key.fontStyle != 0;
    int32_t alignment = key.alignment;
    if (key.anchor >= 0 && key.anchor <= 8 && alignment == 3)
        alignment = key.anchor % 3;
    int32_t size = std::min(dynamic ? key.fontSize : 0, kMaxFontSize);
    int32_t style = dynamic ? key.fontStyle : 0;

    for (auto& entry : TextLayoutCache())
    {
        CachedTextLayout& e = *entry;
        if (e.fontID == fontID && (key.anchor == 9 || (e.anchor == key.anchor && e.alignment == alignment)) &&
            e.wrapWidth == key.wrapWidth && e.tabSize == key.tabSize && e.lineSpacing == key.lineSpacing &&
            e.text == text && e.fontSize == size && e.pixelScale == key.pixelScale && e.fontStyle == style &&
            e.richText == key.richText && e.pixelCorrect == key.pixelCorrect && SameColor(e.color, key.color))
        {
            e.lastUsedFrame = GetTextFrame();
            return e;
        }
    }
    if (!dynamic && overrides)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    auto entry = std::make_unique<CachedTextLayout>();
    entry->fontID = fontID;
    entry->anchor = key.anchor == 9 ? 0 : key.anchor;
    entry->alignment = alignment;
    entry->pixelCorrect = key.pixelCorrect;
    entry->wrapWidth = key.wrapWidth;
    entry->lineSpacing = key.lineSpacing;
    entry->tabSize = key.tabSize;
    entry->richText = key.richText;
    entry->fontSize = size;
    entry->pixelScale = key.pixelScale;
    entry->fontStyle = style;
    entry->color = key.color;
    entry->text = text;
    entry->keepFrames = key.keepFrames;
    entry->Generate();
    entry->lastUsedFrame = GetTextFrame();
    TextLayoutCache().push_back(std::move(entry));
    return *TextLayoutCache().back();
}

FontImpl* CachedTextLayout::GetFont() const
{
    Font* font = fontID != 0 ? ObjectCast<Font>(FindRegisteredObject(fontID)) : nullptr;
    return font != nullptr ? &font->GetImpl() : nullptr;
}

void CachedTextLayout::Generate()
{
    TextLayoutSettings settings;
    settings.color = color;
    settings.size = fontSize;
    settings.boxWidth = wrapWidth;
    settings.boxHeight = kUnbounded;
    settings.richText = richText;
    settings.fontStyle = fontStyle;
    settings.lineSpacing = lineSpacing;
    settings.pixelScale = pixelScale > 0.0f && std::isfinite(pixelScale) ? pixelScale : 1.0f;
    settings.horizontalAlignment = alignment;
    settings.tabWidth = std::isfinite(tabSize) ? int32_t(std::clamp(tabSize, -1.0e6f, 1.0e6f)) : 4;
    settings.pixelCorrect = pixelCorrect;
    TextLayoutPass pass(text, GetFont(), settings, vertices);
    pass.LayoutAndGroup();
    bounds = pass.GetBounds();
    pass.CopyCursorPositions(cursorPositions);
    pass.CopyMaterialCounts(materialCounts);
}

void CachedTextLayout::GetTextOffset(float x, float y, float w, float h, float& outX, float& outY) const
{
    float H = bounds.height;
    switch (anchor)
    {
        case 0: outX = x; outY = y; break;
        case 1: outX = x + w / 2; outY = y; break;
        case 2: outX = x + w; outY = y; break;
        case 3: outX = x; outY = (y + (y + h) - H) / 2; break;
        case 4: outX = x + w / 2; outY = (y + (y + h) - H) / 2; break;
        case 5: outX = x + w; outY = (y + (y + h) - H) / 2; break;
        case 6: outX = x; outY = y + h - H; break;
        case 7: outX = (x + (x + w)) / 2; outY = y + h - H; break;
        case 8: outX = x + w; outY = y + h - H; break;
        default: outX = 0; outY = 0; break;
    }
    if (pixelCorrect)
    {
        outX = std::floor(outX + 0.5f);
        outY = std::floor(outY + 0.5f);
    }
}

void CachedTextLayout::GetCursorPosition(float x, float y, float w, float h, int32_t index, float& outX, float& outY) const
{
    int32_t i = index < 0 ? 0 : std::min(index, text.GetLength());
    if (4 * int64_t(i) + 4 >= 65536)
        i = 16382;
    i = std::min(i, int32_t(cursorPositions.size()) - 1);
    GetTextOffset(x, y, w, h, outX, outY);
    if (i >= 0)
    {
        outX += cursorPositions[size_t(i)].first;
        outY += cursorPositions[size_t(i)].second;
    }
}

int32_t CachedTextLayout::GetCursorIndex(float x, float y, float w, float h, float pointX, float pointY) const
{
    float ox, oy;
    GetTextOffset(x, y, w, h, ox, oy);
    float px = pointX - ox, py = pointY - oy;
    const FontImpl* font = GetFont();
    float L = font != nullptr ? font->m_LineSpacing : 0.0f;
    if (font != nullptr && fontSize != 0 && font->m_FontSize != 0)
        L *= float(std::min(fontSize, kMaxFontSize)) / float(font->m_FontSize);
    if (pixelCorrect)
        L = std::floor(L + 0.5f);
    int32_t count = int32_t(cursorPositions.size());
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        int32_t mid = (lo + hi) >> 1;
        float cx = cursorPositions[size_t(mid)].first, cy = cursorPositions[size_t(mid)].second;
        auto goRight = [&]() { if (mid >= hi) return false; lo = mid + 1; return true; };
        auto goLeft = [&]() { hi = mid - 1; return lo < mid; };
        bool more;
        if (py - L >= cy)
            more = goRight();
        else if (py < cy)
            more = goLeft();
        else
        {
            int32_t next = mid + 1 < count ? mid + 1 : mid;
            int32_t prev = mid > 0 ? mid - 1 : mid;
            float right = cursorPositions[size_t(next)].second == cy ? (cx + cursorPositions[size_t(next)].first) / 2 : (cx + 10000.0f) / 2;
            float left = cursorPositions[size_t(prev)].second == cy ? (cx + cursorPositions[size_t(prev)].first) / 2 : (cx - 10000.0f) / 2;
            if (px > right)
                more = goRight();
            else if (px < left)
                more = goLeft();
            else
                return mid;
        }
        if (!more)
            break;
    }
    return std::max(hi, 0);
}

CachedTextLayout::~CachedTextLayout()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (vertexBuffer != nullptr)
        device->DeleteBuffer(vertexBuffer);
    if (indexBuffer != nullptr)
        device->DeleteBuffer(indexBuffer);
}

bool CachedTextLayout::CreateBuffers(GfxDevice& device)
{
    const size_t count = vertices.size();
    if (count >= kMaxStaticVertices + 1 || count == 0)
        return false;
    GfxBufferDesc vertexDesc;
    vertexDesc.size = uint32_t(count * sizeof(GlyphVertex));
    vertexDesc.target = kGfxBufferTargetVertex;
    vertexDesc.stride = sizeof(GlyphVertex);
    vertexBuffer = device.CreateBuffer(vertexDesc);
    if (vertexBuffer == nullptr)
        return false;
    device.InitBuffer(vertexBuffer, vertices.data(), 0);

    std::vector<uint16_t> indices;
    indices.reserve(count / 4 * 6);
    for (size_t q = 0; q < count / 4; ++q)
    {
        const uint16_t v = uint16_t(4 * q);
        indices.insert(indices.end(), {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v});
    }
    GfxBufferDesc indexDesc;
    indexDesc.size = uint32_t(indices.size() * sizeof(uint16_t));
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = sizeof(uint16_t);
    indexBuffer = device.CreateBuffer(indexDesc);
    if (indexBuffer == nullptr)
    {
        device.DeleteBuffer(vertexBuffer);
        vertexBuffer = nullptr;
        return false;
    }
    device.InitBuffer(indexBuffer, indices.data(), 0);
    return true;
}

void CachedTextLayout::Draw(GfxDevice& device, uint32_t channels, int32_t materialIndex)
{
    if (materialIndex < 0 || size_t(materialIndex) >= materialCounts.size() || materialCounts[size_t(materialIndex)] <= 0)
        return;
    uint32_t first = 0;
    for (int32_t i = 0; i < materialIndex; ++i)
        first += uint32_t(std::max(materialCounts[size_t(i)], 0));
    const uint32_t quads = uint32_t(materialCounts[size_t(materialIndex)]);
    if (size_t(first + quads) * 4 > vertices.size())
        return;
    MeshVertexFormat* format = s_GlyphVertexFormat.GetVertexFormat();
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(device, channels | kGlyphVertexChannels, nullptr) : nullptr;
    if (drawnOnce && (vertexBuffer != nullptr || CreateBuffers(device)))
    {
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = 6 * first * uint32_t(sizeof(uint16_t));
        range.indexCount = 6 * quads;
        range.firstVertex = 4 * first;
        range.vertexCount = 4 * quads;
        const int stride = int(sizeof(GlyphVertex));
        device.DrawBuffers(indexBuffer, &vertexBuffer, &stride, 1, &range, 1, declaration);
        return;
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.AcquireChunk(sizeof(GlyphVertex), 4 * quads, 0, 0, kPrimitiveQuads, chunk))
        return;
    std::copy(vertices.begin() + ptrdiff_t(4 * first), vertices.begin() + ptrdiff_t(4 * (first + quads)), static_cast<GlyphVertex*>(chunk.vertices));
    vbo.CommitChunk(4 * quads, 0);
    vbo.DrawCommittedChunk(declaration);
    drawnOnce = true;
}

void AgeTextLayoutCache()
{
    auto& cache = TextLayoutCache();
    int32_t frame = GetTextFrame();
    for (size_t i = cache.size(); i-- > 0;)
        if (int64_t(cache[i]->keepFrames) < int64_t(frame) - cache[i]->lastUsedFrame)
            cache.erase(cache.begin() + ptrdiff_t(i));
}

void PurgeTextLayoutCache() { TextLayoutCache().clear(); }

void DropCachedTextLayoutsOf(int32_t fontID)
{
    auto& cache = TextLayoutCache();
    cache.erase(std::remove_if(cache.begin(), cache.end(), [&](const std::unique_ptr<CachedTextLayout>& e) { return e->fontID == fontID; }),
                cache.end());
}
size_t GetTextLayoutCacheSize() { return TextLayoutCache().size(); }
} // namespace TextRendering
