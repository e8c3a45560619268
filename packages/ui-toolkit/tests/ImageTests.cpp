// Images over engine sprites: the meshes of their four draw modes, their layout answers, their
// alpha hit threshold and their wait for a late-bound atlas.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/RederEvent.h"
#include "api/core/SpriteAtlasManager.h"
#include "api/ui/Canvas.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

struct Quad
{
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

class ImageTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    }
    // An image in a rect of the given size, pivot at its lower-left corner.
    Ref<Image> AddImage(RE::Vector2 size, Ref<RE::Sprite> sprite, ImageDrawMode mode = ImageDrawMode::Simple)
    {
        ::GameObject* native = CreateGameObject("Picture", {"RectTransform", "CanvasRenderer"});
        native->GetTransform()->SetParent(m_Canvas->GetTransform(), false);
        Ref<RE::GameObject> object = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
        Ref<RE::RectTransform> rect = object->GetComponent<RE::RectTransform>();
        rect->set_pivot(RE::Vector2{0, 0});
        rect->set_sizeDelta(size);
        Ref<Image> image = object->AddComponent<Image>();
        image->SetSprite(sprite);
        image->SetDrawMode(mode);
        return image;
    }
    // A sprite covering a whole texture of the given size, one pixel per canvas unit.
    static Ref<RE::Sprite> MakeSprite(int32_t width, int32_t height, RE::Vector4 border = {0, 0, 0, 0}, bool repeat = true)
    {
        Ref<RE::Texture2D> texture = New<RE::Texture2D>(width, height);
        if (!repeat)
            static_cast<::Texture2D*>(texture->GetNativePointer())->SetWrapMode(1);
        return RE::Sprite::Create(texture, RE::Rect{0, 0, float(width), float(height)}, RE::Vector2{0.5f, 0.5f}, 100, 0, 0, border);
    }
    static std::vector<Quad> Quads(const Ref<Image>& image)
    {
        Ref<VertexHelper> helper = New<VertexHelper>();
        image->OnPopulateMesh(helper);
        std::vector<Quad> quads;
        for (int32_t i = 0; i + 3 < helper->VertexCount(); i += 4)
        {
            RE::UIVertex low{}, high{};
            helper->ReadVertex(low, i);
            helper->ReadVertex(high, i + 2);
            quads.push_back({low.position.x, low.position.y, high.position.x, high.position.y, low.uv0.x, low.uv0.y, high.uv0.x, high.uv0.y});
        }
        return quads;
    }
    static std::vector<RE::Vector3> Positions(const Ref<Image>& image)
    {
        Ref<VertexHelper> helper = New<VertexHelper>();
        image->OnPopulateMesh(helper);
        std::vector<RE::Vector3> positions;
        for (int32_t i = 0; i < helper->VertexCount(); ++i)
        {
            RE::UIVertex v{};
            helper->ReadVertex(v, i);
            positions.push_back(v.position);
        }
        return positions;
    }

    ::GameObject* m_Canvas = nullptr;
};

TEST_F(ImageTest, SlicedBordersShrinkToFitAndABorderlessSpriteDrawsSimple)
{
    // 1 sprite pixel per canvas unit.
    Ref<RE::Sprite> sprite = RE::Sprite::Create(New<RE::Texture2D>(30, 30), RE::Rect{0, 0, 30, 30}, RE::Vector2{0.5f, 0.5f}, 100, 0, 0,
                                                RE::Vector4{10, 0, 10, 0});
    Ref<Image> image = AddImage({15, 30}, sprite, ImageDrawMode::Sliced);
    const std::vector<Quad> quads = Quads(image);
    ASSERT_EQ(9u, quads.size());
    // Columns left to right, three rows each: the borders meet in the middle.
    EXPECT_EQ((std::vector<float>{0, 7.5f, 7.5f, 7.5f, 7.5f, 15}), (std::vector<float>{quads[0].x0, quads[0].x1, quads[3].x0, quads[3].x1, quads[6].x0, quads[6].x1}));
    EXPECT_EQ(0.0f, image->PreferredHeight());
    EXPECT_EQ(20.0f, image->PreferredWidth());

    Ref<Image> plain = AddImage({100, 50}, MakeSprite(10, 10), ImageDrawMode::Sliced);
    plain->SetKeepAspect(true);
    const std::vector<Quad> simple = Quads(plain);
    ASSERT_EQ(1u, simple.size());
    EXPECT_EQ((std::vector<float>{0, 0, 100, 50}), (std::vector<float>{simple[0].x0, simple[0].y0, simple[0].x1, simple[0].y1}));
    plain->SetDrawMode(ImageDrawMode::Simple);
    EXPECT_EQ(10.0f, plain->PreferredWidth());
}

TEST_F(ImageTest, TilesCutTheLastColumnOrRepeatTheTextureInOneQuad)
{
    Ref<Image> clamped = AddImage({250, 100}, MakeSprite(100, 100, {0, 0, 0, 0}, false), ImageDrawMode::Tiled);
    const std::vector<Quad> quads = Quads(clamped);
    ASSERT_EQ(3u, quads.size());
    EXPECT_EQ((std::vector<float>{0, 100, 200, 250}), (std::vector<float>{quads[0].x0, quads[1].x0, quads[2].x0, quads[2].x1}));
    EXPECT_FLOAT_EQ(0.5f, quads[2].u1);
    EXPECT_FLOAT_EQ(1.0f, quads[1].u1);

    Ref<Image> repeating = AddImage({250, 100}, MakeSprite(100, 100), ImageDrawMode::Tiled);
    const std::vector<Quad> one = Quads(repeating);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ((std::vector<float>{0, 0, 2.5f, 1}), (std::vector<float>{one[0].u0, one[0].v0, one[0].u1, one[0].v1}));

    repeating->SetDrawCenter(false);
    EXPECT_TRUE(Quads(repeating).empty()) << "no centre and no border leaves nothing";
}

TEST_F(ImageTest, TinyTilesLogOnEveryBuildAndStayUnderTheVertexLimit)
{
    Ref<Image> image = AddImage({1000, 500}, MakeSprite(1, 1, {0, 0, 0, 0}, false), ImageDrawMode::Tiled);
    LogCapture log;
    const size_t vertices = Positions(image).size();
    Positions(image);
    EXPECT_LT(vertices, 65000u);
    EXPECT_GT(vertices, 60000u);
    const std::string text = log.ConsoleText();
    size_t found = 0;
    for (size_t at = text.find("Too many sprite tiles on Image \"Picture\""); at != std::string::npos; at = text.find("Too many sprite tiles", at + 1))
        ++found;
    EXPECT_EQ(2u, found) << text;
}

TEST_F(ImageTest, ZeroSizeTilesDrawNothing)
{
    Ref<Image> image = AddImage({0, 0}, MakeSprite(4, 4, {0, 0, 0, 0}, false), ImageDrawMode::Tiled);
    EXPECT_TRUE(Positions(image).empty());
}

TEST_F(ImageTest, ASpriteSmallerThanHalfAPixelDrawsNothingInAnyMode)
{
    Ref<RE::Sprite> tiny = RE::Sprite::Create(New<RE::Texture2D>(4, 4), RE::Rect{0, 0, 0.3f, 4}, RE::Vector2{0.5f, 0.5f}, 100, 0, 0, {0, 0, 0, 0});
    ASSERT_TRUE(RE::Object::OperatorBool(tiny));
    for (ImageDrawMode mode : {ImageDrawMode::Simple, ImageDrawMode::Filled, ImageDrawMode::Sliced, ImageDrawMode::Tiled})
    {
        Ref<Image> image = AddImage({100, 50}, tiny, mode);
        const std::vector<RE::Vector3> positions = Positions(image);
        EXPECT_TRUE(positions.empty()) << int(mode);
        for (const RE::Vector3& p : positions)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << int(mode);
    }
}

struct FillCase
{
    ImageFillKind kind;
    int32_t start;
    float fraction;
    std::vector<float> bounds; // x0, y0, x1, y1 of every quad
};

TEST_F(ImageTest, FillsKeepTheSweptPart)
{
    const std::vector<FillCase> cases = {
        {ImageFillKind::Horizontal, 1, 0.25f, {75, 0, 100, 100}},
        {ImageFillKind::Vertical, 0, 0.5f, {0, 0, 100, 50}},
        {ImageFillKind::Horizontal, 0, 0.0005f, {}},
        {ImageFillKind::Radial90, 0, 1.0f, {0, 0, 100, 100}},
        // Clockwise from the bottom: the two left quadrants whole.
        {ImageFillKind::Radial360, 0, 0.5f, {0, 0, 50, 50, 0, 50, 50, 100}},
    };
    Ref<Image> image = AddImage({100, 100}, MakeSprite(8, 8), ImageDrawMode::Filled);
    for (const FillCase& c : cases)
    {
        image->SetFillKind(c.kind);
        image->SetFillStart(c.start);
        image->SetFillFraction(c.fraction);
        std::vector<float> bounds;
        for (const Quad& q : Quads(image))
            bounds.insert(bounds.end(), {q.x0, q.y0, q.x1, q.y1});
        EXPECT_EQ(c.bounds, bounds) << int32_t(c.kind) << " " << c.fraction;
    }
    image->SetFillKind(ImageFillKind::Horizontal);
    image->SetFillStart(1);
    image->SetFillFraction(0.25f);
    const Quad right = Quads(image)[0];
    EXPECT_EQ((std::vector<float>{0.75f, 1}), (std::vector<float>{right.u0, right.u1}));
}

TEST_F(ImageTest, AFillStartOutsideTheFourCornersWrapsAround)
{
    Ref<Image> image = AddImage({100, 100}, MakeSprite(8, 8), ImageDrawMode::Filled);
    image->SetFillKind(ImageFillKind::Radial90);
    image->SetFillFraction(0.3f);
    image->SetFillStart(1);
    const std::vector<RE::Vector3> topLeft = Positions(image);
    for (int32_t start : {5, -3})
    {
        image->SetFillStart(start);
        const std::vector<RE::Vector3> wrapped = Positions(image);
        ASSERT_EQ(topLeft.size(), wrapped.size()) << start;
        for (size_t i = 0; i < wrapped.size(); ++i)
            EXPECT_EQ((std::vector<float>{topLeft[i].x, topLeft[i].y}), (std::vector<float>{wrapped[i].x, wrapped[i].y})) << start;
    }
    image->SetFillKind(ImageFillKind::Radial180);
    image->SetFillStart(-6);
    for (const RE::Vector3& p : Positions(image))
        EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100) << p.x << "," << p.y;
}

TEST_F(ImageTest, PersistentCallsReachEverySettingByName)
{
    Ref<Image> image = AddImage({10, 10}, nullptr);
    ManagedClass* const flag = ManagedClassOf<bool>();
    ManagedClass* const number = ManagedClassOf<int32_t>();
    for (const char* name : {"SetKeepAspect", "SetDrawCenter", "SetClockwise", "SetUseSpriteGeometry"})
        EXPECT_NE(nullptr, RE::Events::RederEventBase::GetValidMethodInfo(image, Str(name), &flag, 1)) << name;
    EXPECT_NE(nullptr, RE::Events::RederEventBase::GetValidMethodInfo(image, Str("SetFillStart"), &number, 1));
    for (const char* name : {"GetKeepAspect", "GetDrawCenter", "GetClockwise", "GetFillStart", "GetUseSpriteGeometry"})
        EXPECT_NE(nullptr, RE::Events::RederEventBase::GetValidMethodInfo(image, Str(name), nullptr, 0)) << name;
}

TEST_F(ImageTest, AnEighthOfARadialFillIsHalfAQuadrantCutOnTheDiagonal)
{
    Ref<Image> image = AddImage({100, 100}, MakeSprite(8, 8), ImageDrawMode::Filled);
    image->SetFillKind(ImageFillKind::Radial360);
    image->SetFillFraction(0.125f);
    const std::vector<RE::Vector3> p = Positions(image);
    ASSERT_EQ(4u, p.size());
    // A triangle from the centre: two corners coincide; every point lies in one quadrant and on
    // or beside the diagonal through the centre.
    float area = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const RE::Vector3 a = p[i], b = p[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
        EXPECT_TRUE(a.x <= 50.001f && a.y <= 50.001f) << a.x << "," << a.y;
    }
    EXPECT_NEAR(1250.0f, std::abs(area) / 2, 0.5f);
}

TEST_F(ImageTest, TheAlphaThresholdsAreStoredInverselyAndAboveOneRejectEverything)
{
    Ref<Image> image = AddImage({10, 10}, MakeSprite(4, 4));
    image->set_eventAlphaThreshold(0.25f);
    EXPECT_FLOAT_EQ(0.75f, image->get_alphaHitTestMinimumThreshold());
    image->set_alphaHitTestMinimumThreshold(1.01f);
    EXPECT_FALSE(image->IsLocationValid(RE::Vector2{5, 5}, nullptr));
    image->set_alphaHitTestMinimumThreshold(0);
    EXPECT_TRUE(image->IsLocationValid(RE::Vector2{-500, 5}, nullptr));
    image->set_alphaHitTestMinimumThreshold(0.5f);
    image->SetSprite(nullptr);
    EXPECT_TRUE(image->IsLocationValid(RE::Vector2{5, 5}, nullptr));
}

TEST_F(ImageTest, StoredFillValuesOutOfRangeAreResetAfterLoading)
{
    Ref<Image> image = AddImage({10, 10}, nullptr);
    const std::vector<std::tuple<ImageFillKind, int32_t, int32_t>> cases = {
        {ImageFillKind::Horizontal, 2, 0}, {ImageFillKind::Vertical, 1, 1}, {ImageFillKind::Radial180, 3, 3}, {ImageFillKind::Radial360, 4, 0}, {ImageFillKind::Radial90, -1, 0}};
    for (const auto& [kind, stored, read] : cases)
    {
        image->m_FillKind = kind;
        image->m_FillStart = stored;
        image->m_FillFraction = 3;
        image->OnAfterDeserialize();
        EXPECT_EQ(read, image->GetFillStart()) << stored;
        EXPECT_EQ(1.0f, image->GetFillFraction());
    }
}

TEST_F(ImageTest, ALateBoundAtlasRebuildsEachWaitingImageOnce)
{
    Ref<RE::Sprite> waiting = MakeSprite(8, 8), other = MakeSprite(8, 8);
    for (const Ref<RE::Sprite>& sprite : {waiting, other})
        static_cast<::Sprite*>(sprite->GetNativePointer())->GetSpriteRenderData().texture = 0;
    Ref<Image> first = AddImage({10, 10}, waiting), second = AddImage({10, 10}, waiting), unbound = AddImage({10, 10}, other);
    int32_t dirtied[3] = {0, 0, 0};
    int32_t index = 0;
    for (const Ref<Image>& image : {first, second, unbound})
    {
        int32_t* count = &dirtied[index++];
        image->AddGeometryDirtiedListener(System::Action::FromLambda([count] { ++*count; }));
    }

    SpriteRenderDataKey key{};
    key.second = 7;
    static_cast<::Sprite*>(waiting->GetNativePointer())->SetRenderDataKey(key);
    ::SpriteAtlas* atlas = NewObject< ::SpriteAtlas>();
    atlas->AddRenderData(key, SpriteAtlasData{});
    Ref<RE::U2D::SpriteAtlas> managed = static_cast<RE::U2D::SpriteAtlas*>(GetOrCreateManagedObject(atlas));
    RE::U2D::SpriteAtlasManager::PostRegisteredAtlas(managed);
    RE::U2D::SpriteAtlasManager::PostRegisteredAtlas(managed);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0}), (std::vector<int32_t>(dirtied, dirtied + 3)));
}
} // namespace
} // namespace UIToolkitTests
