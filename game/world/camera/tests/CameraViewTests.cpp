// What follows the main camera's view: the attachment's corner and fitted size, the extent
// keeper, the travel area's depth factors, viewport anchors and the wrapping scroller.
#include <cmath>
#include "engine/render/camera/Camera.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/SpriteMeshPiece.h"
#include "game/world/camera/CameraTravelArea.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/world/decoration/PlacedSet.h"

namespace CameraTests
{
using RederEngine::Vector2;
using RederEngine::Vector3;

using CameraViewTest = CameraWorldTest;

TEST_F(CameraViewTest, AnAttachmentSitsAtTheViewsLowerLeftCorner)
{
    Ref<CameraAttachment> attachment = New<RederEngine::GameObject>(Str("attached"))->AddComponent<CameraAttachment>();
    m_Camera->SetFieldOfView(60.0f);
    m_Camera->SetAspect(1.5f);
    attachment->Attach(10.0f);
    ExpectNear({-8.66025f, -5.7735f, 10.0f}, attachment->get_transform()->get_localPosition(), 1e-3f);
    EXPECT_NEAR(17.3205f, attachment->fittedSize.x, 1e-3f);

    m_Camera->SetOrthographic(true);
    m_Camera->SetOrthographicSize(5.0f);
    m_Camera->SetAspect(2.0f);
    for (float distance : {1.0f, 30.0f})
    {
        attachment->Attach(distance);
        ExpectNear({-10.0f, -5.0f, distance}, attachment->get_transform()->get_localPosition());
        EXPECT_FLOAT_EQ(20.0f, attachment->fittedSize.x);
        EXPECT_FLOAT_EQ(10.0f, attachment->fittedSize.y);
    }
    EXPECT_EQ(MainCamera()->get_transform().Get(), attachment->get_transform()->get_parent().Get());
}

TEST_F(CameraViewTest, TheExtentKeeperKeepsTheHorizontalExtentAcrossAspects)
{
    Ref<CameraExtentKeeper> keeper = MainCamera()->get_gameObject()->AddComponent<CameraExtentKeeper>();
    keeper->halfWidth = 8.0f;
    keeper->horizontalFov = 90.0f;
    m_Camera->SetAspect(2.0f);
    keeper->Start();
    EXPECT_FLOAT_EQ(4.0f, MainCamera()->get_orthographicSize());
    keeper->halfWidth = 0.0f;
    keeper->Capture();
    EXPECT_FLOAT_EQ(8.0f, keeper->halfWidth);
    EXPECT_NEAR(90.0f, keeper->horizontalFov, 1e-3f);
    m_Camera->SetAspect(1.0f);
    keeper->Apply();
    EXPECT_NEAR(90.0f, MainCamera()->get_fieldOfView(), 1e-3f);
}

TEST_F(CameraViewTest, TheTravelAreaWidensWithDepth)
{
    m_Camera->SetFieldOfView(60.0f);
    m_Camera->SetAspect(16.0f / 9.0f);
    Ref<CameraTravelArea> area = New<RederEngine::GameObject>(Str("area"))->AddComponent<CameraTravelArea>();
    area->area = {-20.0f, -5.0f, 40.0f, 10.0f};
    area->Start();
    EXPECT_NEAR(1.0264f, area->depthFactorX, 1e-4f);
    EXPECT_NEAR(0.5774f, area->depthFactorY, 1e-4f);
    EXPECT_NEAR(-30.264f, area->LeftAt(10.0f), 1e-3f);
    EXPECT_NEAR(30.264f, area->RightAt(10.0f), 1e-3f);
}

class ViewportAnchorTest : public CameraWorldTest
{
protected:
    // An anchor under a root whose fitted view is 16 x 9.
    Ref<ViewportAnchor> MakeAnchor(int32_t flags, int32_t sizeMode, Vector2 anchor, Vector2 factors)
    {
        root = New<RederEngine::GameObject>(Str("root"))->AddComponent<ViewportAnchorRoot>();
        root->Initialise();
        root->attachment = root->get_gameObject()->AddComponent<CameraAttachment>();
        root->attachment->fittedSize = {16.0f, 9.0f};
        root->attachment->distance = 10.0f;
        Ref<ViewportAnchor> made = New<RederEngine::GameObject>(Str("anchor"))->AddComponent<ViewportAnchor>();
        made->get_transform()->SetParent(root->get_transform(), false);
        made->edgeFlags = flags;
        made->sizeMode = sizeMode;
        made->anchor = anchor;
        made->sizeFactors = factors;
        EXPECT_TRUE(made->FindRoot());
        made->Initialise();
        return made;
    }
    Ref<ViewportAnchorRoot> root;
};

TEST_F(ViewportAnchorTest, EdgeFlagsPlaceFromTheEdgesInUnitsOfTheOwnSize)
{
    const struct
    {
        int32_t flags;
        int32_t sizeMode;
        Vector2 anchor;
        Vector2 factors;
        Vector2 position;
        Vector2 size;
    } cases[] = {
        {4 + 2, 1, {0.5f, 0.5f}, {0.1f, 0.1f}, {0.45f, 0.45f}, {0.9f, 0.9f}},
        {8, 0, {1.0f, 0.5f}, {0.25f, 0.125f}, {12.0f, 4.5f}, {4.0f, 2.0f}},
        {1, 2, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 4.5f}, {8.0f, 4.5f}},
        {0, 7, {0.5f, 0.5f}, {1.0f, 1.0f}, {8.0f, 4.5f}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        Ref<ViewportAnchor> anchor = MakeAnchor(c.flags, c.sizeMode, c.anchor, c.factors);
        anchor->Layout();
        const Vector3 position = anchor->get_transform()->get_localPosition();
        const Vector3 scale = anchor->get_transform()->get_localScale();
        EXPECT_NEAR(c.position.x, position.x, 1e-5f) << c.flags;
        EXPECT_NEAR(c.position.y, position.y, 1e-5f) << c.flags;
        EXPECT_NEAR(c.size.x, scale.x, 1e-5f) << c.flags;
        EXPECT_NEAR(c.size.y, scale.y, 1e-5f) << c.flags;
    }
}

TEST_F(ViewportAnchorTest, CaptureAfterLayoutGivesBackTheAnchorAndFactors)
{
    Ref<ViewportAnchor> anchor = MakeAnchor(8 + 1, 2, {0.75f, 0.25f}, {0.2f, 0.3f});
    anchor->Layout();
    anchor->anchor = {0.0f, 0.0f};
    anchor->sizeFactors = {0.0f, 0.0f};
    anchor->Capture();
    EXPECT_NEAR(0.75f, anchor->anchor.x, 1e-5f);
    EXPECT_NEAR(0.25f, anchor->anchor.y, 1e-5f);
    EXPECT_NEAR(0.2f, anchor->sizeFactors.x, 1e-5f);
    EXPECT_NEAR(0.3f, anchor->sizeFactors.y, 1e-5f);
}

TEST_F(ViewportAnchorTest, TheRootLaysOutAgainOnlyWhenTheAspectChanges)
{
    Ref<ViewportAnchor> anchor = MakeAnchor(0, 0, {0.5f, 0.5f}, {0.1f, 0.1f});
    root->CollectAnchors();
    root->Update();
    const float x = anchor->get_transform()->get_localPosition().x;
    anchor->get_transform()->set_localPosition({-1.0f, 0.0f, 0.0f});
    m_Camera->SetAspect(m_Camera->GetAspect() + 0.00005f);
    root->Update();
    EXPECT_FLOAT_EQ(-1.0f, anchor->get_transform()->get_localPosition().x);
    m_Camera->SetAspect(1.0f);
    root->Update();
    EXPECT_NE(-1.0f, anchor->get_transform()->get_localPosition().x);
    EXPECT_NE(x, anchor->get_transform()->get_localPosition().x);
}

TEST_F(ViewportAnchorTest, AnchorsWithoutAStoredRootJoinAtCollectionOrAtTheirOwnStart)
{
    MakeAnchor(0, 0, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto child = [this](const char* name) {
        Ref<ViewportAnchor> made = New<RederEngine::GameObject>(Str(name))->AddComponent<ViewportAnchor>();
        made->get_transform()->SetParent(root->get_transform(), false);
        made->anchor = {0.5f, 0.5f};
        made->Initialise();
        return made;
    };
    Ref<ViewportAnchor> collected = child("collected");
    root->Start();
    EXPECT_EQ(collected->root.Get(), root.Get());
    Ref<ViewportAnchor> late = child("late");
    late->Start();
    EXPECT_EQ(late->root.Get(), root.Get());
    EXPECT_EQ(root->anchors->get_Count(), 3);
    root->LayoutAll();
    for (const Ref<ViewportAnchor>& anchor : {collected, late})
        EXPECT_NEAR(8.0f, anchor->get_transform()->get_localPosition().x, 1e-5f) << "laid out by the root";
}

class WrapScrollerTest : public CameraWorldTest
{
protected:
    Ref<WrapScroller> MakeScroller(float depthFactor, float depth, float speed)
    {
        Ref<CameraTravelArea> area = New<RederEngine::GameObject>(Str("area"))->AddComponent<CameraTravelArea>();
        area->area = {-10.0f, -5.0f, 20.0f, 10.0f};
        area->depthFactorX = depthFactor;
        Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("band"))->get_transform();
        parent->SetParent(area->get_transform(), false);
        Ref<WrapScroller> scroller = New<RederEngine::GameObject>(Str("cloud"))->AddComponent<WrapScroller>();
        scroller->get_transform()->SetParent(parent, false);
        scroller->get_transform()->set_localPosition({0.0f, 1.0f, depth});
        scroller->moved = scroller->get_transform();
        scroller->width = 4.0f;
        scroller->speed = speed;
        scroller->ComputeLimits();
        return scroller;
    }
};

TEST_F(WrapScrollerTest, LeavingOnTheLeftComesBackOnTheRight)
{
    Ref<WrapScroller> scroller = MakeScroller(0.0f, 0.0f, -60.0f);
    EXPECT_FLOAT_EQ(-12.0f, scroller->leftLimit);
    EXPECT_FLOAT_EQ(12.0f, scroller->rightLimit);
    scroller->moved->set_localPosition({-11.5f, 1.0f, 0.0f});
    Tick();
    scroller->Update();
    ExpectNear({14.0f, 1.0f, 0.0f}, scroller->moved->get_localPosition());
}

TEST_F(WrapScrollerTest, DeeperObjectsWrapFurtherOutAndSpeedZeroWrapsOnlyFromBeyondTheRight)
{
    Ref<WrapScroller> deep = MakeScroller(0.5f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(-13.0f, deep->leftLimit);
    EXPECT_FLOAT_EQ(13.0f, deep->rightLimit);
    Tick();
    deep->Update();
    EXPECT_FLOAT_EQ(0.0f, deep->moved->get_localPosition().x);
    deep->moved->set_localPosition({13.5f, 1.0f, 2.0f});
    deep->Update();
    EXPECT_FLOAT_EQ(-15.0f, deep->moved->get_localPosition().x);
    deep->Update();
    EXPECT_FLOAT_EQ(-15.0f, deep->moved->get_localPosition().x);
}
} // namespace CameraTests

namespace CameraTests
{
// The level's stored decoration is built at start under a static body; a recolourable one shows
// its initial palette once built, a fixed one keeps its colours.
TEST_F(CameraViewTest, TheLevelsDecorationIsBuiltAtStartAndShowsTheLayoutsInitialPalette)
{
    using RederEngine::Color;
    Ref<PrefabSetAsset> asset = Cast<PrefabSetAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PrefabSetAsset>()));
    asset->prefabSet->prefabSlots->Add(New<RederEngine::GameObject>(Str("piece"))->AddComponent<SpriteMeshPiece>());
    Ref<System::Array<PlacedItem>> items = System::Array<PlacedItem>::New(1);
    (*items)[0] = New<PlacedItem>();
    Ref<PlacementLayout> layout = New<PlacementLayout>();
    layout->prefabSet = asset;
    layout->groups = System::Array<PlacementGroup>::New(1);
    (*layout->groups)[0] = PlacementGroup::Create(items);
    layout->palettes = System::Array<LayoutPalette>::New(2);
    for (int32_t p = 0; p < 2; ++p)
    {
        Ref<GroupPalette> group = New<GroupPalette>();
        group->color = {1.0f, 1.0f, 1.0f, 1.0f};
        group->itemColors = System::Array<Color>::New(1);
        (*group->itemColors)[0] = {static_cast<float>(p), 0.5f, 0.0f, 1.0f};
        (*layout->palettes)[p] = New<LayoutPalette>();
        (*layout->palettes)[p]->groups = System::Array<GroupPalette>::New(1);
        (*(*layout->palettes)[p]->groups)[0] = group;
    }
    layout->initialPalette = 1;

    Ref<DecorationPieceBuilder> builder = New<RederEngine::GameObject>(Str("decoration"))->AddComponent<DecorationPieceBuilder>();
    builder->layout = layout;
    builder->Start();
    ASSERT_TRUE(builder->placedSet);
    ASSERT_EQ(builder->pieces->get_Count(), 1);
    Ref<RederEngine::GameObject> root = Cast<RederEngine::GameObject>(Ref<System::Object>((*builder->pieces)[0]));
    EXPECT_EQ(root->get_transform()->get_parent().Get(), builder->get_transform().Get());
    Ref<RederEngine::Rigidbody2D> body = root->GetComponent<RederEngine::Rigidbody2D>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(body));
    EXPECT_EQ(body->get_bodyType(), RederEngine::RigidbodyType2D::Static);
    EXPECT_GT(root->get_transform()->get_childCount(), 0) << "the pieces hang under the root";
    EXPECT_EQ(builder->placedSet->get_PaletteIndex(), 1);
    const Color shown = (*(*builder->placedSet->instances)[0])[0]->GetColor();
    EXPECT_FLOAT_EQ(shown.r, 1.0f);
    EXPECT_FLOAT_EQ(shown.g, 0.5f);

    layout->initialPalette = -1;
    builder->Rebuild(layout);
    const Color stored = (*(*builder->placedSet->instances)[0])[0]->GetColor();
    EXPECT_FLOAT_EQ(stored.g, 0.5f) << "no initial palette: the item's colour times the group tint";
    EXPECT_FLOAT_EQ(stored.b, 0.5f);
}
} // namespace CameraTests
