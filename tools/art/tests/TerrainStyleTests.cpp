// The terrain's shape style and tile set read back by the game's own classes: the style's
// definition names pieces that its atlas frame table holds, and a closed outline builds edge and
// fill meshes from them; the tile sheet's size and its table give the tile count of the table.
#include <png.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/tests/ShapeWorld.h"
#include "tools/art/LevelPictures.h"

namespace ShapeTests
{
namespace
{
class TerrainStyleTest : public ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        // A folder of each test's own: CTest runs them side by side.
        m_Root = testing::TempDir() + "art-terrain-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_Root);
        art::ArtFolder folder(m_Root);
        ASSERT_TRUE(art::WriteTerrain(folder)) << folder.Error();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Root);
        ShapeWorldTest::TearDown();
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_Root + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Width and height of a PNG of the folder.
    std::pair<int32_t, int32_t> PngSize(const std::string& name) const
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, (m_Root + "/" + name).c_str()))
            return {0, 0};
        png_image_free(&image);
        return {int32_t(image.width), int32_t(image.height)};
    }

    std::string m_Root;
};

TEST_F(TerrainStyleTest, TheGrassStyleResolvesEveryPieceAndBuildsAClosedOutline)
{
    const std::string xml = Read("terrain/grass-style.xml");
    Ref<ShapeStyleDefinition> definition = ShapeStyleDefinition::Load(System::String::FromUtf8(xml.data(), int32_t(xml.size())));
    ASSERT_TRUE(definition);
    Ref<ShapeStyle> style = Cast<ShapeStyle>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ShapeStyle>()));
    style->BuildFromDefinition(definition);
    ASSERT_EQ(style->get_SideCount(), 4);

    const auto [width, height] = PngSize("terrain/grass-edges.png");
    ASSERT_GT(width, 0);
    Ref<FrameAtlas> atlas = MakeAtlas({});
    std::istringstream frames(Read("terrain/grass-edges.txt"));
    int32_t count = 0;
    for (std::string line; std::getline(frames, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        float x, y, w, h;
        ASSERT_TRUE(fields >> name >> x >> y >> w >> h) << line;
        EXPECT_LE(x + w, float(width)) << name;
        EXPECT_LE(y + h, float(height)) << name;
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->topLeft = {x, y};
        frame->bottomRight = {x + w, y + h};
        atlas->AddFrame(Str(name.c_str()), frame);
        ++count;
    }
    atlas->Initialise();
    EXPECT_EQ(count, 16);
    style->ResolvePieces(atlas);
    for (int32_t side = 0; side < 4; ++side)
        for (const Ref<PieceList>& list : *(*style->sideDefinitions)[side]->pieceLists)
        {
            ASSERT_GT(list->get_Count(), 0) << "side " << side;
            for (const Ref<PieceEntry>& piece : *list->pieces)
                EXPECT_TRUE(piece->region) << "side " << side << " lacks a frame for its piece";
        }

    style->fillMaterial = MakeMaterial(128, 128);
    Ref<ShapeMesh> hill = MakeShape(style, {{0, 2}, {3, 2.5f}, {5, 2}, {5, 0}, {0, 0}});
    hill->Rebuild();
    EXPECT_GT(hill->get_EdgeMesh()->get_vertexCount(), 0);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(hill->get_FillMesh()));
    EXPECT_GT(hill->get_FillMesh()->get_vertexCount(), 0);
}

TEST_F(TerrainStyleTest, TheTileSheetHoldsTheTilesItsTableCounts)
{
    std::istringstream table(Read("terrain/tiles.txt"));
    std::string line;
    std::getline(table, line);
    int32_t tile, tileHeight, spacing, margin;
    ASSERT_TRUE(table >> tile >> tileHeight >> spacing >> margin);
    int32_t named = 0;
    for (std::string word; table >> word;)
        ++named;
    const auto [width, height] = PngSize("terrain/tiles.png");
    Ref<TileSet> tiles = MakeTileSet(width, height, tile, spacing, margin);
    EXPECT_EQ(tiles->get_tileCount()->x * tiles->get_tileCount()->y, named);
    EXPECT_EQ(tiles->get_tileCount()->x, 4);
}
} // namespace
} // namespace ShapeTests
