// The pixel camera on the engine's main camera (60 degrees at (0, 0, -10)).
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/world/tiles/PixelCamera.h"

namespace CameraTests
{
namespace
{
int32_t s_ScreenHeight = 768;

class PixelCameraTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        static const bool entered = [] {
            EnterInternalCallOf<icall::Screen_get_height>(+[]() { return s_ScreenHeight; });
            return true;
        }();
        (void)entered;
        CameraWorldTest::SetUp();
        m_Pixel = PixelCamera::get_Instance();
    }
    void MakeOrthographic(float size, float aspect)
    {
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(size);
        m_Camera->SetAspect(aspect);
    }
    Ref<PixelCamera> m_Pixel;
};

TEST_F(PixelCameraTest, TheInstanceSitsOnTheMainCameraOnce)
{
    EXPECT_EQ(m_Pixel->get_gameObject().Get(), MainCamera()->get_gameObject().Get());
    EXPECT_EQ(m_Pixel->get_cameraTransform().Get(), MainCamera()->get_transform().Get());
    EXPECT_EQ(PixelCamera::get_Instance().Get(), m_Pixel.Get());
}

TEST_F(PixelCameraTest, AnOrthographicCameraSeesTheSameRectangleAtAnyDepth)
{
    MakeOrthographic(5.0f, 1.5f);
    m_Pixel->SetPosition(2.0f, 1.0f, -10.0f);
    for (float z : {-10.0f, 0.0f, 250.0f})
    {
        const RederEngine::Rect seen = m_Pixel->VisibleRect(z);
        EXPECT_FLOAT_EQ(seen.m_Width, 15.0f) << z;
        EXPECT_FLOAT_EQ(seen.m_Height, 10.0f) << z;
        EXPECT_FLOAT_EQ(seen.m_XMin, 2.0f - 7.5f) << z;
        EXPECT_FLOAT_EQ(seen.m_YMin, 1.0f - 5.0f) << z;
    }
}

TEST_F(PixelCameraTest, SwitchingToPerspectiveRecomputesTheSlopes)
{
    MakeOrthographic(5.0f, 1.5f);
    m_Pixel->VisibleRect(0.0f);
    m_Camera->SetOrthographic(false);
    const RederEngine::Rect atCamera = m_Pixel->VisibleRect(-10.0f);
    EXPECT_NEAR(atCamera.m_Width, 0.0f, 1e-4f);
    EXPECT_NEAR(atCamera.m_Height, 0.0f, 1e-4f);
    const RederEngine::Rect atZero = m_Pixel->VisibleRect(0.0f);
    EXPECT_NEAR(atZero.m_Height, 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(atZero.m_Width, atZero.m_Height * 1.5f, 1e-3f);

    m_Camera->SetOrthographic(true);
    EXPECT_NEAR(m_Pixel->VisibleRect(0.0f).m_Height, 10.0f, 1e-4f) << "and back";
}

TEST_F(PixelCameraTest, PlacingForPixelsShowsOneUnitPerScreenPixel)
{
    s_ScreenHeight = 768;
    MakeOrthographic(5.0f, 1.5f);
    m_Pixel->PlaceForPixels(3.0f, 4.0f, -20.0f);
    EXPECT_FLOAT_EQ(MainCamera()->get_orthographicSize(), 384.0f);
    EXPECT_FLOAT_EQ(MainCamera()->get_transform()->get_localPosition().z, -20.0f);

    m_Camera->SetOrthographic(false);
    m_Pixel->PlaceForPixels(3.0f, 4.0f, -20.0f);
    const RederEngine::Vector3 at = MainCamera()->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_NEAR(at.z, -384.0f / std::tan(30.0f * 3.14159265f / 180.0f), 0.05f) << "the z argument is not used";
    EXPECT_NEAR(m_Pixel->VisibleRect(0.0f).m_Height, 768.0f, 0.05f);
}
} // namespace
} // namespace CameraTests
