// The process-wide cache of laid-out texts for text meshes, GUI texts and the immediate-mode GUI:
// a miss runs one layout pass and keeps its vertices, per-material counts, cursor positions and
// bounds; a hit stamps the entry as used. Entries age out some frames after their last use and
// are all purged when a glyph texture is rebuilt (their UVs are stale).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/ui/text/TextLayout.h"

class GfxDevice;
struct GfxBuffer;

namespace TextRendering
{
struct CachedLayoutKey
{
    FontImpl* font = nullptr;
    int32_t anchor = 0;      // 0..8, or 9 = any
    int32_t alignment = 0;   // 0..2, or 3 = from the anchor
    bool richText = true;
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float wrapWidth = 0;
    float tabSize = 4;
    float lineSpacing = 1;
    float pixelScale = 1;
    int32_t fontStyle = 0;
    int32_t keepFrames = 5;
};

class CachedTextLayout
{
public:
    CachedTextLayout() = default;
    ~CachedTextLayout();
    CachedTextLayout(const CachedTextLayout&) = delete;
    CachedTextLayout& operator=(const CachedTextLayout&) = delete;

    std::vector<GlyphVertex> vertices;
    std::vector<int32_t> materialCounts;
    int32_t fontID = 0;   // instance ID of the Font; 0 when there was none
    TextBounds bounds;
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0;
    int32_t alignment = 0;
    float lineSpacing = 1;
    float tabSize = 4;
    bool richText = true;
    int32_t fontSize = 0;
    float pixelScale = 1;
    int32_t fontStyle = 0;
    ColorRGBA32 color;
    UTF16String text;   // the entry's own copy
    std::vector<std::pair<float, float>> cursorPositions;
    int32_t lastUsedFrame = 0;
    int32_t keepFrames = 5;
    bool drawnOnce = false;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;

    void Generate();
    // The font by fontID: null once the font is gone.
    FontImpl* GetFont() const;
    void GetTextOffset(float x, float y, float w, float h, float& outX, float& outY) const;
    void GetCursorPosition(float x, float y, float w, float h, int32_t index, float& outX, float& outY) const;
    int32_t GetCursorIndex(float x, float y, float w, float h, float pointX, float pointY) const;
    // Draws the quads of one material index with the current pass: through the dynamic buffer
    // the first time, from the entry's own static buffers after that.
    void Draw(GfxDevice& device, uint32_t channels, int32_t materialIndex);
    // Static vertex and quad index buffers; false (none made) past 65,536 vertices or on failure.
    bool CreateBuffers(GfxDevice& device);
};

// Null font means the default font (SetDefaultTextFont).
CachedTextLayout& GetCachedTextLayout(const UTF16String& text, const CachedLayoutKey& key);
void AgeTextLayoutCache();
void PurgeTextLayoutCache();
// A font going away takes its layouts along.
void DropCachedTextLayoutsOf(int32_t fontID);
size_t GetTextLayoutCacheSize();
void SetDefaultTextFont(FontImpl* font);
FontImpl* GetDefaultTextFont();
// Asked for the default font when none was set (the text module answers the built-in font).
void SetDefaultTextFontSource(FontImpl* (*source)());
} // namespace TextRendering
