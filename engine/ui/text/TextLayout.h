// The engine's one text layout engine: a pass parses rich-text tags, places one quad per glyph or
// inline image, wraps words at the box width, aligns lines around x = 0, stacks them with the
// font's metrics (y down) and stops at the box bottom. TextGenerator adds best fit, anchoring and
// the y-up UI records on top of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/paths/UTF16String.h"
#include "engine/ui/text/FontImpl.h"

namespace TextRendering
{
constexpr float kUnbounded = 3.4028235e38f;

struct GlyphVertex
{
    float x = 0, y = 0, z = 0;
    ColorRGBA32 color;
    float u = 0, v = 0;
};
static_assert(sizeof(GlyphVertex) == 24, "GlyphVertex is 24 bytes");

struct TextTag
{
    int32_t start = 0;
    int32_t length = 0;
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0, quadY = 0, quadWidth = 1, quadHeight = 1;
    uint32_t flags = 0;
    enum : uint32_t { kBold = 1, kItalic = 2, kColor = 4, kSize = 8, kMaterial = 0x10, kQuad = 0x20, kClosing = 0x8000 };
};

struct LineRecord
{
    int32_t firstCharacter = 0;
    int32_t height = 0;
    float topY = 0;
    float leading = 0;
};

struct TextBounds
{
    float x = 0, top = 0, width = 0, height = 0;
};

// Parses the tags of a text; an empty list when nesting is invalid.
std::vector<TextTag> ParseRichTextTags(const UTF16String& text);

struct TextLayoutSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    float boxWidth = kUnbounded;
    float boxHeight = kUnbounded;
    bool richText = true;
    int32_t fontStyle = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float pixelScale = 1.0f;
    float sizeRatio = 1.0f;
    int32_t horizontalAlignment = 0;
    int32_t tabWidth = 4;
    bool pixelCorrect = false;
    bool keepOutOfBounds = false;
    bool alignByGlyphs = false;
};

class TextLayoutPass
{
public:
    // The pass borrows the text's characters: the text must outlive it.
    TextLayoutPass(const UTF16String& text, FontImpl* font, const TextLayoutSettings& settings, std::vector<GlyphVertex>& vertices);
    TextLayoutPass(UTF16String&& text, FontImpl* font, const TextLayoutSettings& settings, std::vector<GlyphVertex>& vertices) = delete;

    void Prepare();
    void Layout();
    void GroupByMaterial();
    void LayoutAndGroup() { Prepare(); Layout(); GroupByMaterial(); }
    TextBounds GetBounds() const;

    // Hand the per-character cursor positions (y down) and the quads per material index to a
    // cached layout.
    void CopyCursorPositions(std::vector<std::pair<float, float>>& out) const { out = cursorPositions; }
    void CopyMaterialCounts(std::vector<int32_t>& out) const;
    const std::vector<float>& GetAdvances() const { return advances; }
    const std::vector<LineRecord>& GetLines() const { return lines; }
    const std::vector<TextTag>& GetTags() const { return tags; }
    bool WordsFit() const { return wordsFit; }
    bool LinesFit() const { return linesFit; }
    bool Ok() const { return ok; }
    int32_t GetBaseSize() const { return baseSize; }
    uint32_t unsupportedFlags = 0;

private:
    struct TextFormat
    {
        int32_t style = 0;
        ColorRGBA32 color;
        int32_t size = 0;
        int32_t material = 0;
        float quad[4] = {0, 0, 1, 1};
    };

    float Snap(float v) const;
    float ScaledMetric(float value, int32_t size) const;
    GlyphVertex* Quad(int32_t index) { return &vertices[size_t(index) * 4]; }
    void FlatQuad(float x, float y);
    bool ApplyTags();
    bool PlaceGlyph(uint16_t c);
    void PlaceSpace();
    bool PlaceTab();
    bool BreakLine();
    bool WrapLine();
    void AlignLine(int32_t first, int32_t alignEnd, int32_t last);
    bool FinishLine(int32_t first, int32_t end, float* advance = nullptr);
    void MoveCharacters(int32_t first, int32_t last, float dx, float dy);

    std::vector<TextTag> tags;
    std::vector<std::vector<int32_t>> materialCharacters;
    std::vector<GlyphVertex>& vertices;
    FontImpl* font;
    int32_t baseSize;
    UTF16String text;   // a view of the caller's text
    int32_t m_N;
    TextLayoutSettings m_Settings;
    float tabWidth = 0;   // the tab stop distance in output units, from Prepare
    int32_t tagIndex = 0, charIndex = 0, prevChar = -1;
    int32_t wordStart = 0, lineStart = 0, wordEnd = 0;
    float minY = kUnbounded, maxY = 0, prevDescent = 0;
    float lineWidth = 0, wordWidth = 0, wordStartX = 0;
    int32_t spaceRun = 0;
    float maxLineWidth = 0;
    float pen[3] = {0, 0, 0};
    std::vector<TextFormat> formatStack;
    bool ok = true, wordsFit = true, linesFit = true;
    std::vector<std::pair<float, float>> cursorPositions;
    std::vector<float> advances;
    std::vector<float> charSizes;
    std::vector<LineRecord> lines;
    int32_t writeQuad = 0;
    bool m_FirstLine = true;
};

struct UIVertexRecord
{
    float position[3];
    float normal[3];
    float tangent[4];
    ColorRGBA32 color;
    float uv0[2], uv1[2], uv2[2], uv3[2];
};
static_assert(sizeof(UIVertexRecord) == 76, "UIVertex is 76 bytes");

struct UICharInfoRecord { float cursorX, cursorY, charWidth; };
static_assert(sizeof(UICharInfoRecord) == 12, "UICharInfo is 12 bytes");

struct UILineInfoRecord { int32_t startCharIdx; int32_t height; float topY; float leading; };
static_assert(sizeof(UILineInfoRecord) == 16, "UILineInfo is 16 bytes");

struct TextGenerationRequest
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = true;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    bool updateBounds = false;
    int32_t anchor = 0;
    float extentsX = 0, extentsY = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    bool keepOutOfBounds = false;
    bool alignByGlyphs = false;
};

class TextGenerator
{
public:
    bool Populate(const std::string& utf8, FontImpl* font, const TextGenerationRequest& request, uint32_t* errorFlags = nullptr);

    std::vector<UIVertexRecord> vertices;
    std::vector<UICharInfoRecord> characters;
    std::vector<UILineInfoRecord> lines;
    bool generated = false;
    float extentsWidth = 0, extentsHeight = 0;
    int32_t resultSize = 0;   // the size of the pass kept (best fit)

    int32_t GetCharacterCount() const { return generated ? int32_t(characters.size()) : 0; }
    int32_t GetLineCount() const { return generated ? int32_t(lines.size()) : 0; }
};

void ComputeAnchorOffset(float width, float height, const TextBounds& bounds, int32_t anchor, float pivotX, float pivotY, bool round, float& x, float& y);
// Invalid UTF-8 gives one U+FFFD per byte above ASCII.
UTF16String Utf8ToUtf16(const std::string& utf8);
} // namespace TextRendering
