#include "engine/render/tests/RenderTestSupport.h"

TEST_F(CameraTest, PerspectiveAndOrthographicMatricesFollowTheSettings)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(1.5f);
    const Matrix4x4f& perspective = camera.GetProjectionMatrix();
    EXPECT_NEAR(perspective.Get(0, 0), 1.1547005f, 1e-6f);
    EXPECT_NEAR(perspective.Get(1, 1), 1.7320508f, 1e-6f);
    EXPECT_NEAR(perspective.Get(2, 2), -1.0006002f, 1e-6f);
    EXPECT_NEAR(perspective.Get(2, 3), -0.6001801f, 1e-6f);
    EXPECT_EQ(perspective.Get(3, 2), -1.0f);
    EXPECT_EQ(perspective.Get(3, 3), 0.0f);

    camera.SetOrthographic(true);
    camera.SetAspect(2.0f);
    const Matrix4x4f& orthographic = camera.GetProjectionMatrix();
    EXPECT_FLOAT_EQ(orthographic.Get(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(orthographic.Get(1, 1), 0.2f);
    EXPECT_EQ(orthographic.Get(3, 3), 1.0f);
}

TEST_F(CameraTest, PhysicalGateFitsChooseTheAxisThatFits)
{
    Camera& physical = MakeCamera();
    physical.SetUsePhysicalProperties(true);
    physical.SetGateFit(kGateFitHorizontal);
    physical.SetAspect(1.5f);
    Camera& none = MakeCamera("None");
    none.SetUsePhysicalProperties(true);
    none.SetGateFit(kGateFitNone);
    none.SetAspect(1.5f);
    // A screen as wide as the sensor: every fit is the plain one.
    EXPECT_TRUE(CompareApproximately(physical.GetProjectionMatrix(), none.GetProjectionMatrix(), 1e-7f));

    // Aspect 2 is wider than the sensor: fill acts horizontally and stretches the y shift by 4/3.
    Camera& fill = MakeCamera("Fill");
    fill.SetUsePhysicalProperties(true);
    fill.SetGateFit(kGateFitFill);
    fill.SetLensShift(Vector2f(0.0f, 0.3f));
    fill.SetAspect(2.0f);
    const Matrix4x4f& m = fill.GetProjectionMatrix();
    float fieldOfView = std::atan(36.0f / 2.0f * 0.5f / 50.0f) * 114.59156f;
    float cotangent = 1.0f / std::tan(fieldOfView * 0.5f * 0.017453292f);
    EXPECT_NEAR(m.Get(1, 1), cotangent, 1e-4f);
    EXPECT_NEAR(m.Get(1, 2), 2.0f * 0.3f * (24.0f * 2.0f / 36.0f), 1e-6f);

    // Overscan on the same screen fits vertically and divides the x shift instead.
    Camera& overscan = MakeCamera("Overscan");
    overscan.SetUsePhysicalProperties(true);
    overscan.SetGateFit(kGateFitOverscan);
    overscan.SetLensShift(Vector2f(0.4f, 0.0f));
    overscan.SetAspect(2.0f);
    EXPECT_NEAR(overscan.GetProjectionMatrix().Get(0, 2), 2.0f * 0.4f / (4.0f / 3.0f), 1e-6f);
}

TEST_F(CameraTest, FocalLengthIsClampedSoTheFieldOfViewStaysBelow179)
{
    Camera& camera = MakeCamera();
    camera.SetUsePhysicalProperties(true);
    camera.SetFocalLength(0.0f);
    EXPECT_FLOAT_EQ(camera.GetFocalLength(), 12.0f / 114.58831f);
    EXPECT_NEAR(camera.GetVRFieldOfView(), 179.0f, 1e-3f);

    // Setting a field of view in physical mode moves the focal length.
    camera.SetFieldOfView(60.0f);
    EXPECT_NEAR(camera.GetFocalLength(), 12.0f / std::tan(30.0f * 0.017453292f), 1e-3f);
}

TEST_F(CameraTest, ExplicitMatricesGiveTheirOwnNearAndFar)
{
    Camera& camera = MakeCamera();
    Matrix4x4f plain;
    plain.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    camera.SetNear(5.0f);
    camera.SetProjectionMatrix(plain);
    EXPECT_NEAR(camera.GetProjectionNear(), 0.3f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 1000.0f, 1.0f);
    // A plain matrix also becomes the non-jittered one.
    EXPECT_TRUE(camera.GetNonJitteredProjectionMatrix() == plain);

    Matrix4x4f shifted = plain;
    shifted.Get(0, 2) = 0.2f;
    camera.SetProjectionMatrix(shifted);
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 5.0f);
    EXPECT_TRUE(camera.GetNonJitteredProjectionMatrix() == shifted);

    // An oblique one keeps the previous non-jittered projection.
    Matrix4x4f oblique = plain;
    oblique.Get(2, 0) = 0.1f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_TRUE(camera.IsProjectionOblique());
    EXPECT_TRUE(camera.GetNonJitteredProjectionMatrix() == shifted);

    camera.ResetProjectionMatrix();
    EXPECT_FALSE(camera.IsProjectionOblique());
}

TEST_F(CameraTest, WorldToCameraLooksDownTheTransformsForwardAxis)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Vector3f ahead = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ahead.z, -10.0f, 1e-5f);
    // The culling matrix follows world-to-clip until a script sets its own.
    EXPECT_TRUE(camera.GetCullingMatrix() == camera.GetWorldToClipMatrix());
    Matrix4x4f custom;
    camera.SetCullingMatrix(custom);
    EXPECT_TRUE(camera.GetCullingMatrix() == custom);

    CameraMatricesSnapshot snapshot;
    camera.SaveMatrices(snapshot);
    camera.SetWorldToCameraMatrix(Matrix4x4f());
    camera.RestoreMatrices(snapshot);
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 13.0f)).z, -10.0f, 1e-5f);
}

TEST_F(CameraTest, FrustumSizeAtADistance)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(2.0f);
    Vector2f size = camera.GetFrustumSize(10.0f);
    EXPECT_NEAR(size.y, 20.0f * std::tan(30.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(size.x, 2.0f * size.y, 1e-4f);
    // An explicit matrix without off-diagonal terms gives the same.
    Matrix4x4f matrix = camera.GetProjectionMatrix();
    camera.SetProjectionMatrix(matrix);
    Vector2f explicitSize = camera.GetFrustumSize(10.0f);
    EXPECT_NEAR(explicitSize.x, size.x, 1e-3f);
    EXPECT_NEAR(explicitSize.y, size.y, 1e-3f);
}
