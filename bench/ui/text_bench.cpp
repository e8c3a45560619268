// Text on DejaVu Sans: populating 1 KB of rich text with best fit 10..40 (layouts cached in the
// glyph texture, and with the texture reset before every populate), and 500 new glyphs at size 32
// with one texture reset included.
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/TextLayout.h"

namespace
{
class BenchGlyphTexture : public TextRendering::GlyphTexture
{
public:
    int32_t GetMaxTextureSize() const override { return 4096; }
    bool Reinitialize(int32_t w, int32_t h) override { width = w; height = h; return true; }
    void UploadSubImage(int32_t, int32_t, int32_t, int32_t, const uint8_t*) override {}
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t width = 0, height = 0;
};

std::unique_ptr<TextRendering::FontImpl> MakeFont(BenchGlyphTexture& texture)
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    auto font = std::make_unique<TextRendering::FontImpl>();
    font->m_Name = "DejaVu Sans";
    font->m_ConvertCase = TextRendering::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    font->m_Texture = &texture;
    font->LoadFontDataFaces();
    font->ResetGlyphTexture();
    return font;
}

std::string RichKilobyte()
{
    std::string text;
    const char* words[] = {"The ", "<b>quick</b> ", "brown ", "<color=#f80>fox</color> ", "jumps ", "<i>over</i> ", "the ", "<size=20>lazy</size> ", "dog. "};
    for (size_t i = 0; text.size() < 1024; ++i)
        text += words[i % 9];
    return text;
}

TextRendering::TextGenerationRequest BestFitRequest()
{
    TextRendering::TextGenerationRequest request;
    request.fontSize = 24;
    request.bestFit = true;
    request.bestFitMinSize = 10;
    request.bestFitMaxSize = 40;
    request.extentsX = 800;
    request.extentsY = 600;
    return request;
}

void BM_PopulateRichTextBestFit(benchmark::State& state)
{
    BenchGlyphTexture texture;
    auto font = MakeFont(texture);
    std::string text = RichKilobyte();
    TextRendering::TextGenerator generator;
    TextRendering::TextGenerationRequest request = BestFitRequest();
    const bool invalidate = state.range(0) != 0;
    for (auto _ : state)
    {
        if (invalidate)
        {
            state.PauseTiming();
            font->ResetGlyphTexture();
            state.ResumeTiming();
        }
        generator.Populate(text, font.get(), request);
        benchmark::DoNotOptimize(generator.vertices.data());
    }
    state.SetLabel(invalidate ? "glyphs re-rasterised" : "glyphs cached");
}
BENCHMARK(BM_PopulateRichTextBestFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FiveHundredNewGlyphs(benchmark::State& state)
{
    std::u16string text;
    for (char16_t c = 0x100; text.size() < 500; ++c)
        text.push_back(c);
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchGlyphTexture texture;
        auto font = MakeFont(texture);
        state.ResumeTiming();
        // 500 glyphs at 32 do not fit the first 256 x 256 texture: one grow and reset.
        font->CacheCharacters(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), 32, 0, nullptr, 1.0f);
        benchmark::DoNotOptimize(font->GetTextureHeight());
    }
}
BENCHMARK(BM_FiveHundredNewGlyphs)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    TextRendering::InitFreeType();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TextRendering::CleanupFreeType();
    return 0;
}
