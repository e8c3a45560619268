#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/camera/DisplayPixelProjection.h"
#include "engine/render/loops/BillboardParams.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Perspective()
{
    // 90 degrees, aspect 1, near 1, far 100, looking down -z.
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m.Get(0, 0) = 1.0f;
    m.Get(1, 1) = 1.0f;
    m.Get(2, 2) = -101.0f / 99.0f;
    m.Get(2, 3) = -200.0f / 99.0f;
    m.Get(3, 2) = -1.0f;
    return m;
}
} // namespace

TEST(DeviceMatrixHelpers, RectfToRectIntRoundsEdges)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    const Case cases[] = {
        {Rectf(0.5f, 0.5f, 10, 10), RectInt{1, 1, 10, 10}},
        {Rectf(-0.6f, 0, 1, 1), RectInt{-1, 0, 1, 1}},
        {Rectf(0.49f, 2.2f, 3.3f, 4.4f), RectInt{0, 2, 4, 5}},
        {Rectf(-5, -5, 2, 2), RectInt{-5, -5, 5, 5}},   // both edges left of 0: the far edge counts as 0
    };
    for (const Case& c : cases)
    {
        RectInt out = RectfToRectInt(c.in);
        EXPECT_EQ(out, c.out) << c.in.x << " " << c.in.y << " " << c.in.width << " " << c.in.height << " -> " << out.x << " " << out.y
                              << " " << out.width << " " << out.height;
    }
}

TEST(DeviceMatrixHelpers, ProjectAndUnProjectThroughAPerspectiveCamera)
{
    // Camera at (0, 0, 5) looking down -z: camera-to-world is a translation.
    Matrix4x4f cameraToWorld = Translation(0, 0, 5);
    Matrix4x4f worldToCamera = Translation(0, 0, -5);
    Matrix4x4f worldToClip = Perspective() * worldToCamera;
    Matrix4x4f clipToWorld;
    ASSERT_TRUE(Matrix4x4f::Invert(worldToClip, clipToWorld));
    Rectf viewport(0, 0, 200, 100);

    Vector3f screen;
    ASSERT_TRUE(CameraProject(Vector3f(1, 0, 0), cameraToWorld, worldToClip, viewport, screen));
    EXPECT_FLOAT_EQ(screen.x, 120.0f);
    EXPECT_FLOAT_EQ(screen.y, 50.0f);
    EXPECT_FLOAT_EQ(screen.z, 5.0f);

    // On the camera plane: no projection.
    screen = Vector3f(7, 7, 7);
    EXPECT_FALSE(CameraProject(Vector3f(3, 1, 5), cameraToWorld, worldToClip, viewport, screen));
    EXPECT_EQ(screen, Vector3f(0, 0, 0));

    Vector3f world;
    RectInt pixels{0, 0, 200, 100};
    ASSERT_TRUE(CameraUnProject(Vector3f(120, 50, 5), cameraToWorld, clipToWorld, pixels, world));
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 0.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    ASSERT_TRUE(CameraUnProject(Vector3f(37, 81, 0), cameraToWorld, clipToWorld, pixels, world));
    EXPECT_NEAR(world.x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.z, 5.0f, 1e-5f);
}

TEST(DeviceMatrixHelpers, UnProjectOrthographicMovesAlongTheForwardAxis)
{
    Matrix4x4f cameraToWorld = Translation(0, 0, 5);
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -1, 1, 0.5f, 50.0f);
    Matrix4x4f worldToClip = projection * Translation(0, 0, -5);
    Matrix4x4f clipToWorld;
    ASSERT_TRUE(Matrix4x4f::Invert(worldToClip, clipToWorld));
    Vector3f world;
    ASSERT_TRUE(CameraUnProject(Vector3f(150, 50, 3), cameraToWorld, clipToWorld, RectInt{0, 0, 200, 100}, world));
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 0.0f, 1e-4f);
    EXPECT_NEAR(world.z, 2.0f, 1e-4f);
}

TEST(DeviceMatrixHelpers, NestedScopesRestoreTheOutermostMatricesAndClipPlanes)
{
    RecordingGfxDevice device;
    Matrix4x4f projection = Perspective();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Translation(0, 0, -5));
    device.SetWorldMatrix(Translation(1, 2, 3));
    Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f view = device.GetViewMatrix();
    {
        DeviceMatrixScope outer(device);
        LoadPixelMatrix(Rectf(0, 0, 640, 480), device, true);
        device.SetWorldMatrix(Translation(9, 9, 9));
        {
            DeviceMatrixScope inner(device);
            LoadUnitOrthoProjection(device, -1, 1);
            device.SetWorldMatrix(Translation(4, 4, 4));
        }
        EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), Translation(9, 9, 9)));
        EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), Matrix4x4f().SetIdentity()));
    }
    EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projection));
    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view));
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world));
    // The left plane of the restored camera at z = 5 looking down -z: x - z + 5 >= 0, normalised.
    const Vector4f& left = device.GetBuiltinParams().vectors[kBuiltinVectorCameraWorldClipPlanes];
    EXPECT_NEAR(left.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(left.z, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(left.w, 5.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_STREQ(GetBuiltinVectorName(kBuiltinVectorCameraWorldClipPlanes), "reder_CameraWorldClipPlanes0");
}

TEST(DeviceMatrixHelpers, RobustPlanesKeepAFarPlaneAtInfinity)
{
    Matrix4x4f infinite = Perspective();
    infinite.Get(2, 2) = -1.0f;
    infinite.Get(2, 3) = -2.0f;
    Plane planes[6];
    ExtractProjectionPlanes(infinite, planes);
    EXPECT_EQ(planes[5].normal, Vector3f(0, 0, 0));
    ExtractProjectionPlanesRobust(infinite, planes);
    EXPECT_TRUE(std::isfinite(planes[5].distance));
    EXPECT_NEAR(planes[0].normal.x, std::sqrt(0.5f), 1e-6f);
}

TEST(BillboardParams, VectorsFollowTheCameraAndTheScopeRestoresThem)
{
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues builtins;
    ShaderKeyword keyword = GetBillboardFaceCameraPositionKeyword();
    EXPECT_EQ(int32_t(kShaderKeywordModule), GetShaderKeywordKind(keyword)) << "a module's fixed keyword";
    EXPECT_STREQ(GetBuiltinVectorName(kBuiltinVectorBillboardNormal), "reder_BillboardNormal");
    EXPECT_STREQ(GetBuiltinVectorName(kBuiltinVectorBillboardCameraParams), "reder_BillboardCameraParams");

    // Looking straight down y: the forward row is (0, ±1, 0), the tangent is row 0 as it is.
    Matrix4x4f down;
    down.SetIdentity();
    down.Get(0, 0) = 2.0f;
    down.Get(1, 1) = 0.0f;
    down.Get(1, 2) = 1.0f;
    down.Get(2, 1) = -1.0f;
    down.Get(2, 2) = 0.0f;
    SetBillboardShaderParams(keywords, builtins, true, down, Vector3f(1, 2, 3));
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_EQ(builtins.vectors[kBuiltinVectorBillboardTangent], Vector4f(2, 0, 0, 0));
    // atan2(-2, 0) = -π/2, taken up into [0, 2π).
    const Vector4f& camera = builtins.vectors[kBuiltinVectorBillboardCameraParams];
    EXPECT_EQ(Vector3f(camera.x, camera.y, camera.z), Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(camera.w, 4.712389f);
    EXPECT_TRUE(builtins.dirty);

    // Every heading gives an angle in [0, 2π).
    for (float heading = -3.0f; heading <= 3.0f; heading += 0.5f)
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.Get(2, 0) = std::sin(heading);
        m.Get(2, 2) = std::cos(heading);
        SetBillboardShaderParams(keywords, builtins, false, m, Vector3f(0, 0, 0));
        float angle = builtins.vectors[kBuiltinVectorBillboardCameraParams].w;
        EXPECT_GE(angle, 0.0f) << heading;
        EXPECT_LT(angle, 6.2831855f) << heading;
        const Vector4f& normal = builtins.vectors[kBuiltinVectorBillboardNormal];
        EXPECT_NEAR(normal.x * normal.x + normal.z * normal.z, 1.0f, 1e-5f);
    }
    EXPECT_FALSE(keywords.IsEnabled(keyword));

    Vector4f saved = builtins.vectors[kBuiltinVectorBillboardTangent];
    builtins.dirty = false;
    {
        BillboardParamsScope untouched(keywords, builtins);
    }
    EXPECT_FALSE(builtins.dirty);
    {
        BillboardParamsScope scope(keywords, builtins);
        scope.Setup(true, down, Vector3f(5, 5, 5));
        EXPECT_TRUE(keywords.IsEnabled(keyword));
        builtins.dirty = false;
    }
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    EXPECT_EQ(builtins.vectors[kBuiltinVectorBillboardTangent], saved);
    EXPECT_TRUE(builtins.dirty);
}

TEST(DeviceMatrixHelpers, ADisplaysPixelProjectionCoversTheScreenOrItsDisplayRecord)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    InstallFixedScreen(640, 360);
    // Only display 1 has a record.
    SetDisplayRenderingSizeQuery([](int32_t display, int32_t* width, int32_t* height) {
        *width = 301;
        *height = 200;
        return display == 1;
    });
    const struct
    {
        int display;
        int width, height;
    } cases[] = {{0, 640, 360}, {1, 301, 200}};
    for (const auto& c : cases)
    {
        device.SetViewMatrix(Translation(0, 0, -5));
        SetupDisplayPixelProjection(c.display);
        const RectInt viewport = device.GetViewport();
        EXPECT_EQ(viewport.width, c.width) << c.display;
        EXPECT_EQ(viewport.height, c.height) << c.display;
        RecordingGfxDevice reference;
        LoadPixelMatrix(Rectf(0, 0, float(c.width), float(c.height)), reference, true);
        EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), reference.GetProjectionMatrix())) << c.display;
        EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), Matrix4x4f().SetIdentity())) << c.display;
    }
    // A display without a record leaves the device as it was.
    SetupDisplayPixelProjection(2);
    EXPECT_EQ(device.GetViewport().width, 301);
    SetDisplayRenderingSizeQuery(nullptr);
    RemoveFixedScreen();
    SetGfxDevice(nullptr);
}
