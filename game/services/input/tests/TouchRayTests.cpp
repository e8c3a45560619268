// Touch rays on the engine's own main camera (60° at (0, 0, -10), the screen 1920 x 1080): the
// rays through the centre and the corners must cross the plane z = 0 where the screen shows it,
// for a perspective and an orthographic camera.
#include <cmath>
#include "engine/render/camera/Camera.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/services/input/TouchInputManager.h"

namespace CameraTests
{
using RederEngine::Vector3;

using TouchRayTest = CameraWorldTest;

TEST_F(TouchRayTest, RaysThroughTheCentreAndCornersHitThePlaneWhereTheScreenShowsIt)
{
    struct Case
    {
        bool orthographic;
        float halfHeight;
    };
    const Case cases[] = {{false, 10.0f * std::tan(30.0f * 3.14159265f / 180.0f)}, {true, 4.0f}};
    const float screen[][2] = {{960, 540}, {0, 0}, {1920, 0}, {0, 1080}, {1920, 1080}};
    m_Camera->SetAspect(1920.0f / 1080.0f);
    m_Camera->SetOrthographicSize(4.0f);
    MainCamera()->get_transform()->set_position({3.0f, 2.0f, -10.0f});
    Ref<TouchInputManager> manager = TouchInputManager::get_Instance();
    for (const Case& c : cases)
    {
        m_Camera->SetOrthographic(c.orthographic);
        for (const auto& p : screen)
        {
            SCOPED_TRACE(testing::Message() << (c.orthographic ? "orthographic " : "perspective ") << p[0] << ", " << p[1]);
            const RederEngine::Ray ray = manager->ScreenToRay({p[0], p[1], 0.0f});
            ASSERT_GT(ray.m_Direction.z, 0.0f);
            const Vector3 hit{ray.m_Origin.x - ray.m_Direction.x * ray.m_Origin.z / ray.m_Direction.z,
                              ray.m_Origin.y - ray.m_Direction.y * ray.m_Origin.z / ray.m_Direction.z, 0.0f};
            ExpectNear({3.0f + (p[0] / 960.0f - 1.0f) * c.halfHeight * 1920.0f / 1080.0f, 2.0f + (p[1] / 540.0f - 1.0f) * c.halfHeight, 0.0f},
                       hit, 2e-3f);
            // A perspective touch ray starts at the camera itself.
            if (!c.orthographic)
                ExpectNear({3.0f, 2.0f, -10.0f}, ray.m_Origin);
        }
    }
}
} // namespace CameraTests
