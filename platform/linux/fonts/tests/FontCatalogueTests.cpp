#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "engine/ui/text/SystemFonts.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "platform/linux/fonts/FontCatalogue.h"

using namespace LinuxFonts;

namespace
{
uint32_t ReadBE32(const std::vector<uint8_t>& d, size_t at) { return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3]; }
void WriteBE32(std::vector<uint8_t>& d, size_t at, uint32_t v)
{
    d[at] = uint8_t(v >> 24);
    d[at + 1] = uint8_t(v >> 16);
    d[at + 2] = uint8_t(v >> 8);
    d[at + 3] = uint8_t(v);
}

// A TrueType collection of whole font files: each font's table offsets are moved to its place.
std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& fonts)
{
    std::vector<uint8_t> out(12 + 4 * fonts.size(), 0);
    const uint8_t tag[] = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    std::copy(tag, tag + 8, out.begin());
    WriteBE32(out, 8, uint32_t(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f)
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
        uint32_t base = uint32_t(out.size());
        WriteBE32(out, 12 + 4 * f, base);
        std::vector<uint8_t> font = fonts[f];
        uint32_t tables = uint32_t(font[4]) << 8 | font[5];
        for (uint32_t t = 0; t < tables; ++t)
            WriteBE32(font, 12 + 16 * t + 8, ReadBE32(font, 12 + 16 * t + 8) + base);
        out.insert(out.end(), font.begin(), font.end());
    }
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace

class FontCatalogueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("reder-fonts-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "sub");
        WriteFile(dir / "sub" / "pair.ttc", MakeCollection({TextTestFonts::ReadFontFile("DejaVuSans.ttf"), TextTestFonts::ReadFontFile("DejaVuSerif.ttf")}));
        WriteFile(dir / "bold.ttf", TextTestFonts::ReadFontFile("DejaVuSans-Bold.ttf"));
        WriteFile(dir / "notes.txt", {'h', 'i'});
        settings.fontDirs = {dir.string()};
    }
    void TearDown() override
    {
        InstallHostFonts(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    FontCatalogueSettings settings;
};

TEST_F(FontCatalogueTest, ACollectionGivesOneEntryPerFace)
{
    FontCatalogue catalogue(settings);
    const auto& entries = catalogue.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("DejaVu Sans", entries[0].family);
    EXPECT_TRUE(entries[0].bold);
    EXPECT_EQ("DejaVu Sans", entries[1].family);
    EXPECT_EQ(0, entries[1].faceIndex);
    EXPECT_EQ("DejaVu Serif", entries[2].family);
    EXPECT_EQ(1, entries[2].faceIndex);

    InstallHostFonts(&catalogue);
    TextRendering::ScanFontFileFaces((dir / "sub" / "pair.ttc").string());
    EXPECT_EQ(3u, TextRendering::GetOSFontTableSize());   // listed bold face + two scanned faces
}

TEST_F(FontCatalogueTest, AnUnknownFamilyIsAskedForOnce)
{
    FontCatalogue catalogue(settings);
    InstallHostFonts(&catalogue);
    TextRendering::FaceCache cache;
    EXPECT_EQ(nullptr, TextRendering::LoadOSFontFace(cache, {"No Such Family", 0}));
    EXPECT_EQ(nullptr, TextRendering::LoadOSFontFace(cache, {"No Such Family", 0}));
    EXPECT_EQ(1, catalogue.lookups);
    EXPECT_TRUE(cache.empty());
}

TEST_F(FontCatalogueTest, TheSystemFontOpensTheConfiguredFamily)
{
    FontCatalogue catalogue(settings);
    InstallHostFonts(&catalogue);
    TextTestFonts::RecordingGlyphTexture texture;
    TextRendering::FontImpl font;
    font.m_ConvertCase = TextRendering::kDynamicFont;
    font.m_FontSize = 16;
    font.m_FontNames = {"System Font"};
    font.m_Texture = &texture;
    font.LoadFontDataFaces();
    EXPECT_GT(font.m_Ascent, 0.0f);
    ASSERT_TRUE(font.ResetGlyphTexture());
    const uint16_t text[] = {'O', 'k'};
    ASSERT_TRUE(font.CacheCharacters(text, 2, 0, 0, nullptr, 1.0f));
    EXPECT_GT(font.GetCharacterAdvance('O', 0, 0, nullptr, 1.0f), 0.0f);
    // Bold asks for the family's bold face, found in its own file.
    const uint16_t bold = 'O';
    ASSERT_TRUE(font.CacheCharacters(&bold, 1, 0, TextRendering::kStyleBold, nullptr, 1.0f));
    EXPECT_GT(font.GetCharacterAdvance('O', 0, TextRendering::kStyleBold, nullptr, 1.0f), font.GetCharacterAdvance('O', 0, 0, nullptr, 1.0f) - 1.0f);
}

TEST(FontCatalogueFallbacks, TheLanguageReordersThePhonesFirstNames)
{
    FontCatalogueSettings settings;
    settings.fontDirs = {"/nonexistent"};
    settings.language = "zh-Hans";
    FontCatalogue catalogue(settings);
    InstallHostFonts(&catalogue);
    const auto& names = TextRendering::GetFallbackFontNames();
    ASSERT_EQ(28u, names.size());
    EXPECT_EQ("Heiti TC", names[9]);
    EXPECT_EQ("Apple SD Gothic Neo", names[12]);
    EXPECT_EQ("LastResort", names.back());
    settings.language = "ko";
    FontCatalogue korean(settings);
    InstallHostFonts(&korean);
    EXPECT_EQ("Apple SD Gothic Neo", TextRendering::GetFallbackFontNames()[9]);
    InstallHostFonts(nullptr);
}

TEST(FontCatalogueArguments, FontDirsRepeatAndTheLanguageIsRead)
{
    const char* argv[] = {"player", "--font-dir", "/a", "--language", "zh-Hant", "--font-dir", "/b"};
    FontCatalogueSettings settings = ParseFontArguments(7, argv);
    EXPECT_EQ((std::vector<std::string>{"/a", "/b"}), settings.fontDirs);
    EXPECT_EQ("zh-Hant", settings.language);
}
