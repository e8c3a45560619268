// Rich-text markup through the text generator on DejaVu Sans: the first bytes pick the generator
// settings (size, best fit, overflow, anchor, box), the rest is the UTF-8 text.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "fuzz/FuzzSupport.h"

namespace
{
class FuzzGlyphTexture : public TextRendering::GlyphTexture
{
public:
    bool Resolves() const override { return true; }
    int32_t GetMaxTextureSize() const override { return 1024; }
    bool Reinitialize(int32_t w, int32_t h) override { width = w; height = h; return true; }
    void UploadSubImage(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override
    {
        if (x < 0 || y < 0 || x + w > width || y + h > height)
            std::abort();
        volatile uint8_t sink = w * h > 0 ? pixels[size_t(w) * size_t(h) - 1] : 0;
        (void)sink;
    }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t width = 0, height = 0;
};

FuzzGlyphTexture s_Texture;
std::unique_ptr<TextRendering::FontImpl> s_Font;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    TextRendering::InitFreeType();
    if (FuzzSeedFolder() != nullptr)
    {
        const char* seeds[] = {
            "\x10\x00\x00\x00<b>bold</b> <i>it</i> <color=#f00>red</color> <size=30>big</size>",
            "\x18\x01\x04\100a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>b\tc\nd",
            "\x20\x03\x08\x10Wonderful wrapping text that goes on and on <material=2>x</material>",
        };
        for (size_t i = 0; i < 3; ++i)
            WriteFuzzSeed(("seed" + std::to_string(i)).c_str(), seeds[i], 4 + std::char_traits<char>::length(seeds[i] + 4));
        std::exit(0);
    }
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    s_Font = std::make_unique<TextRendering::FontImpl>();
    s_Font->m_Name = "DejaVu Sans";
    s_Font->m_ConvertCase = TextRendering::kDynamicFont;
    s_Font->m_FontSize = 16;
    s_Font->m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    s_Font->m_Texture = &s_Texture;
    s_Font->LoadFontDataFaces();
    s_Font->ResetGlyphTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    LogCapture quiet;
    TextRendering::TextGenerationRequest request;
    request.fontSize = data[0] % 64;
    request.bestFit = data[1] & 1;
    request.bestFitMinSize = (data[1] >> 1) % 16;
    request.bestFitMaxSize = data[0] % 80;
    request.horizontalOverflow = (data[1] >> 5) & 1;
    request.verticalOverflow = (data[1] >> 6) & 1;
    request.anchor = data[2] % 10;
    request.fontStyle = (data[2] >> 4) & 3;
    request.keepOutOfBounds = data[2] & 0x40;
    request.alignByGlyphs = data[2] & 0x80;
    request.extentsX = float(data[3]) * 2.0f;
    request.extentsY = float(data[3] & 0x3F) * 3.0f;
    request.scaleFactor = 1.0f + float(data[3] >> 6) * 0.5f;
    TextRendering::TextGenerator generator;
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    generator.Populate(text, s_Font.get(), request);
    if (s_Font->GetTextureWidth() > 1024)
        s_Font->ResetGlyphTexture();
    return 0;
}
