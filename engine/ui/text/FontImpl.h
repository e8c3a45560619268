// The working half of a font asset: glyph tables and their lookups, case conversion, kerning, the
// FreeType faces of a dynamic font and the glyph cache that rasterises characters on demand into
// the font's 8-bit alpha texture, packed block by block and grown when full.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "engine/core/math/Rect.h"

namespace TextRendering
{
enum FontStyleBits : int32_t
{
    kStyleBold = 1,
    kStyleItalic = 2,
};

constexpr int32_t kDynamicFont = -2;
constexpr int32_t kMaxFontSize = 500;
// What a dynamic font stored without a usable size uses: the size UI text is given by default.
constexpr int32_t kDefaultDynamicFontSize = 14;

struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float advance = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false;
};

// Lookup order: index, size, style, scale.
bool CharacterKeyLess(const CharacterInfo& a, const CharacterInfo& b);

struct FontFaceKey
{
    std::string name;
    int32_t style = 0;
    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        int c = a.name.compare(b.name);
        return c != 0 ? c < 0 : a.style < b.style;
    }
};

using FaceCache = std::map<FontFaceKey, FT_Face>;

// The font's texture as the glyph cache fills it and the layout reads its size: the Font answers
// whatever its texture reference resolves to at the moment, tests a recorder.
class GlyphTexture
{
public:
    virtual ~GlyphTexture() = default;
    // Whether the font's texture resolves at all.
    virtual bool Resolves() const = 0;
    virtual int32_t GetMaxTextureSize() const = 0;
    // Re-creates the texture at the size as 8-bit alpha, cleared to 0; false unless it is a 2D
    // texture.
    virtual bool Reinitialize(int32_t width, int32_t height) = 0;
    virtual void UploadSubImage(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // After a request that added glyphs: a texture written through its memory copy uploads once.
    virtual void Commit() {}
};

// A rich-text change of size or style at a text position, covering `length` tag characters.
// Opening changes push a format, closing ones (kClosing) pop it.
struct TextFormatChange
{
    int32_t position = 0;
    int32_t length = 0;
    uint32_t flags = 0;
    int32_t size = 0;
    static constexpr uint32_t kBold = 1, kItalic = 2, kSize = 8, kClosing = 0x8000;
};

// Operating-system faces (the system font catalogue); null when nothing answers.
using OSFontFaceLoader = FT_Face (*)(FaceCache& cache, const FontFaceKey& key);
void SetOSFontFaceLoader(OSFontFaceLoader loader);
// The fallback family list searched after a font's own names.
const std::vector<std::string>& GetFallbackFontNames();
void SetFallbackFontNames(std::vector<std::string> names);
// The frame number that stamps glyphs and layouts as used.
using FrameCounter = int32_t (*)();
void SetTextFrameCounter(FrameCounter counter);
int32_t GetTextFrame();

class Font;

class FontImpl
{
public:
    FontImpl() = default;
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int32_t CharacterToIndex(uint32_t code) const;
    void GetCharacterRects(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped, uint32_t* unsupported, float scale) const;
    float GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale) const;
    bool TouchCachedCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale);
    const float* FindKerning(uint16_t first, uint16_t second) const;
    bool HasCharacter(uint32_t code);
    void RebuildCharacterLookup();

    // Faces and metrics.
    void LoadFontDataFaces();
    bool ComputeMetricsFromFaces(const std::vector<std::string>& names, int32_t size, float& ascent, float& lineSpacing);
    FT_Face FindFaceForCharacter(int32_t style, uint32_t code);
    // This font's face cache, then the faces of the owner's fallback fonts that resolve now,
    // then the operating system's.
    FT_Face GetFace(const FontFaceKey& key);

    // Glyph cache.
    bool CacheCharacters(const uint16_t* text, int32_t length, int32_t size, int32_t style, const std::vector<TextFormatChange>* changes, float scale);
    bool ResetGlyphTexture();
    void GrowGlyphTexture(int32_t glyphSize);
    uint32_t GetTextureWidth() const { return m_TextureWidth; }
    uint32_t GetTextureHeight() const { return m_TextureHeight; }
    uint32_t GetBlockSize() const { return m_BlockSize; }
    int32_t GetBlockIndex() const { return m_BlockIndex; }

    // Raises the owning font's texture-rebuilt event; a bare implementation has no one to tell.
    void InvokeTextureRebuilt();
    // The font asset that owns this implementation (null for a bare one).
    Font* owner = nullptr;

    // Asset data.
    std::string m_Name;
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, float>> m_KerningValues;   // sorted
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    bool m_ShouldRoundAdvanceValue = true;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<uint8_t> m_FontData;
    std::vector<std::string> m_FontNames;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    GlyphTexture* m_Texture = nullptr;

    const FaceCache& GetFaceCache() const { return m_Faces; }

private:
    struct PackRect { int32_t x, y, w, h; };
    struct PackPoint
    {
        int32_t x, y;
        friend bool operator<(const PackPoint& a, const PackPoint& b)
        {
            int64_t sa = int64_t(a.x) + a.y, sb = int64_t(b.x) + b.y;
            return sa != sb ? sa < sb : a.x < b.x;
        }
    };

    int32_t NormaliseKey(uint32_t code, int32_t size, int32_t style, uint32_t* unsupported, float scale, CharacterInfo& key) const;
    const CharacterInfo* Find(const CharacterInfo& key) const;
    FT_Face FindFaceWithCharacter(const FontFaceKey& key, uint32_t code);
    bool AddGlyph(uint32_t code, int32_t size, int32_t style, float scale);
    bool RasterizeGlyph(uint32_t code, int32_t size, int32_t style, float scale, int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance, std::vector<uint8_t>& pixels);
    void AddCharacterRecord(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size, int32_t style, float advance, float scale);
    bool Fits(int32_t x, int32_t y, int32_t w, int32_t h) const;
    void ResetPacker();

    std::vector<CharacterInfo> m_Lookup;
    FaceCache m_Faces;
    std::vector<PackRect> m_Placed;
    std::set<PackPoint> m_Candidates;
    PackPoint m_Resume{0, 0};
    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_BlockSize = 1;
    int32_t m_BlockIndex = 0;
    int32_t m_Reentrancy = 0;
    bool m_ResetPending = false;   // a reset failed: the texture is re-created before the next glyph
};
} // namespace TextRendering
