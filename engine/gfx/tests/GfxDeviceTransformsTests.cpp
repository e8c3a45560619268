#include <gtest/gtest.h>
#include <cstring>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
class GfxDeviceTransformsTest : public testing::Test
{
protected:
    void TearDown() override { ResetGraphicsCaps(); }

    // A projection whose depth rows are (0, 0, -1, -0.2) and (0, 0, -1, 0).
    static Matrix4x4f DepthRowsProjection()
    {
        Matrix4x4f m;
        m.Get(1, 1) = 2.0f;
        m.Get(2, 2) = -1.0f;
        m.Get(2, 3) = -0.2f;
        m.Get(3, 2) = -1.0f;
        m.Get(3, 3) = 0.0f;
        return m;
    }

    static void ExpectRow(const Matrix4x4f& m, int row, float a, float b, float c, float d)
    {
        EXPECT_FLOAT_EQ(a, m.Get(row, 0));
        EXPECT_FLOAT_EQ(b, m.Get(row, 1));
        EXPECT_FLOAT_EQ(c, m.Get(row, 2));
        EXPECT_FLOAT_EQ(d, m.Get(row, 3));
    }

    static bool BitwiseEqual(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

    RecordingGfxDevice device;
};

TEST_F(GfxDeviceTransformsTest, DepthIsRemappedToZeroOneOrReversed)
{
    Matrix4x4f m = DepthRowsProjection();
    GetGraphicsCaps().usesReverseZ = false;
    device.CalculateDeviceProjection(m, false, false);
    ExpectRow(m, 2, 0.0f, 0.0f, -1.0f, -0.1f);

    m = DepthRowsProjection();
    GetGraphicsCaps().usesReverseZ = true;
    device.CalculateDeviceProjection(m, false, false);
    ExpectRow(m, 2, 0.0f, 0.0f, 0.0f, 0.1f);
}

TEST_F(GfxDeviceTransformsTest, OpenGLStyleWithoutReverseZStaysUnchangedWhateverTheFlip)
{
    GetGraphicsCaps().usesReverseZ = false;
    for (bool invertY : {false, true})
    {
        Matrix4x4f m = DepthRowsProjection();
        device.CalculateDeviceProjection(m, true, invertY);
        EXPECT_TRUE(BitwiseEqual(m, DepthRowsProjection()));
    }
}

TEST_F(GfxDeviceTransformsTest, InvertingTheProjectionFlipsOnceAndRestoresExactly)
{
    device.SetProjectionMatrix(DepthRowsProjection());
    const Matrix4x4f first = device.GetDeviceProjectionMatrix();
    device.SetInvertProjection(true);
    device.SetInvertProjection(true);
    EXPECT_FLOAT_EQ(-first.Get(1, 1), device.GetDeviceProjectionMatrix().Get(1, 1));
    EXPECT_FLOAT_EQ(-1.0f, device.GetBuiltinParams().vectors[kShaderVecProjectionParams].x);
    device.SetInvertProjection(false);
    EXPECT_TRUE(BitwiseEqual(first, device.GetDeviceProjectionMatrix()));
    EXPECT_FLOAT_EQ(1.0f, device.GetBuiltinParams().vectors[kShaderVecProjectionParams].x);
}

TEST_F(GfxDeviceTransformsTest, AProjectionSetWhileInvertedKeepsTheCallersMatrix)
{
    device.SetInvertProjection(true);
    device.SetProjectionMatrix(DepthRowsProjection());
    EXPECT_FLOAT_EQ(-2.0f, device.GetDeviceProjectionMatrix().Get(1, 1));
    EXPECT_TRUE(BitwiseEqual(DepthRowsProjection(), device.GetProjectionMatrix()));
    EXPECT_EQ(2, device.GetMatrixChangeFlags() & 2);
}

TEST_F(GfxDeviceTransformsTest, SettingTheViewResetsTheWorldAndRecomputesDerivedMatrices)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    EXPECT_TRUE(BitwiseEqual(Matrix4x4f::identity, device.GetWorldMatrix()));
    EXPECT_FLOAT_EQ(5.0f, device.GetBuiltinParams().matrices[kShaderMatInvView].Get(2, 3));
    EXPECT_EQ(1, device.GetMatrixChangeFlags() & 1);

    device.SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(-2.0f, device.GetWorldViewMatrix().Get(2, 3));
}

TEST_F(GfxDeviceTransformsTest, AMirroredWorldTransformFlipsTheFrontFace)
{
    device.ClearTrace();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 4);
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const std::vector<std::string> flips = device.TraceOf({"SetOddNegativeScale"});
    ASSERT_EQ(2u, flips.size());
    EXPECT_EQ("SetOddNegativeScale(true)", flips[0]);
    EXPECT_EQ("SetOddNegativeScale(false)", flips[1]);
}

TEST_F(GfxDeviceTransformsTest, InvalidatingStateForgetsTheBackfaceFlipAndForcedCulling)
{
    EXPECT_EQ(3, device.GetStereoEyeMask());
    EXPECT_EQ(-1, device.GetActiveCubemapFace());
    EXPECT_EQ(-1, device.GetCurrentSubPass());
    device.SetUserBackfaceMode(true);
    device.SetForcedCullMode(2);
    device.InvalidateState();
    EXPECT_FALSE(device.GetUserBackfaceMode());
    EXPECT_EQ(-1, device.GetForcedCullMode());
    EXPECT_TRUE(device.IsStateDirty());
}

TEST_F(GfxDeviceTransformsTest, StateCopiesBetweenDevicesAndASaveRestoreChangesNothing)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 1.0f, 0.0f));
    device.SetViewMatrix(view);
    device.SetStereoEyeMask(1);
    device.SetForcedCullMode(2);
    GfxDeviceState state;
    device.SaveDeviceState(state);
    device.RestoreDeviceState(state);
    EXPECT_TRUE(BitwiseEqual(view, device.GetViewMatrix()));

    RecordingGfxDevice other;
    other.CopyStateFrom(device);
    EXPECT_TRUE(BitwiseEqual(view, other.GetViewMatrix()));
    EXPECT_EQ(1, other.GetStereoEyeMask());
    EXPECT_EQ(2, other.GetForcedCullMode());
}
} // namespace

// While stereo follows the matrices both eyes take the camera's view and projection.
TEST(GfxDeviceStereoTest, ActiveStereoMatricesTakeTheViewAndProjectionForBothEyes)
{
    RecordingGfxDevice device;
    Matrix4x4f view, projection;
    view.Get(0, 3) = 4.0f;
    projection.Get(1, 1) = 3.0f;
    device.SetViewMatrix(view);
    EXPECT_TRUE(device.TraceOf({"SetStereoMatrix"}).empty());
    device.SetStereoFollowsMatrices(true);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    EXPECT_EQ(4u, device.TraceOf({"SetStereoMatrix"}).size());
    for (int eye : {0, 1})
    {
        Matrix4x4f got;
        device.GetStereoMatrix(eye, 1, &got);
        EXPECT_EQ(4.0f, got.Get(0, 3)) << eye;
        device.GetStereoMatrix(eye, 0, &got);
        const Matrix4x4f kept = device.GetSinglePassStereoState().GetStereoMatrix(eye, 0);
        EXPECT_EQ(0, std::memcmp(&kept, &got, sizeof(got))) << eye;
        EXPECT_NE(0.0f, got.Get(1, 1)) << eye;
    }
}
