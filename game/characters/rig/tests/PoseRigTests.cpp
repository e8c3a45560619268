// The batched pose rig on real engine objects: sheet sprites' quads, nodes and group nodes, parts
// driven by elements, the rig's playback, cross-fades, building and its batched mesh buffers.
#include <bit>
#include <cmath>
#include "api/core/Camera.h"
#include "api/core/math/Plane.h"
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Texture.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/scripting/bindings/SpriteABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/KeyedAssetTable.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/characters/rig/PlacedPoseNodes.h"
#include "game/characters/rig/DelayedMoveStart.h"
#include "game/characters/rig/PoseRig.h"
#include "game/characters/rig/SpritePosePlayer.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
using RederEngine::Color;
using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

class SheetSpriteTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        sheet = New<FrameAtlas>();
        sheet->inverseSize = {1.0f / 256.0f, -1.0f / 256.0f};
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->bottomRight = {100.0f, 50.0f};
        sheet->AddFrame(Str("box"), frame);
        vertices = System::Array<Vector3>::New(8);
        uvs = New<GrowList<Vector2>>(4, 2, 0.4f);
        colors = System::Array<Color>::New(8);
    }
    Ref<SheetSprite> MakeSprite(const char* name)
    {
        return SheetSprite::Create(sheet, Str("box"), Str(name));
    }

    Ref<FrameAtlas> sheet;
    Ref<System::Array<Vector3>> vertices;
    Ref<GrowList<Vector2>> uvs;
    Ref<System::Array<Color>> colors;
};

TEST_F(SheetSpriteTest, AQuadSitsOnItsPivotAndRotatedTransformsTakeTheMatrixPath)
{
    Ref<SheetSprite> sprite = MakeSprite("box");
    sprite->get_transform()->set_position({2.0f, 1.0f, 0.0f});
    EXPECT_EQ(sprite->WriteQuad(vertices, uvs, colors, 1), 2);
    EXPECT_FLOAT_EQ((*vertices)[4].x, 1.5f) << "vertex 4k: left edge of a 1 x 0.5 quad centred on the transform";
    EXPECT_FLOAT_EQ((*vertices)[4].y, 1.25f) << "top edge";
    EXPECT_FLOAT_EQ((*vertices)[6].x, 2.5f);
    EXPECT_FLOAT_EQ(uvs->get_Item(4).y, 1.0f) << "the top-left pixel corner";
    EXPECT_FLOAT_EQ(uvs->get_Item(6).x, 100.0f / 256.0f);

    sprite->pivot = {0.5f, 0.5f};
    sprite->WriteQuad(vertices, uvs, colors, 0);
    EXPECT_FLOAT_EQ((*vertices)[0].x, 1.0f) << "shifted by minus half its size";
    EXPECT_FLOAT_EQ((*vertices)[0].y, 1.0f);

    const float z = 0.005f;
    sprite->get_transform()->set_rotation({0.0f, 0.0f, z, std::sqrt(1.0f - z * z)});
    EXPECT_FALSE(sprite->IsUnrotated()) << "0.005 exactly counts as rotated";
    sprite->get_transform()->set_rotation({0.0f, 0.0f, 0.0049f, std::sqrt(1.0f - 0.0049f * 0.0049f)});
    EXPECT_TRUE(sprite->IsUnrotated());
}

TEST_F(SheetSpriteTest, FramesCompareByTheirCornersAndDepthsNeverTie)
{
    Ref<AtlasFrame> a = New<AtlasFrame>();
    Ref<AtlasFrame> b = New<AtlasFrame>();
    a->bottomRight = b->bottomRight = {10.0f, 10.0f};
    b->offset = {3.0f, 4.0f};
    EXPECT_TRUE(AtlasFrame::op_Equality(a, b)) << "offsets do not count";
    EXPECT_TRUE(AtlasFrame::op_Equality(nullptr, nullptr));
    EXPECT_TRUE(AtlasFrame::op_Inequality(a, nullptr));
    b->topLeft = {1.0f, 0.0f};
    EXPECT_TRUE(AtlasFrame::op_Inequality(a, b));

    Ref<SheetSprite> first = MakeSprite("first");
    Ref<SheetSprite> second = MakeSprite("second");
    EXPECT_EQ(first->CompareDepth(second), 1);
    EXPECT_EQ(second->CompareDepth(first), 1);
    second->depth = 1.0f;
    EXPECT_EQ(first->CompareDepth(second), 1) << "larger depth first";
    EXPECT_EQ(second->CompareDepth(first), -1);
    EXPECT_FALSE(first->SetFrameByName(Str("missing")));
    EXPECT_FLOAT_EQ(first->get_Frame()->bottomRight.x, 100.0f);
}

TEST_F(SheetSpriteTest, TheColourIsStoredAtHalfAndStaticSpritesKeepTheirVertices)
{
    Ref<SheetSprite> sprite = MakeSprite("lamp");
    sprite->set_Color({0.8f, 0.6f, 0.4f, 1.0f});
    EXPECT_FLOAT_EQ(sprite->get_Color().g, 0.6f);
    sprite->set_StaticGeometry(true);
    sprite->WriteQuad(vertices, uvs, colors, 0);
    EXPECT_FLOAT_EQ((*colors)[3].g, 0.3f) << "the buffer gets the stored half";
    EXPECT_FLOAT_EQ((*colors)[3].a, 0.5f);
    sprite->get_transform()->set_position({5.0f, 0.0f, 0.0f});
    sprite->WriteQuad(vertices, uvs, colors, 1);
    EXPECT_FLOAT_EQ((*vertices)[4].x, -0.5f) << "the cached world vertices";
    sprite->set_StaticGeometry(true);
    sprite->WriteQuad(vertices, uvs, colors, 1);
    EXPECT_FLOAT_EQ((*vertices)[4].x, 4.5f) << "setting the flag again refreshes them";
}

class PoseNodeTest : public SheetSpriteTest
{
protected:
    Ref<PoseGroupNode> AddGroup(const Ref<PoseNode>& parent, const char* name)
    {
        Ref<PoseGroupNode> group = New<RederEngine::GameObject>(Str(name))->AddComponent<PoseGroupNode>();
        group->Init(sheet);
        group->children = New<PoseNode::NodeList>();
        group->SetParentNode(parent);
        return group;
    }
};

TEST_F(PoseNodeTest, ChildrenStepTheirDepthAndInactiveOnesAreSkipped)
{
    Ref<PoseNode> root = PoseNode::Create(Str("root"), sheet, sheet->GetFrame(Str("box")));
    Ref<PoseGroupNode> a = AddGroup(root, "a");
    Ref<PoseGroupNode> b = AddGroup(root, "b");
    Ref<PoseGroupNode> c = AddGroup(root, "c");
    b->get_gameObject()->SetActive(false);
    b->depth = -1.0f;
    root->get_transform()->set_localRotation({0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)});
    root->get_transform()->set_localPosition({1.0f, 2.0f, 0.0f});
    EXPECT_EQ(root->EvaluateUnblended(New<FrameCursor>(), Matrix4x4::get_identity(), {0.0f, 0.0f}), 0);
    EXPECT_FLOAT_EQ(a->depth, 0.00001f);
    EXPECT_FLOAT_EQ(c->depth, 0.00003f) << "the inactive second child still takes its step";
    EXPECT_FLOAT_EQ(b->depth, -1.0f) << "not evaluated";
    const Matrix4x4 m = root->get_Matrix();
    EXPECT_FLOAT_EQ(m.e00, 1.0f) << "the rotation of a default node is ignored";
    EXPECT_FLOAT_EQ(m.e10, 0.0f);
    EXPECT_FLOAT_EQ(m.e03, 1.0f);
    EXPECT_FLOAT_EQ(m.e13, 2.0f);
    EXPECT_EQ(a->get_Matrix().e03, m.e03) << "a group passes the parent's matrix on unchanged";

    Ref<PoseNode::NodeList> order = root->EnumerateSelfAndDescendants();
    ASSERT_EQ(order->get_Count(), 4);
    EXPECT_EQ(order->get_Item(2).Get(), b.Get());

    root->SetTintRecursive(1.0f, 0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(c->tint.g, 0.5f) << "stored as given";
    EXPECT_FLOAT_EQ(c->get_Color().g, 1.0f) << "the public colour reads twice";
}

TEST_F(PoseNodeTest, AFollowingGroupTakesItsOwnWorldPositionAndADestroyedNodeWritesNothing)
{
    Ref<PoseNode> root = PoseNode::Create(Str("root"), sheet, sheet->GetFrame(Str("box")));
    Ref<PoseGroupNode> group = AddGroup(root, "group");
    group->SetFollowTransform(true);
    group->get_transform()->set_position({7.0f, 0.0f, 0.0f});
    Matrix4x4 parent = Matrix4x4::get_identity();
    parent.e03 = 3.0f;
    group->Evaluate(New<FrameCursor>(), parent, {0.0f, 0.0f}, 1.1f, 0.5f, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(group->get_Matrix().e03, 7.0f);
    EXPECT_FLOAT_EQ(group->depth, 0.5f);

    Ref<PoseNode> gone = PoseNode::Create(Str("gone"), sheet, sheet->GetFrame(Str("box")));
    RederEngine::Object::DestroyImmediate(gone->get_gameObject());
    (*vertices)[0] = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(gone->WriteQuad(vertices, uvs, colors, 0), 1);
    EXPECT_FLOAT_EQ((*vertices)[0].x, 9.0f);
}

// A rig of the test animation: elements move one unit along x a frame and show a 100 x 100 image.
class PoseRigTest : public SheetSpriteTest
{
protected:
    void MakeRig(const std::vector<PoseTestAssets::ElementShape>& shapes, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
    {
        asset = PoseTestAssets::MakeAsset(shapes, ranges);
        asset->data->sheet = sheet;
        for (const PoseTestAssets::ElementShape& shape : shapes)
            if (shape.parent >= 0)
                ++(*asset->data->elements)[shape.parent]->childCount;
        // Its wake makes the buffers and the mesh the buffers fill.
        rig = New<RederEngine::GameObject>(Str("rig"))->AddComponent<PoseRig>();
        rig->sheet = sheet;
        rig->SetAsset(asset);
        rig->add_rangeChanged(PoseRangeHandler::FromLambda([this](int32_t i) { events.push_back(i); }));
    }
    Ref<PosePart> Part(int32_t element)
    {
        Ref<PoseNode::NodeList> nodes = rig->EnumerateSelfAndDescendants();
        for (int32_t i = 0; i < nodes->get_Count(); ++i)
            if (Ref<PosePart> part = As<PosePart>(nodes->get_Item(i)); part && part->elementIndex == element)
                return part;
        return nullptr;
    }
    Ref<FrameCursor> At(float position)
    {
        Ref<FrameCursor> cursor = New<FrameCursor>();
        cursor->Set(position);
        return cursor;
    }

    Ref<PoseAnimationAsset> asset;
    Ref<PoseRig> rig;
    std::vector<int32_t> events;
};

TEST_F(PoseRigTest, BuildingMakesOnePartPerElementUnderItsParentAndOnlyOnce)
{
    MakeRig({{"torso", -1, {0.0f, 0.0f}, 0.0f, 0.0f}, {"arm", -1, {0.0f, 0.0f}, 0.0f, 0.0f}, {"hand", 1, {0.0f, 0.0f}, 0.0f, 0.0f}}, {{0, 1}});
    ASSERT_EQ(rig->children->get_Count(), 2) << "two top elements";
    EXPECT_EQ(rig->children->get_Item(1).Get(), Part(1).Get());
    ASSERT_EQ(Part(1)->children->get_Count(), 1);
    EXPECT_EQ(Part(1)->children->get_Item(0).Get(), Part(2).Get());
    EXPECT_EQ(Part(2)->get_transform()->get_parent().Get(), Part(1)->get_transform().Get());
    Ref<PosePart> hand = Part(2);
    rig->SetAsset(asset);
    EXPECT_EQ(Part(2).Get(), hand.Get()) << "the same asset again does not rebuild";
}

TEST_F(PoseRigTest, PartsInterpolateByBendAndCrossFadeFromTheirCapturedPose)
{
    MakeRig({{"limb", -1, {0.0f, 90.0f, 0.0f}, 0.5f, 0.0f}}, {{0, 2}});
    Ref<PosePart> limb = Part(0);
    limb->EvaluateUnshifted(At(0.5f), Matrix4x4::get_identity(), {0.0f, 0.0f}, 1.1f, 0.0f);
    EXPECT_NEAR(limb->get_Matrix().e00, 0.5625f, 1e-5f) << "(0.5, 0.5) grown by k = 1.125";
    EXPECT_NEAR(limb->get_Matrix().e10, 0.5625f, 1e-5f);

    rig->quads->Clear();
    limb->CaptureBlend(At(0.0f), 1.0f); // the pose at frame 0: x 0
    limb->EvaluateUnshifted(At(2.0f), Matrix4x4::get_identity(), {0.0f, 0.0f}, 0.25f, 0.0f);
    // Keys sit at x = frame; the image's offset adds nothing here.
    EXPECT_NEAR(limb->get_Matrix().e03, 0.5f, 1e-5f) << "a quarter of the way from 0 to 2";

    limb->ClearBlend();
    const int32_t lastKey = (*asset->data->elements)[0]->keys->get_Length() - 1;
    limb->CaptureBlend(At(static_cast<float>(lastKey)), 1.0f);
    EXPECT_FALSE(limb->hasBlendSource) << "no key follows: the capture is skipped, not a failure";
}

TEST_F(PoseRigTest, TheSpriteTimelineShowsTheLastChangeAtOrBeforeTheFrame)
{
    MakeRig({{"face", -1, std::vector<float>(12, 0.0f), 0.0f, 0.0f}}, {{0, 11}});
    Ref<PoseElement> face = (*asset->data->elements)[0];
    Ref<System::Array<AtlasFrame>> frames = System::Array<AtlasFrame>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*frames)[i] = New<AtlasFrame>();
    face->sheetFrames = frames;
    face->spriteOffsets = System::Array<Vector2>::New(2);
    face->spriteTimeline = System::Array<SpriteKey>::New(2);
    (*face->spriteTimeline)[0] = {0, 1};
    (*face->spriteTimeline)[1] = {10, 2};
    Ref<PosePart> part = Part(0);
    for (int32_t frame : {0, 9, 10, 11})
    {
        part->EvaluateUnshifted(At(static_cast<float>(frame)), Matrix4x4::get_identity(), {0.0f, 0.0f}, 1.1f, 0.0f);
        EXPECT_EQ(part->frame.Get(), (*frames)[frame < 10 ? 1 : 2].Get()) << "frame " << frame;
    }
}

// The main camera as the rig's view test sees it: an orthographic view of x and y in [-5, 5].
// This world has no render module, so the frustum calls are small doubles of the engine's.
class PoseRigViewTest : public PoseRigTest
{
protected:
    void SetUp() override
    {
        PoseRigTest::SetUp();
        EnterInternalCall<icall::GeometryUtility_Internal_ExtractPlanes_Injected::Function>(
            icall::GeometryUtility_Internal_ExtractPlanes_Injected::kName, &ExtractPlanes);
        EnterInternalCall<icall::GeometryUtility_TestPlanesAABB_Injected::Function>(icall::GeometryUtility_TestPlanesAABB_Injected::kName,
                                                                                   &TestPlanesAABB);
        camera = New<RederEngine::Camera>();
        MainCamera() = camera.Get();
        EnterInternalCall<icall::Camera_get_worldToCameraMatrix_Injected::Function>(
            icall::Camera_get_worldToCameraMatrix_Injected::kName, [](System::Object*, icall::Matrix4x4ABI* result) { *result = Diagonal(1.0f, 1.0f, 1.0f); });
        EnterInternalCall<icall::Camera_get_projectionMatrix_Injected::Function>(
            icall::Camera_get_projectionMatrix_Injected::kName, [](System::Object*, icall::Matrix4x4ABI* result) { *result = Diagonal(0.2f, 0.2f, 0.01f); });
    }
    void TearDown() override
    {
        MainCamera() = nullptr;
        PoseRigTest::TearDown();
    }
    // Row 3 plus and minus rows 0 to 2, normalised: inside where n . p + d >= 0.
    static void ExtractPlanes(System::ArrayBase* planes, const icall::Matrix4x4ABI* matrix)
    {
        RederEngine::Plane* out = static_cast<System::Array<RederEngine::Plane>*>(planes)->begin();
        const float* m = matrix->m;
        for (int32_t i = 0; i < 6; ++i)
        {
            const int32_t row = i / 2;
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            const float a = m[3] + sign * m[row], b = m[7] + sign * m[4 + row], c = m[11] + sign * m[8 + row], d = m[15] + sign * m[12 + row];
            const float length = std::sqrt(a * a + b * b + c * c);
            out[i].m_Normal = {a / length, b / length, c / length};
            out[i].m_Distance = d / length;
        }
    }
    static bool TestPlanesAABB(System::ArrayBase* planes, const icall::BoundsABI* box)
    {
        const RederEngine::Plane* in = static_cast<System::Array<RederEngine::Plane>*>(planes)->begin();
        for (int32_t i = 0; i < 6; ++i)
        {
            const Vector3 n = in[i].m_Normal;
            const float reach = std::fabs(n.x) * box->extents.x + std::fabs(n.y) * box->extents.y + std::fabs(n.z) * box->extents.z;
            if (n.x * box->center.x + n.y * box->center.y + n.z * box->center.z + in[i].m_Distance + reach < 0.0f)
                return false;
        }
        return true;
    }
    static icall::Matrix4x4ABI Diagonal(float x, float y, float z)
    {
        icall::Matrix4x4ABI m{};
        m.m[0] = x;
        m.m[5] = y;
        m.m[10] = z;
        m.m[15] = 1.0f;
        return m;
    }
    Ref<RederEngine::Camera> camera;
};

TEST_F(PoseRigViewTest, ARigOffTheViewDrawsNothingAndKeepsItsTime)
{
    MakeRig({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 19}});
    rig->Play(0, 1);
    rig->get_transform()->set_position({20.0f, 0.0f, 0.0f});
    rig->UpdateRig(0.1f);
    EXPECT_FALSE(rig->get_Visible());
    EXPECT_FLOAT_EQ(rig->get_Time(), 0.0f) << "an unseen rig does not play";
    EXPECT_EQ(rig->quads->get_Count(), 0);

    rig->get_transform()->set_position({8.0f, 0.0f, 0.0f}); // its 10-unit box reaches into the view
    rig->UpdateRig(0.1f);
    EXPECT_TRUE(rig->get_Visible());
    EXPECT_GT(rig->get_Time(), 0.0f);
    EXPECT_EQ(rig->quads->get_Count(), 1);
}

TEST_F(PoseRigTest, PlayingReplacesTheQueueAndEntriesHandOverWhenTheyFinish)
{
    MakeRig({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 3}, {4, 5}, {10, 19}});
    rig->Play(0, 1);
    for (int32_t i = 0; i < 5; ++i)
        rig->Step(1.0f / 60.0f);
    rig->Play(2);
    EXPECT_EQ(rig->queue->get_Count(), 1);
    EXPECT_FLOAT_EQ(rig->get_Time(), 0.0f);
    EXPECT_TRUE(events.empty()) << "nothing is announced until an entry finishes";
    rig->Enqueue(1, 0);
    for (int32_t i = 0; i < 19; ++i)
        rig->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(rig->cursor->frameIndex) + rig->cursor->fraction, 19.0f);
    EXPECT_EQ(events, (std::vector<int32_t>{1}));
    rig->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(rig->cursor->frameIndex) + rig->cursor->fraction, 4.5f) << "the next entry starts one step in";

    rig->SetNormalizedTime(2, 0.5f);
    EXPECT_EQ(rig->cursor->frameIndex, 15);
    EXPECT_FLOAT_EQ(rig->cursor->fraction, 0.0f);
    EXPECT_FLOAT_EQ(rig->previewTime, 10.0f);
    EXPECT_FLOAT_EQ(rig->get_Time(), 1.0f) << "a preview leaves the play time alone";
    EXPECT_EQ(rig->quads->get_Count(), 0) << "placed, not drawn";
}

TEST_F(PoseRigTest, ACrossFadeWeighsByElapsedTimeAndARecaptureKeepsWhatIsSeen)
{
    MakeRig({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 0}, {8, 8}, {4, 4}, {16, 16}});
    rig->Play(0);
    rig->Step(0.0f); // at x 0
    Ref<PosePart> body = Part(0);
    rig->PlayBlended(3, 0.2f);
    rig->Step(0.05f);
    EXPECT_NEAR(body->get_Matrix().e03, 4.0f, 1e-4f) << "weight 0.25 towards x 16";
    rig->Step(0.05f); // weight 0.5: x 8
    rig->PlayBlended(2, 0.2f);
    EXPECT_NEAR(body->blendSource->position.x, 8.0f, 1e-4f) << "the captured start is the pose seen";
    rig->Step(0.1f);
    EXPECT_NEAR(body->get_Matrix().e03, 6.0f, 1e-4f) << "half-way from 8 to 4";
    rig->Step(0.1f);
    EXPECT_FALSE(body->hasBlendSource) << "the step that ends the fade drops the captured poses";
    EXPECT_NEAR(body->get_Matrix().e03, 4.0f, 1e-4f);
}

TEST_F(PoseRigTest, TheMeshTakesQuadsDeepestFirstAndZeroesTrianglesPastTheCount)
{
    std::vector<PoseTestAssets::ElementShape> shapes;
    for (int32_t i = 0; i < 30; ++i)
        shapes.push_back({"part", -1, {0.0f, 0.0f}, 0.0f, 0.0f});
    MakeRig(shapes, {{0, 1}});
    rig->quads->Clear();
    const int32_t count = rig->Step(0.0f);
    EXPECT_EQ(count, 30);
    rig->BuildMesh(count);
    rig->quads->Clear();
    const float depths[] = {0.3f, 0.1f, 0.2f};
    for (int32_t i = 0; i < 3; ++i)
    {
        Part(i)->depth = depths[i];
        rig->quads->Add(Part(i));
    }
    rig->BuildMesh(3);
    EXPECT_EQ(rig->quads->get_Item(0).Get(), Part(0).Get());
    EXPECT_EQ(rig->quads->get_Item(1).Get(), Part(2).Get()) << "0.2 before 0.1";
    rig->quads->RemoveAt(2);
    rig->BuildMesh(2);
    Ref<System::Array<int32_t>> triangles = rig->triangleBuffer->items;
    ASSERT_GE(triangles->get_Length(), 13);
    for (int32_t i = 12; i < triangles->get_Length(); ++i)
        EXPECT_EQ((*triangles)[i], 0) << i;
    EXPECT_EQ((*triangles)[11], 7);
    rig->quads->Clear();
    rig->quads->Add(Part(5));
    (*rig->vertexBuffer->items)[0] = {9.0f, 9.0f, 9.0f};
    rig->BuildMesh(0);
    EXPECT_FLOAT_EQ((*rig->vertexBuffer->items)[0].x, 9.0f) << "a count of 0 builds and submits nothing";
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(SheetSpriteTest, ABatchSpriteTakesItsWorldDepthAtStartAndRegistersWithoutError)
{
    Ref<SheetBatchSprite> sprite = New<RederEngine::GameObject>(Str("tile"))->AddComponent<SheetBatchSprite>();
    sprite->Init(sheet);
    sprite->get_transform()->set_position({0.0f, 0.0f, 2.5f});
    StartScripts();
    EXPECT_FLOAT_EQ(sprite->depth, 2.5f) << "the engine's start-up runs the registration";
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(PoseNodeTest, APlacedPartTakesItsWholeTransformAndInsertsBetweenANodeAndItsChildren)
{
    Ref<PoseNode> node = PoseNode::Create(Str("node"), sheet, sheet->GetFrame(Str("box")));
    Ref<PoseGroupNode> a = AddGroup(node, "a");
    Ref<PoseGroupNode> b = AddGroup(node, "b");
    node->set_enabled(true);
    Ref<TransformPosePart> part = TransformPosePart::InsertUnder(node, true, nullptr, 3);
    EXPECT_FALSE(node->get_enabled());
    EXPECT_TRUE(part->get_enabled());
    EXPECT_EQ(part->elementIndex, 3);
    ASSERT_EQ(part->children->get_Count(), 2);
    EXPECT_EQ(part->children->get_Item(0).Get(), a.Get()) << "in their order";
    EXPECT_EQ(part->children->get_Item(1).Get(), b.Get());
    ASSERT_EQ(node->children->get_Count(), 1);
    EXPECT_EQ(node->children->get_Item(0).Get(), part.Get());

    part->elementIndex = -1; // no rig here: placement only
    part->get_transform()->set_localRotation({0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)});
    part->get_transform()->set_localPosition({1.0f, 0.0f, 2.0f});
    EXPECT_EQ(part->Evaluate(New<FrameCursor>(), Matrix4x4::get_identity(), {0.0f, 0.0f}, 1.1f, 0.5f, {0.0f, 0.0f}), 0);
    EXPECT_NEAR(part->depth, -1.5f, 1e-5f) << "the incoming depth less the local z";
    EXPECT_NEAR(a->get_Matrix().e10, 1.0f, 1e-5f) << "the children turn with it";
    EXPECT_FLOAT_EQ(part->get_Matrix().e23, 0.0f);

    Ref<PoseMeshNode> meshNode = New<RederEngine::GameObject>(Str("mesh"))->AddComponent<PoseMeshNode>();
    meshNode->Init(sheet);
    meshNode->children = New<PoseNode::NodeList>();
    Ref<PoseGroupNode> below = AddGroup(meshNode, "below");
    below->depth = -1.0f;
    meshNode->EvaluateUnblended(New<FrameCursor>(), Matrix4x4::get_identity(), {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(below->depth, 0.00001f) << "without a mesh its children are still evaluated";
    EXPECT_EQ(meshNode->WriteQuad(vertices, uvs, colors, 4), 4) << "no quad of its own";
}
} // namespace CharacterTests

namespace CharacterTests
{
// Sprite pose players of image-less elements (this world has no sprite renderers): keys at
// x = frame, the given rotations.
class SpritePosePlayerTest : public CharacterWorldTest
{
protected:
    void MakePlayer(std::vector<float> rotations, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
    {
        asset = PoseTestAssets::MakeAsset({{"body", -1, rotations, 0.0f, 0.0f}}, ranges);
        (*asset->data->elements)[0]->hasSprites = false;
        player = New<RederEngine::GameObject>(Str("player"))->AddComponent<SpritePosePlayer>();
        player->SetAsset(asset);
        player->add_rangeChanged(PoseRangeHandler::FromLambda([this](int32_t i) { events.push_back(i); }));
        body = player->children->get_Item(0);
    }

    Ref<PoseAnimationAsset> asset;
    Ref<SpritePosePlayer> player;
    Ref<SpritePoseNode> body;
    std::vector<int32_t> events;
};

TEST_F(SpritePosePlayerTest, QueuingAnnouncesOnlyTheFirstEntryAndClearingIsSilent)
{
    MakePlayer(std::vector<float>(20, 0.0f), {{0, 3}, {10, 19}});
    player->Enqueue(0);
    player->Enqueue(1);
    EXPECT_EQ(events, (std::vector<int32_t>{0}));
    player->ClearQueue();
    EXPECT_EQ(events, (std::vector<int32_t>{0})) << "no event when cleared";
    EXPECT_EQ(player->get_CurrentEntry().Get(), nullptr);

    player->Play(1, 0);
    player->set_Time(3.0f);
    player->SetNormalizedTime(1, 0.5f);
    EXPECT_FLOAT_EQ(body->nodeTransform->get_localPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(player->get_Time(), 3.0f) << "the time is left alone";
}

TEST_F(SpritePosePlayerTest, ACrossFadeWeighsByItsStepsThenDropsTheSources)
{
    MakePlayer(std::vector<float>(20, 0.0f), {{0, 0}, {8, 8}});
    player->Play(0);
    player->Advance(0.0f);
    player->PlayBlended(1, 0.5f);
    player->Advance(0.25f);
    EXPECT_NEAR(body->nodeTransform->get_localPosition().x, 4.0f, 1e-4f) << "weight 0.5 from 0 to 8";
    player->Advance(0.25f);
    EXPECT_FALSE(body->hasBlendSource);
    EXPECT_NEAR(body->nodeTransform->get_localPosition().x, 8.0f, 1e-4f);
}

TEST_F(SpritePosePlayerTest, ALoadedPlayerBuildsItsSpritesBeforeItsFirstFrame)
{
    MakePlayer(std::vector<float>(4, 0.0f), {{0, 3}});
    asset->data->OnAfterDeserialize(); // as loaded: the sprite caches are not saved
    ASSERT_FALSE(asset->data->spritesBuilt);
    player->Play(0);
    player->Advance(1.0f / 60.0f);
    EXPECT_TRUE(asset->data->spritesBuilt);
}

TEST_F(SpritePosePlayerTest, RangeEditsReplaceTheDataRangesWithACopy)
{
    MakePlayer(std::vector<float>(20, 0.0f), {{0, 3}, {10, 19}});
    Ref<System::Array<FrameRange>> before = asset->data->ranges;
    Ref<FrameRange> added = New<FrameRange>();
    player->AddRange(added);
    player->InsertRange(added, 0);
    EXPECT_NE(asset->data->ranges.Get(), before.Get()) << "a copy, not the old array";
    ASSERT_EQ(player->get_RangeCount(), 4);
    EXPECT_EQ(player->GetRange(0).Get(), added.Get());
    EXPECT_EQ(player->GetRange(3).Get(), added.Get());
    player->RemoveRange(1);
    EXPECT_EQ(player->GetRange(1)->first, 10) << "the old second range moved up";
    EXPECT_EQ(before->get_Length(), 2) << "the earlier array is untouched";
    EXPECT_THROW(player->RemoveRange(3), ThrownException);
    EXPECT_THROW(player->InsertRange(added, 5), ThrownException);
    EXPECT_EQ(player->get_RangeCount(), 3);
}

TEST_F(SpritePosePlayerTest, ANodeShowsItsRotationWithoutSkewAndStepsItsDepth)
{
    MakePlayer({30.0f, 30.0f}, {{0, 1}});
    Ref<PoseKey> key = (*(*asset->data->elements)[0]->keys)[0];
    key->skew = 10.0f;
    key->position = {0.0f, 0.0f, 2.0f};
    body->Apply(New<FrameCursor>(), {0.0f, 0.0f}, 1.1f, 0.0002f, {0.0f, 0.0f});
    EXPECT_NEAR(body->nodeTransform->get_localEulerDegrees().z, 30.0f, 1e-3f);
    EXPECT_NEAR(body->nodeTransform->get_localPosition().z, -0.0020002f, 1e-7f) << "(z + depth) x -0.001";
    EXPECT_EQ(player->EnumerateDescendants()->get_Count(), 1);
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(PoseRigTest, ARigPlacedWithOnlyItsAssetBuildsItsPartsWhenItWakes)
{
    MakeRig({{"body", -1, {0.0f, 0.0f}, 0.0f, 0.0f}, {"arm", 0, {0.0f, 0.0f}, 0.0f, 0.0f}}, {{0, 1}});
    Ref<RederEngine::GameObject> placed = New<RederEngine::GameObject>(Str("placed"));
    placed->SetActive(false);
    Ref<PoseRig> loaded = placed->AddComponent<PoseRig>();
    loaded->asset = asset; // as a scene or bundle load sets the field, before the wake
    placed->SetActive(true);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(loaded->cachedTransform));
    EXPECT_EQ(loaded->EnumerateSelfAndDescendants()->get_Count(), 3) << "the rig and its two parts";
    EXPECT_EQ(loaded->get_transform()->get_childCount(), 1) << "the arm hangs under the body";
}

TEST_F(PoseRigTest, TheBuiltMeshIsDrawnOnceAFrameWithTheRigsPlaceMaterialAndLayer)
{
    MakeRig({{"back", -1, {0.0f, 0.0f}, 0.0f, 0.0f}, {"front", -1, {0.0f, 0.0f}, 0.0f, 0.0f}}, {{0, 1}});
    ASSERT_TRUE(RederEngine::Object::OperatorBool(rig->mesh));
    rig->get_transform()->set_position({2.0f, -1.0f, 0.0f});
    rig->get_gameObject()->set_layer(5);
    rig->quads->Clear();
    Part(0)->depth = 0.1f;
    Part(1)->depth = 0.4f;
    rig->quads->Add(Part(0));
    rig->quads->Add(Part(1));
    rig->BuildMesh(2);
    ASSERT_EQ(DrawnMeshes().size(), 1u);
    const DrawnMesh drawn = DrawnMeshes()[0];
    EXPECT_EQ(drawn.mesh, rig->mesh.Get());
    EXPECT_EQ(drawn.material, rig->material.Get());
    EXPECT_FLOAT_EQ(drawn.x, 2.0f);
    EXPECT_FLOAT_EQ(drawn.y, -1.0f);
    EXPECT_EQ(drawn.layer, 5);

    EXPECT_EQ(rig->mesh->get_vertexCount(), rig->vertexBuffer->items->get_Length());
    Ref<System::Array<int32_t>> triangles = rig->mesh->get_triangles();
    ASSERT_GE(triangles->get_Length(), 12);
    const int32_t firstQuad[] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ((*triangles)[i], firstQuad[i]);
    EXPECT_EQ((*triangles)[11], 7);
    Ref<System::Array<Vector3>> vertices = rig->mesh->get_vertices();
    ASSERT_EQ(vertices->get_Length(), rig->vertexBuffer->items->get_Length());
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ((*vertices)[i].x, (*rig->vertexBuffer->items)[i].x) << "the mesh holds the buffer's quads, vertex " << i;
    EXPECT_GT(rig->mesh->get_bounds().get_extents().x, 1000.0f) << "the engine never culls the rig";

    rig->BuildMesh(0);
    EXPECT_EQ(DrawnMeshes().size(), 1u) << "nothing to draw, no draw";
}

TEST_F(PoseRigTest, PlayAndMoveWaitsTheDelayFramesThenSlidesOverTheMoveFrames)
{
    MakeRig({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 19}});
    Ref<RederEngine::Transform> moved = New<RederEngine::GameObject>(Str("jumper"))->get_transform();
    moved->set_localPosition({2.0f, 1.0f, 0.0f});
    Ref<TimedAction> mover = rig->PlayAndMove(moved, 0, 6, 12, 1, 0.5f, {3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(mover);
    EXPECT_NEAR(rig->blendDuration, 0.2f, 1e-6f) << "6 frames at speed 0.5: 0.2 s of cross-fade";
    EXPECT_EQ(rig->get_CurrentEntry()->range->mode, 0) << "played once";
    EXPECT_FLOAT_EQ(rig->get_CurrentEntry()->range->speed, 0.5f);
    EXPECT_TRUE(mover->get_IsStopped()) << "not started before the wait ends";

    // The rig's own wait runs on the action manager; one made alike shows the hand-over.
    Ref<DelayedMoveStart> wait = New<DelayedMoveStart>(0.2f, mover, 0.4f);
    wait->Update(0.2f);
    EXPECT_NEAR(mover->duration, 0.4f, 1e-6f) << "12 frames: 0.4 s of move";
    mover->Update(0.2f);
    EXPECT_NEAR(moved->get_localPosition().x, 3.5f, 1e-5f) << "half-way from 2 to 5";
    EXPECT_FLOAT_EQ(moved->get_localPosition().y, 1.0f);
    RederEngine::Object::DestroyImmediate(moved->get_gameObject());
    mover->Update(0.1f);
    EXPECT_TRUE(mover->get_IsDone()) << "a gone transform stops the move";

    EXPECT_EQ(rig->PlayAndMove(nullptr, 0, 6, 12, 1, 0.5f, {3.0f, 0.0f, 0.0f}).Get(), nullptr) << "no transform: only the range plays";
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(SheetSpriteTest, CollidersAndHitTestsUseTheFramesRectangle)
{
    Ref<SheetSprite> sprite = MakeSprite("crate");
    sprite->pivot = {0.5f, 0.5f};
    const RederEngine::Rect rect = sprite->get_Rect();
    EXPECT_FLOAT_EQ(rect.m_XMin, -1.0f);
    EXPECT_FLOAT_EQ(rect.m_Width, 1.0f);
    EXPECT_FLOAT_EQ(rect.m_Height, 0.5f);
    Ref<RederEngine::BoxCollider2D> box = sprite->AddBoxCollider2D();
    EXPECT_FLOAT_EQ(box->get_size().y, 0.5f);
    EXPECT_FLOAT_EQ(box->get_offset().x, -0.5f) << "at the rectangle's centre";

    RederEngine::Ray ray;
    ray.ctor({-0.5f, -0.25f, -10.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(sprite->HitTest(ray).hit) << "a sheet without a texture has nothing to hit";
    sprite->frame = nullptr;
    EXPECT_FALSE(sprite->HitTest(ray).hit);
}

namespace
{
// A readable sheet texture without a renderer: opaque right of u 0.2, clear left of it.
unsigned char g_NativeStandIn[256];
System::Object* g_SheetTexture = nullptr;

void EnterTextureDoubles()
{
    EnterInternalCall<icall::Shader_PropertyToID::Function>(icall::Shader_PropertyToID::kName, [](ManagedStringRef) { return 1; });
    EnterInternalCall<icall::Material_CreateWithShader::Function>(icall::Material_CreateWithShader::kName, [](System::Object* self, System::Object*) {
        static_cast<RederEngine::Object*>(self)->m_CachedPtr = g_NativeStandIn;
    });
    EnterInternalCall<icall::Material_GetTextureImpl::Function>(icall::Material_GetTextureImpl::kName, [](System::Object*, int32_t) { return g_SheetTexture; });
    EnterInternalCall<icall::Texture2D_get_isReadable::Function>(icall::Texture2D_get_isReadable::kName, [](System::Object*) { return true; });
    EnterInternalCall<icall::Texture2D_GetPixelBilinearImpl_Injected::Function>(
        icall::Texture2D_GetPixelBilinearImpl_Injected::kName,
        [](System::Object*, int32_t, float u, float, icall::ColorABI* result) { *result = {1.0f, 1.0f, 1.0f, u > 0.2f ? 1.0f : 0.0f}; });
}
} // namespace

TEST_F(SheetSpriteTest, AHitSamplesTheSheetAtItsOwnSize)
{
    EnterTextureDoubles();
    Ref<RederEngine::Texture2D> texture = NewUninitialized<RederEngine::Texture2D>();
    texture->m_CachedPtr = g_NativeStandIn;
    g_SheetTexture = texture.Get();
    // A live sheet asset, as loaded ones are: 100 x 50 pixels of a 256-pixel sheet.
    Ref<FrameAtlas> live = RederEngine::ScriptableObject::CreateInstanceGeneric<FrameAtlas>();
    live->inverseSize = sheet->inverseSize;
    live->AddFrame(Str("box"), sheet->GetFrame(Str("box")));
    live->material = New<RederEngine::Material>(Ref<RederEngine::Shader>());
    sheet = live;
    Ref<SheetSprite> sprite = MakeSprite("crate");
    const RederEngine::Rect rect = sprite->get_Rect();
    auto rayAt = [&](float fraction) {
        RederEngine::Ray ray;
        ray.ctor({rect.m_XMin + rect.m_Width * fraction, rect.m_YMin + rect.m_Height * 0.5f, -10.0f}, {0.0f, 0.0f, 1.0f});
        return ray;
    };
    const SheetHit hit = sprite->HitTest(rayAt(0.75f));
    EXPECT_TRUE(hit.hit) << "pixel 75 is u 0.29 on this sheet (0.018 on a 4096-pixel one)";
    EXPECT_GT(hit.distance, 9.9f);
    EXPECT_FALSE(sprite->HitTest(rayAt(0.25f)).hit) << "pixel 25 is clear";
    EXPECT_FALSE(sprite->HitTest(rayAt(1.5f)).hit) << "outside the rectangle";
    // Back to null before the world is torn down: the stand-in memory is no engine object.
    sheet->material->m_CachedPtr = nullptr;
    texture->m_CachedPtr = nullptr;
    g_SheetTexture = nullptr;
}

TEST_F(SheetSpriteTest, ASpriteRendererShowsTheFrameWhereTheSheetSpriteStands)
{
    EnterTextureDoubles();
    static RederEngine::Rect made;
    static RederEngine::Vector2 madePivot;
    static Ref<RederEngine::Sprite> sprite;
    sprite = NewUninitialized<RederEngine::Sprite>();
    sprite->m_CachedPtr = g_NativeStandIn;
    EnterInternalCallOf<icall::Texture_GetDataWidth>([](System::Object*) { return 256; });
    EnterInternalCallOf<icall::Texture_GetDataHeight>([](System::Object*) { return 256; });
    EnterInternalCallOf<icall::Sprite_CreateSprite_Injected>(
        [](System::Object*, const icall::RectABI* rect, const icall::Vector2ABI* pivot, float, uint32_t, int32_t, const icall::SpriteVector4ABI*, bool) -> System::Object* {
            made = std::bit_cast<RederEngine::Rect>(*rect);
            madePivot = std::bit_cast<RederEngine::Vector2>(*pivot);
            return sprite.Get();
        });
    ShownSprite() = nullptr;
    Ref<RederEngine::Texture2D> texture = NewUninitialized<RederEngine::Texture2D>();
    texture->m_CachedPtr = g_NativeStandIn;
    g_SheetTexture = texture.Get();
    Ref<FrameAtlas> live = RederEngine::ScriptableObject::CreateInstanceGeneric<FrameAtlas>();
    live->AddFrame(Str("box"), sheet->GetFrame(Str("box")));
    live->material = New<RederEngine::Material>(Ref<RederEngine::Shader>());
    sheet = live;
    Ref<SheetSprite> crate = MakeSprite("crate");
    crate->get_transform()->set_position({3.0f, 2.0f, 1.0f});

    Ref<RederEngine::SpriteRenderer> renderer = crate->CreateSpriteRenderer();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(renderer));
    EXPECT_EQ(ShownSprite(), sprite.Get());
    EXPECT_EQ(renderer->get_gameObject()->get_name()->ToUtf8(), "SheetSpriteRenderer");
    EXPECT_FLOAT_EQ(renderer->get_transform()->get_position().x, 3.0f);
    EXPECT_FLOAT_EQ(renderer->get_transform()->get_position().z, 1.0f);
    // The 100 x 50 frame at the sheet's top left is the bottom-up rectangle (0, 206).
    EXPECT_FLOAT_EQ(made.m_YMin, 206.0f);
    EXPECT_FLOAT_EQ(made.m_Width, 100.0f);
    EXPECT_FLOAT_EQ(made.m_Height, 50.0f);
    EXPECT_FLOAT_EQ(madePivot.x, 0.5f);

    sheet->material->m_CachedPtr = nullptr;
    texture->m_CachedPtr = nullptr;
    sprite->m_CachedPtr = nullptr;
    sprite = nullptr;
    g_SheetTexture = nullptr;
}

TEST_F(SheetSpriteTest, TheKept3DBoxRefitsAndGoesWhileSpheresStandApart)
{
    Ref<SheetSprite> sprite = MakeSprite("crate");
    sprite->pivot = {0.5f, 0.5f};
    const RederEngine::Rect rect = sprite->get_Rect();
    Ref<RederEngine::BoxCollider> box = sprite->AddBoxCollider(2.0f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(box));
    EXPECT_EQ(sprite->get_Collider().Get(), box.Get());
    EXPECT_FLOAT_EQ(box->get_size().z, 2.0f);
    EXPECT_FLOAT_EQ(box->get_center().x, rect.m_XMin + rect.m_Width * 0.5f);
    EXPECT_FLOAT_EQ(box->get_center().y, rect.m_YMin + rect.m_Height * 0.5f);
    sprite->pivot = {0.0f, 0.0f};
    sprite->FitBoxCollider(1.0f);
    EXPECT_FLOAT_EQ(box->get_center().x, sprite->get_Rect().m_XMin + rect.m_Width * 0.5f);
    EXPECT_FLOAT_EQ(box->get_size().z, 1.0f);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(sprite->AddSphereCollider()));
    EXPECT_EQ(sprite->get_Collider().Get(), box.Get()) << "the sphere is not kept";
    sprite->RemoveCollider();
    EXPECT_FALSE(sprite->get_Collider());

    EXPECT_FALSE(sprite->CreateSpriteRenderer()) << "a sheet that is no live asset shows nothing";
    sprite->sheet = RederEngine::ScriptableObject::CreateInstanceGeneric<FrameAtlas>();
    sprite->frame = nullptr;
    EXPECT_FALSE(sprite->CreateSpriteRenderer()) << "no frame, no renderer";
}

TEST_F(SheetSpriteTest, AKeyedAssetTableKeepsTheLastEntryOfAKeyAndEditsWaitForTheRebuild)
{
    Ref<KeyedAssetTable> table = New<KeyedAssetTable>();
    Ref<FrameAtlas> a = New<FrameAtlas>();
    Ref<FrameAtlas> b = New<FrameAtlas>();
    table->entries = System::Array<KeyedAssetEntry>::New(2);
    (*table->entries)[0] = {1, a};
    (*table->entries)[1] = {1, b};
    Ref<RederEngine::Object> found;
    EXPECT_FALSE(table->TryGetValue(1, found)) << "nothing before the first rebuild";
    table->Rebuild();
    ASSERT_TRUE(table->TryGetValue(1, found));
    EXPECT_EQ(found.Get(), b.Get());
    (*table->entries)[1] = {2, b};
    ASSERT_TRUE(table->TryGetValue(1, found));
    EXPECT_EQ(found.Get(), b.Get()) << "edits show after the next rebuild only";
    EXPECT_FALSE(table->TryGetValue(7, found));
    EXPECT_FALSE(found);
    table->entries = nullptr;
    table->Rebuild();
    EXPECT_FALSE(table->TryGetValue(1, found)) << "a missing list empties the table";
}
} // namespace CharacterTests
