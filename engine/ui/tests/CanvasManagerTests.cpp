// The canvas manager's list and render order, effective render modes, the callback list's limit,
// and the canvas's stored form and change detection.
#include <cstring>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/ui/tests/CanvasTestSupport.h"

using namespace UI;

namespace
{
// A canvas as version 2 stored it: no channel flags written yet.
struct StoredCanvasV2
{
    int32_t renderMode = 0;
    int32_t channels = 0;

    static const char* GetTypeString() { return "Canvas"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(channels, "m_AdditionalShaderChannelsFlag");
    }
};
} // namespace

using CanvasManagerTest = CanvasTest;

TEST_F(CanvasManagerTest, OverlayCanvasesOfEqualOrderKeepInsertionOrderAndASmallerOrderGoesFirst)
{
    // The order is set while the list is empty: setting it sorts the list by instance ID.
    GameObject& thirdObject = MakeObject("Third", {"RectTransform", "Canvas"}, nullptr, false);
    Canvas& third = *thirdObject.QueryComponent<Canvas>();
    third.SetRenderMode(kRenderModeOverlay);
    third.SetSortingOrder(-1);
    Canvas& first = MakeCanvas("First", kRenderModeOverlay);
    Canvas& second = MakeCanvas("Second", kRenderModeOverlay);
    thirdObject.Activate();

    const std::vector<Canvas*> expected = {&third, &first, &second};
    EXPECT_EQ(expected, GetCanvasManager().GetRootCanvases());
    EXPECT_EQ(0, GetCanvasManager().GetRenderOrder(&third));
    EXPECT_EQ(2, GetCanvasManager().GetRenderOrder(&second));
}

TEST_F(CanvasManagerTest, SortingPutsFarCameraCanvasesFirstAndBreaksTiesByInstanceID)
{
    Camera& camera = MakeCamera();
    Canvas& near = MakeCanvas("Near", kRenderModeCamera);
    Canvas& farA = MakeCanvas("FarA", kRenderModeCamera);
    Canvas& farB = MakeCanvas("FarB", kRenderModeCamera);
    for (Canvas* canvas : {&near, &farA, &farB})
        canvas->SetWorldCamera(camera.GetInstanceID());
    near.SetPlaneDistance(10.0f);
    farA.SetPlaneDistance(50.0f);
    farB.SetPlaneDistance(50.0f);
    GetCanvasManager().SortCanvases();

    Canvas* lowerID = farA.GetInstanceID() < farB.GetInstanceID() ? &farA : &farB;
    Canvas* higherID = lowerID == &farA ? &farB : &farA;
    const std::vector<Canvas*> expected = {lowerID, higherID, &near};
    EXPECT_EQ(expected, GetCanvasManager().GetRootCanvases());
}

TEST_F(CanvasManagerTest, ACameraCanvasIsPlacedAtItsPlaneDistanceFollowingAPhysicalLensShift)
{
    Camera& camera = MakeCamera();
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Canvas& canvas = MakeCanvas("Canvas", kRenderModeCamera);
    canvas.SetWorldCamera(camera.GetInstanceID());
    canvas.SetPlaneDistance(10.0f);
    GetCanvasManager().PlaceCameraCanvases();
    Vector3f position = canvas.GetTransformPtr()->GetPosition();
    EXPECT_NEAR(1.0f, position.x, 1e-4f);
    EXPECT_NEAR(2.0f, position.y, 1e-4f);
    EXPECT_NEAR(13.0f, position.z, 1e-4f);

    camera.SetLensShift(Vector2f(0.25f, -0.5f));
    camera.SetUsePhysicalProperties(true);
    const Vector3f shift = camera.GetPhysicalFrustumShift();
    ASSERT_NE(0.0f, shift.x);
    GetCanvasManager().PlaceCameraCanvases();
    position = canvas.GetTransformPtr()->GetPosition();
    EXPECT_NEAR(1.0f + 10.0f * shift.x, position.x, 1e-3f);
    EXPECT_NEAR(2.0f + 10.0f * shift.y, position.y, 1e-3f);
    EXPECT_NEAR(13.0f, position.z, 1e-4f);
}

TEST_F(CanvasManagerTest, ThePlayerLoopsCanvasStepsFitTheRootCanvasesToTheScreen)
{
    Canvas& canvas = MakeCanvas("Canvas", kRenderModeOverlay);
    RectTransform& rect = *canvas.GetRectTransform();
    for (const char* name : {"EarlyUpdate/UpdateCanvasRectTransform", "PostLateUpdate/UpdateCanvasRectTransform"})
    {
        rect.SetAnchorMax(Vector2f(1.0f, 1.0f));
        rect.SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        int step = 0;
        while (step < kPlayerLoopStepCount && std::strcmp(GetPlayerLoopStepName(step), name) != 0)
            ++step;
        ASSERT_LT(step, kPlayerLoopStepCount) << name;
        PlayerLoopStepTable::NativeStepFunction function = GetPlayerLoopStepTable().nativeSteps[step];
        ASSERT_NE(function, nullptr) << name << " is placed when the canvas class starts";
        function();
        EXPECT_EQ(Vector2f(0.0f, 0.0f), rect.GetAnchorMax()) << name;
        EXPECT_EQ(0.0f, rect.GetPosition().z) << name;
    }
}

// A loaded canvas whose GameObject kept a plain Transform has it swapped for a RectTransform by
// the load's consistency repair, and then drives it.
TEST_F(CanvasManagerTest, ACanvasOnAPlainTransformGetsARectTransformAndDrivesIt)
{
    GameObject& gameObject = MakeObject("Plain", {"Transform", "Canvas"}, nullptr, false);
    Canvas& canvas = *gameObject.QueryComponent<Canvas>();
    canvas.SetRenderMode(kRenderModeOverlay);
    ASSERT_EQ(nullptr, canvas.GetRectTransform());
    canvas.CheckConsistency();
    ASSERT_NE(nullptr, canvas.GetRectTransform());
    gameObject.Activate();
    UpdateCanvases();
    EXPECT_EQ(Vector2f(800.0f, 600.0f), canvas.GetRectTransform()->GetSizeDelta());
}

TEST_F(CanvasManagerTest, ACameraCanvasWithoutItsCameraActsAsOverlay)
{
    Camera& camera = MakeCamera();
    Canvas& canvas = MakeCanvas("Canvas", kRenderModeCamera);
    canvas.SetWorldCamera(camera.GetInstanceID());
    EXPECT_EQ(kRenderModeCamera, canvas.GetRenderMode());

    DestroyObjectHighLevel(&camera.GetGameObject());
    EXPECT_EQ(kRenderModeOverlay, canvas.GetRenderMode());
    EXPECT_EQ(kRenderModeCamera, canvas.GetStoredRenderMode());
}

TEST_F(CanvasManagerTest, ANestedCanvasWithoutOverrideIsNotListedAndFollowsItsRoot)
{
    Canvas& root = MakeCanvas("Root", kRenderModeOverlay);
    Canvas& nested = MakeCanvas("Nested", kRenderModeWorld, TransformOf(root));
    ASSERT_EQ(&root, nested.GetParentCanvas());
    EXPECT_EQ(1, GetCanvasManager().GetRenderOrder(&nested));
    EXPECT_EQ(std::vector<Canvas*>{&nested}, root.GetNestedCanvases());

    nested.SetScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(2.0f, root.GetScaleFactor());
    nested.SetRenderMode(kRenderModeWorld);
    EXPECT_EQ(kRenderModeWorld, root.GetStoredRenderMode());

    nested.SetOverrideSorting(true);
    EXPECT_EQ(1, GetCanvasManager().GetRenderOrder(&nested));
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    nested.SetOverrideSorting(false);
    EXPECT_EQ(std::vector<Canvas*>{&nested}, root.GetNestedCanvases());
    EXPECT_EQ(std::vector<Canvas*>{&root}, GetCanvasManager().GetRootCanvases());
}

TEST_F(CanvasManagerTest, SortingOrderIsCutToSixteenBits)
{
    Canvas& root = MakeCanvas("Root", kRenderModeOverlay);
    root.SetSortingOrder(int16_t(40000));
    EXPECT_EQ(-25536, root.GetSortingOrder());
}

TEST_F(CanvasManagerTest, VersionTwoDataReadsTheChannelFlagsAsUv1NormalAndTangent)
{
    StoredCanvasV2 stored;
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &stored, sizeof(stored));
        transfer.BeginTransfer("Base", "Canvas", &stored, 0);
        stored.Transfer(transfer);
        transfer.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        stored.Transfer(transfer);
        transfer.GetWriter().Finish();
    }
    Canvas* canvas = NewObject<Canvas>();
    {
        MemoryCacheReader source(bytes);
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(tree.Root(), &source, 0, bytes.size());
        canvas->ReadTypeTree(transfer);
    }
    EXPECT_EQ(25u, canvas->GetAdditionalShaderChannels());
    DestroyObject(canvas);
}

TEST_F(CanvasManagerTest, ChangeDetectionClampsTheBucketSize)
{
    Canvas& canvas = MakeCanvas("Canvas", kRenderModeOverlay);
    canvas.SetSortingBucketNormalizedSizeRaw(1.7f);
    canvas.AwakeAfterLoad(AwakeMode(kCanvasAwakeDetectChanges));
    EXPECT_FLOAT_EQ(1.0f, canvas.GetSortingBucketNormalizedSize());
}
