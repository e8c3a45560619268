#include "engine/render/tests/RenderTestSupport.h"

namespace
{
struct CameraRepairCase
{
    const char* name;
    bool orthographic;
    int32_t projectionMode;
    float nearClip, farClip;
    int32_t renderingPath;
    Vector2f sensor;
    float fieldOfView;
    float expectedNear, expectedFar;
    int32_t expectedPath;
    Vector2f expectedSensor;
    float expectedFieldOfView;
};

const CameraRepairCase kCameraRepairCases[] = {
    {"orthographic near may stay negative", true, 1, -5.0f, -5.0f, -1, {36, 24}, 60.0f, -5.0f, -4.99f, -1, {36, 24}, 60.0f},
    {"perspective near and far lifted", false, 1, 0.0f, 0.0f, -1, {36, 24}, 60.0f, 0.01f, 0.02f, -1, {36, 24}, 60.0f},
    {"path above 3", false, 1, 0.3f, 1000.0f, 7, {36, 24}, 60.0f, 0.3f, 1000.0f, 3, {36, 24}, 60.0f},
    {"path below -1", false, 1, 0.3f, 1000.0f, -3, {36, 24}, 60.0f, 0.3f, 1000.0f, -1, {36, 24}, 60.0f},
    {"physical sensor of nothing", false, 2, 0.3f, 1000.0f, -1, {0, 0}, 60.0f, 0.3f, 1000.0f, -1, {0.1f, 0.1f}, -1.0f},
    {"field of view 0", false, 1, 0.3f, 1000.0f, -1, {36, 24}, 0.0f, 0.3f, 1000.0f, -1, {36, 24}, 0.00001f},
    {"field of view 200", false, 1, 0.3f, 1000.0f, -1, {36, 24}, 200.0f, 0.3f, 1000.0f, -1, {36, 24}, 179.0f},
};

// Sets the values, then stores and loads the camera with the field of view patched in the stored
// bytes: the setters clamp it, a load does not.
void LoadCameraValues(Camera& camera, const CameraRepairCase& c)
{
    camera.SetOrthographic(c.orthographic);
    camera.SetNear(c.nearClip);
    camera.SetFar(c.farClip);
    camera.SetRenderingPath(c.renderingPath);
    camera.SetSensorSize(c.sensor);
    camera.SetFieldOfView(c.fieldOfView);
    if (c.projectionMode == kProjectionPhysical)
        camera.SetUsePhysicalProperties(true);
    // The setters clamp the field of view; a stored value does not pass through them.
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(camera);
    // "field of view" after the GameObject reference, the enabled byte and ten camera fields.
    const size_t fieldOfViewOffset = 12 + 4 + 4 + 16 + 4 + 8 + 8 + 4 + 4 + 16 + 4 + 4;
    std::memcpy(bytes.data() + fieldOfViewOffset, &c.fieldOfView, 4);
    ASSERT_TRUE(ReadBinaryBytes(camera, bytes));
}
} // namespace

TEST_F(CameraTest, ConsistencyCheckRepairsStoredValues)
{
    for (const CameraRepairCase& c : kCameraRepairCases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera();
        LoadCameraValues(camera, c);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(camera.GetNear(), c.expectedNear);
        EXPECT_FLOAT_EQ(camera.GetFar(), c.expectedFar);
        EXPECT_EQ(camera.GetRenderingPathSetting(), c.expectedPath);
        EXPECT_FLOAT_EQ(camera.GetSensorSize().x, c.expectedSensor.x);
        EXPECT_FLOAT_EQ(camera.GetSensorSize().y, c.expectedSensor.y);
        if (c.expectedFieldOfView >= 0.0f)
        {
            EXPECT_FLOAT_EQ(camera.GetVRFieldOfView(), c.expectedFieldOfView);
        }
    }
}

TEST_F(CameraTest, ResetRestoresDefaultsButKeepsGateFitAndMasks)
{
    Camera& camera = MakeCamera();
    camera.SetGateFit(kGateFitOverscan);
    camera.SetCullingMask(0x10);
    camera.SetNear(3.0f);
    camera.SetOrthographic(true);
    camera.SetClearFlags(4);
    camera.ResetToDefaults();
    EXPECT_EQ(camera.GetGateFit(), kGateFitOverscan);
    EXPECT_EQ(camera.GetCullingMask(), 0x10u);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3f);
    EXPECT_FALSE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetClearFlags(), 1u);
    EXPECT_FLOAT_EQ(camera.GetBackgroundColor().g, 77.0f / 255.0f);
}

TEST_F(CameraTest, BinaryRoundTripKeepsEveryFieldWithItsAlignment)
{
    Camera& source = MakeCamera();
    source.SetClearFlags(2);
    source.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetUsePhysicalProperties(true);
    source.SetSensorSize(Vector2f(30.0f, 20.0f));
    source.SetLensShift(Vector2f(0.25f, -0.5f));
    source.SetGateFit(kGateFitFill);
    source.SetFocalLength(35.0f);
    source.SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.7f, 0.6f));
    source.SetNear(0.5f);
    source.SetFar(250.0f);
    source.SetOrthographicSize(7.0f);
    source.SetDepth(-2.0f);
    source.SetCullingMask(0x1234);
    source.SetRenderingPath(3);
    source.SetAllowDynamicResolution(true);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    // Behaviour's enabled byte pads to 4; then 26 fields with three alignment points.
    const size_t expected = 4 + 4 + 16 + 4 + 8 + 8 + 4 + 4 + 16 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 12 + 4 + 4 + 8 + 4 + 4;
    EXPECT_EQ(bytes.size(), expected + 12);   // plus the GameObject reference (file ID, path ID)

    Camera& read = MakeCamera("Second");
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(WriteBinaryBytes(read).size(), bytes.size());
    EXPECT_EQ(std::memcmp(WriteBinaryBytes(read).data(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(read.GetClearFlags(), 2u);
    EXPECT_EQ(read.GetProjectionMatrixMode(), kProjectionPhysical);
    EXPECT_FLOAT_EQ(read.GetLensShift().y, -0.5f);
    EXPECT_EQ(read.GetGateFit(), kGateFitFill);
    EXPECT_FLOAT_EQ(read.GetNormalizedViewportRect().height, 0.6f);
    EXPECT_FLOAT_EQ(read.GetFar(), 250.0f);
    EXPECT_EQ(read.GetCullingMask(), 0x1234u);
    EXPECT_TRUE(read.GetAllowDynamicResolution());
}

TEST_F(CameraTest, OldStoredNamesAndLayerMasksReadIntoTheCurrentFields)
{
    Camera& source = MakeCamera();
    source.SetOrthographic(true);
    source.SetCullingMask(0x21);
    TypeTree tree;
    BuildRenderTypeTree(source, tree);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    TypeTreeIterator orthographic = FindRenderTreeNode(tree, "orthographic");
    ASSERT_FALSE(orthographic.IsEnd());
    tree.SetFieldName(orthographic, "is ortho graphic");
    TypeTreeIterator mask = FindRenderTreeNode(tree, "m_CullingMask");
    ASSERT_FALSE(mask.IsEnd());
    EXPECT_EQ(mask.GetNode().version, 2);
    tree.GetNode(mask).version = 1;

    Camera& read = MakeCamera("Old");
    ReadRenderTypeTree(read, tree, bytes);
    EXPECT_TRUE(read.GetOrthographic());
    // Bit 5 once stood for the upper sixteen layers as well.
    EXPECT_EQ(read.GetCullingMask(), 0xFFFF0021u);
}

TEST_F(CameraTest, CamerasJoinAndLeaveTheRegistry)
{
    size_t before = Camera::GetAllCameras().size();
    Camera& first = MakeCamera();
    Camera& second = MakeCamera("Second");
    ASSERT_EQ(Camera::GetAllCameras().size(), before + 2);
    DestroyObjectHighLevel(&first.GetGameObject());
    m_GameObjects.erase(m_GameObjects.begin());
    ASSERT_EQ(Camera::GetAllCameras().size(), before + 1);
    EXPECT_EQ(Camera::GetAllCameras().back(), &second);
}
