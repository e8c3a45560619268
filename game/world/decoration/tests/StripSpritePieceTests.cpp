// The waving and curtain strips' quads: positions, texture coordinates and colours, written from
// a given quad on, over a 100 x 100 pixel sheet.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/tests/SceneDouble.h"
#include "game/world/decoration/StripSpritePieces.h"

namespace
{
using RederEngine::Vector2;
using RederEngine::Vector3;

class StripSpritePieceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::Scene().deltaTime = 0.0f;
        sheet = New<FrameAtlas>();
        sheet->inverseSize = {0.01f, -0.01f};
        vertices = SheetSprite::Vertices::New(40);
        uvs = New<SheetSprite::Uvs>();
        uvs->SetCount(40);
        colors = SheetSprite::Colors::New(40);
    }
    void TearDown() override { GameTests::ResetScene(); }
    static Ref<AtlasFrame> Frame(float left, float top, float right, float bottom)
    {
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->topLeft = {left, top};
        frame->bottomRight = {right, bottom};
        return frame;
    }
    template<class Piece>
    Ref<Piece> Make(const Ref<AtlasFrame>& frame, Vector3 at, float scale = 1.0f)
    {
        Ref<Piece> piece = New<RederEngine::GameObject>(Str("piece"))->AddComponent<Piece>();
        piece->Init(sheet);
        piece->CopyFrame(frame);
        piece->get_transform()->set_position(at);
        piece->get_transform()->set_localScale({scale, scale, scale});
        return piece;
    }
    static void ExpectNear(Vector2 actual, Vector2 expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    }
    static void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    }

    Ref<FrameAtlas> sheet;
    Ref<SheetSprite::Vertices> vertices;
    Ref<SheetSprite::Uvs> uvs;
    Ref<SheetSprite::Colors> colors;
};

TEST_F(StripSpritePieceTest, SegmentsBelowTwoStoreOne)
{
    Ref<WavingStrip> strip = Make<WavingStrip>(Frame(0, 0, 20, 40), {});
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {8, 8}};
    for (auto [set, stored] : cases)
    {
        strip->set_Segments(set);
        EXPECT_EQ(strip->get_Segments(), stored) << set;
        EXPECT_EQ(strip->QuadCount(), stored);
    }
}

TEST_F(StripSpritePieceTest, AStillWaveIsAStraightStripCutIntoSegmentsDownTheFrame)
{
    Ref<WavingStrip> strip = Make<WavingStrip>(Frame(0, 0, 20, 40), {1.0f, 2.0f, 0.0f});
    strip->wave->amplitude = 0.0f;
    strip->set_Segments(4);
    EXPECT_EQ(strip->WriteQuad(vertices, uvs, colors, 2), 6);
    // Quad 2 is the top segment: 20 x 10 pixels at 100 pixels a unit.
    ExpectNear((*vertices)[8], {0.9f, 2.2f, 0.0f}, "top left");
    ExpectNear((*vertices)[9], {1.1f, 2.2f, 0.0f}, "top right");
    ExpectNear((*vertices)[10], {1.1f, 2.1f, 0.0f}, "segment's lower right");
    ExpectNear((*vertices)[11], {0.9f, 2.1f, 0.0f}, "segment's lower left");
    ExpectNear((*vertices)[4 * 5 + 2], {1.1f, 1.8f, 0.0f}, "the strip's bottom");
    ExpectNear(uvs->get_Item(8), {0.0f, 1.0f}, "the frame's top left");
    ExpectNear(uvs->get_Item(10), {0.2f, 0.9f}, "a quarter down");
    ExpectNear(uvs->get_Item(4 * 5 + 3), {0.0f, 0.6f}, "the frame's bottom");
    EXPECT_EQ((*colors)[9].g, 0.5f) << "the tint at half intensity";
    EXPECT_EQ((*vertices)[4].x, 0.0f) << "quads before k are left alone";
}

TEST_F(StripSpritePieceTest, TheWaveShiftsEachRowByItsPhaseAlongTheStrip)
{
    Ref<WavingStrip> strip = Make<WavingStrip>(Frame(0, 0, 20, 40), {});
    strip->wave->waves = 1.0f;
    strip->set_Segments(4);
    GameTests::Scene().deltaTime = 0.25f;
    // Phase 0 + 0.25 s at speed 1: row i sways by sin(2π (0.25 + i / 4)) of a fifth of the width.
    strip->WriteQuad(vertices, uvs, colors, 0);
    EXPECT_NEAR((*vertices)[0].x, -0.1f - 0.04f, 1e-5f) << "row 0 at a quarter period";
    EXPECT_NEAR((*vertices)[3].x, -0.1f, 1e-5f) << "row 1 at half a period";
    EXPECT_NEAR((*vertices)[4 * 1 + 3].x, -0.1f + 0.04f, 1e-5f) << "row 2 at three quarters";
}

TEST_F(StripSpritePieceTest, ACurtainHangsAQuadUnderEachSegmentDownToItsTransform)
{
    Ref<System::Array<Vector3>> outline = System::Array<Vector3>::New(3);
    (*outline)[0] = {0.0f, 1.0f, 0.0f};
    (*outline)[1] = {1.0f, 2.0f, 0.0f};
    (*outline)[2] = {3.0f, 1.0f, 0.5f};
    Ref<CurtainStrip> curtain = CurtainStrip::Create(sheet, Frame(10, 0, 30, 20), outline);
    curtain->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    curtain->get_transform()->set_localScale({2.0f, 2.0f, 2.0f});
    EXPECT_EQ(curtain->WriteQuad(vertices, uvs, colors, 1), 3);
    ExpectNear((*vertices)[4], {10.0f, 2.0f, 0.0f}, "the segment's start");
    ExpectNear((*vertices)[5], {10.0f, 0.0f, 0.0f}, "under it");
    ExpectNear((*vertices)[6], {12.0f, 0.0f, 0.0f}, "under the end");
    ExpectNear((*vertices)[7], {12.0f, 4.0f, 0.0f}, "the segment's end");
    ExpectNear((*vertices)[4 * 2 + 2], {16.0f, 0.0f, 1.0f}, "the second segment keeps its depth");
    ExpectNear(uvs->get_Item(4), {0.29f, 1.0f}, "one pixel in from the right, at the top");
    ExpectNear(uvs->get_Item(5), {0.29f, 0.8f}, "");
    ExpectNear(uvs->get_Item(6), {0.11f, 0.8f}, "one pixel in from the left, at the bottom");
    ExpectNear(uvs->get_Item(7), {0.11f, 1.0f}, "");
}

TEST_F(StripSpritePieceTest, ACurtainOfOnePointDrawsNothingAndNoPointsLeaveOneAtTheOrigin)
{
    Ref<CurtainStrip> curtain = Make<CurtainStrip>(Frame(10, 0, 30, 20), {});
    EXPECT_EQ(curtain->QuadCount(), 0);
    EXPECT_EQ(curtain->WriteQuad(vertices, uvs, colors, 5), 5);
    curtain->set_Points(System::Array<Vector3>::New(0));
    ASSERT_EQ(curtain->get_Points()->get_Length(), 1);
    EXPECT_EQ((*curtain->get_Points())[0].y, 0.0f);
    RederEngine::Object::DestroyImmediate(curtain->get_gameObject());
    EXPECT_EQ(curtain->WriteQuad(vertices, uvs, colors, 5), 5) << "a destroyed piece writes nothing";
}
} // namespace
