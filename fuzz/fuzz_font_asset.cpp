// A dynamic font over arbitrary font data: the first bytes pick the size, padding, spacing,
// rendering mode, case conversion and style, the rest is m_FontData; then glyph requests and a
// layout of a fixed text. The seeds are small TrueType fonts made here (a square glyph for the
// printable characters, in plain and hinted forms), so that mutations stay cheap and reach the
// tables' fields; inputs past 64 KiB are skipped.
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "fuzz/FuzzSupport.h"

namespace
{
class FontFuzzTexture : public TextRendering::GlyphTexture
{
public:
    bool Resolves() const override { return true; }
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

void PutBig16(std::string& out, uint32_t value)
{
    out.push_back(char(value >> 8));
    out.push_back(char(value));
}

void PutBig32(std::string& out, uint32_t value)
{
    PutBig16(out, value >> 16);
    PutBig16(out, value & 0xFFFF);
}

uint32_t TableChecksum(const std::string& table)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? uint8_t(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// A TrueType font of two glyphs: an empty .notdef and a square that every printable ASCII
// character maps to; instructions, when given, are the square's hinting program.
std::string MakeSquareFont(const std::string& instructions)
{
    std::string glyph;
    PutBig16(glyph, 1);                                // one contour
    for (uint32_t bound : {100u, 0u, 500u, 700u})
        PutBig16(glyph, bound);
    PutBig16(glyph, 3);                                // its last point
    PutBig16(glyph, uint32_t(instructions.size()));
    glyph += instructions;
    glyph.append(4, '\x01');                          // on the curve, full-size coordinates
    for (uint32_t dx : {100u, 400u, 0u, uint32_t(-400) & 0xFFFF})
        PutBig16(glyph, dx);
    for (uint32_t dy : {0u, 0u, 700u, 0u})
        PutBig16(glyph, dy);
    if (glyph.size() % 2 != 0)
        glyph.push_back('\0');

    std::string cmap;
    PutBig16(cmap, 0);
    PutBig16(cmap, 1);
    PutBig16(cmap, 3);
    PutBig16(cmap, 1);
    PutBig32(cmap, 12);
    // Format 4: one segment of the printable characters through a glyph array of 1s, and the end.
    const uint32_t printable = 0x7E - 0x21 + 1;
    for (uint32_t value : {4u, 32u + 2 * printable, 0u, 4u, 4u, 1u, 0u, 0x7Eu, 0xFFFFu, 0u, 0x21u, 0xFFFFu, 0u, 1u, 4u, 0u})
        PutBig16(cmap, value);
    for (uint32_t i = 0; i < printable; ++i)
        PutBig16(cmap, 1);
    std::string head;
    PutBig32(head, 0x00010000);
    PutBig32(head, 0x00010000);
    PutBig32(head, 0);
    PutBig32(head, 0x5F0F3CF5);
    PutBig16(head, 0x000B);
    PutBig16(head, 1000);
    head.append(16, '\0');                            // created and modified
    for (uint32_t value : {100u, 0u, 500u, 700u, 0u, 8u, 2u, 0u, 0u})
        PutBig16(head, value);
    std::string hhea;
    PutBig32(hhea, 0x00010000);
    for (uint32_t value : {800u, uint32_t(-200) & 0xFFFF, 0u, 600u, 0u, 0u, 500u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 2u})
        PutBig16(hhea, value);
    std::string hmtx;
    for (uint32_t value : {600u, 0u, 600u, 100u})
        PutBig16(hmtx, value);
    std::string loca;
    for (uint32_t value : {0u, 0u, uint32_t(glyph.size() / 2)})
        PutBig16(loca, value);
    std::string maxp;
    PutBig32(maxp, 0x00010000);
    for (uint32_t value : {2u, 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 16u, uint32_t(instructions.size()), 0u, 0u})
        PutBig16(maxp, value);
    std::string name;
    for (uint32_t value : {0u, 0u, 6u})
        PutBig16(name, value);
    std::string post;
    PutBig32(post, 0x00030000);
    PutBig32(post, 0);
    PutBig16(post, uint32_t(-100) & 0xFFFF);
    PutBig16(post, 50);
    post.append(20, '\0');

    const std::pair<const char*, const std::string*> tables[] = {{"cmap", &cmap}, {"glyf", &glyph}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                                                                 {"loca", &loca}, {"maxp", &maxp}, {"name", &name}, {"post", &post}};
    const uint32_t count = sizeof(tables) / sizeof(tables[0]);
    std::string font;
    PutBig32(font, 0x00010000);
    PutBig16(font, count);
    PutBig16(font, 128);
    PutBig16(font, 3);
    PutBig16(font, count * 16 - 128);
    uint32_t offset = 12 + count * 16;
    std::string body;
    for (const auto& [tag, table] : tables)
    {
        font.append(tag, 4);
        PutBig32(font, TableChecksum(*table));
        PutBig32(font, offset + uint32_t(body.size()));
        PutBig32(font, uint32_t(table->size()));
        body += *table;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    return font + body;
}

void WriteFontSeed(const char* name, const char* settings, const std::string& font)
{
    const std::string bytes = std::string(settings, 5) + font;
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    TextRendering::InitFreeType();
    if (FuzzSeedFolder() != nullptr)
    {
        // PUSHB 1, MDAP[round] on point 0: a program for the hinted renderings to run.
        const std::string hinting("\xB0\x00\x2F", 3);
        WriteFontSeed("square", "\x10\x01\x00\x00\x04", MakeSquareFont(""));
        WriteFontSeed("square-hinted-bold", "\x20\x00\x01\x01\x0C", MakeSquareFont(hinting));
        WriteFontSeed("square-upper-italic", "\x0C\x02\x02\x04\x11", MakeSquareFont(""));
        WriteFuzzSeed("garbage", "\x08\x00\x01\x01\x03garbage", 12);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > (64u << 10))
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
