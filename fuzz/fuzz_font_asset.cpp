// A dynamic font over arbitrary font data: the first bytes pick the size, padding, spacing,
// rendering mode, case conversion and style, the rest is m_FontData (seeded with a cut-down
// DejaVu Sans file); then glyph requests and a layout of a fixed text.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "fuzz/FuzzSupport.h"

namespace
{
class FontFuzzTexture : public TextRendering::GlyphTexture
{
public:
    int32_t GetMaxTextureSize() const override { return 512; }
    bool Reinitialize(int32_t w, int32_t h) override { width = w; height = h; return true; }
    void UploadSubImage(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t*) override
    {
        if (x < 0 || y < 0 || x + w > width || y + h > height)
            std::abort();
    }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t width = 0, height = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    TextRendering::InitFreeType();
    if (FuzzSeedFolder() != nullptr)
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
        std::string bytes = "\x10\x01\x00\x00\x00";
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        WriteFuzzSeed("dejavu-mono", bytes.data(), bytes.size());
        WriteFuzzSeed("garbage", "\x08\x00\x01\x01\x03garbage", 12);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    LogCapture quiet;
    FontFuzzTexture texture;
    TextRendering::FontImpl font;
    font.m_Name = "fuzz";
    font.m_FontSize = data[0] % 72;
    font.m_CharacterPadding = data[1] % 4;
    font.m_CharacterSpacing = data[2] % 4;
    font.m_FontRenderingMode = data[3] % 5;
    font.m_ConvertCase = (data[4] & 3) == 3 ? TextRendering::kDynamicFont : (data[4] & 3);
    font.m_ConvertCase = (data[4] & 4) ? TextRendering::kDynamicFont : font.m_ConvertCase;
    int32_t style = (data[4] >> 3) & 3;
    font.m_FontData.assign(data + 5, data + size);
    font.m_Texture = &texture;
    font.LoadFontDataFaces();
    font.ResetGlyphTexture();
    const std::u16string text = u"Hg\u00e9 \u05d0-W\tiy";
    font.CacheCharacters(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), 0, style, nullptr, 1.0f);
    TextRendering::TextGenerator generator;
    TextRendering::TextGenerationRequest request;
    request.extentsX = 60;
    request.extentsY = 60;
    request.fontStyle = style;
    generator.Populate("<b>Hello</b> world\n<size=40>big</size>", &font, request);
    return 0;
}
