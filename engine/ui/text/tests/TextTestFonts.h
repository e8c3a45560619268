// Fonts for the text tests: a custom font with one 5 x 10 cell per printable ASCII code, and
// dynamic fonts over the DejaVu files installed with the system.
#pragma once
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "engine/objects/ObjectRegistry.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontImpl.h"

namespace TextTestFonts
{
inline const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

inline std::vector<uint8_t> ReadFontFile(const std::string& name)
{
    std::ifstream file(std::string(kDejaVuDir) + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Records re-creations and sub-image uploads of a glyph texture.
class RecordingGlyphTexture : public TextRendering::GlyphTexture
{
public:
    struct Upload { int32_t x, y, width, height; };
    int32_t maxSize = 4096;
    int32_t width = 0, height = 0, reinitializations = 0;
    std::vector<Upload> uploads;

    bool Resolves() const override { return true; }
    int32_t GetMaxTextureSize() const override { return maxSize; }
    bool Reinitialize(int32_t w, int32_t h) override
    {
        width = w;
        height = h;
        ++reinitializations;
        return true;
    }
    void UploadSubImage(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t*) override { uploads.push_back({x, y, w, h}); }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
};

// Size 10, ascent 8, descent -2, line spacing 12; every glyph is 5 wide with advance 5.
inline void FillCellFont(TextRendering::FontImpl& font)
{
    font.m_FontSize = 10;
    font.m_Ascent = 8;
    font.m_Descent = -2;
    font.m_LineSpacing = 12;
    for (uint32_t code = 32; code < 127; ++code)
    {
        TextRendering::CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0, 8, 5, -10);
        info.uv = Rectf(float(code) / 128.0f, 0, 1.0f / 128.0f, 1);
        info.advance = 5;
        font.m_CharacterRects.push_back(info);
    }
    font.RebuildCharacterLookup();
}

inline std::unique_ptr<TextRendering::FontImpl> MakeCellFont()
{
    auto font = std::make_unique<TextRendering::FontImpl>();
    FillCellFont(*font);
    return font;
}

// The cell font on a font asset, for what finds its font by instance ID (needs the object model;
// the caller destroys it).
inline TextRendering::Font* MakeCellFontAsset()
{
    TextRendering::Font* font = NewObject<TextRendering::Font>();
    font->ResetToDefaults();
    FillCellFont(font->GetImpl());
    return font;
}

// A dynamic font asset over a DejaVu file, its glyphs going to the recorder (the caller destroys it).
inline TextRendering::Font* MakeDejaVuFontAsset(const std::string& file, RecordingGlyphTexture& texture, int32_t size = 16)
{
    TextRendering::Font* font = NewObject<TextRendering::Font>();
    font->ResetToDefaults();
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_Name = file;
    impl.m_ConvertCase = TextRendering::kDynamicFont;
    impl.m_FontSize = size;
    impl.m_FontData = ReadFontFile(file);
    impl.m_Texture = &texture;
    impl.LoadFontDataFaces();
    impl.ResetGlyphTexture();
    return font;
}

inline std::unique_ptr<TextRendering::FontImpl> MakeDejaVuFont(const std::string& file, RecordingGlyphTexture& texture, int32_t size = 16)
{
    auto font = std::make_unique<TextRendering::FontImpl>();
    font->m_Name = file;
    font->m_ConvertCase = TextRendering::kDynamicFont;
    font->m_FontSize = size;
    font->m_FontData = ReadFontFile(file);
    font->m_Texture = &texture;
    font->LoadFontDataFaces();
    font->ResetGlyphTexture();
    return font;
}
} // namespace TextTestFonts
