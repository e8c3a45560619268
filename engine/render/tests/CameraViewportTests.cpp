#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/render/tests/RenderTestSupport.h"

namespace
{
struct CameraViewportCase
{
    Rectf viewport;
    Rectf pixelRect;
    bool valid;
};

const CameraViewportCase kCameraViewportCases[] = {
    {{0.5f, 0.0f, 1.0f, 1.0f}, {500, 0, 500, 500}, true},
    {{-0.5f, -0.5f, 1.0f, 1.0f}, {0, 0, 500, 250}, true},
    {{1.0f, 0.0f, 1.0f, 1.0f}, {1000, 0, 0, 500}, false},
    {{0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 0, 500}, false},
};
// A 3D physics module whose only scene is 7, and a ray query that records its arguments and hits
// the given game object.
class SceneSevenPhysics final : public IPhysics
{
public:
    void OverlapBoxIntoCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, IOverlapCollector&) override {}
    bool GetColliderShapeDescription(Collider&, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Reder::Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, -9.81f, 0); }
    bool IsRigidbodyKinematic(Reder::Component&) override { return false; }
    System::Object* CreateManagedCollision(const CollisionRecord&) override { return nullptr; }
    void AutoSyncTransforms() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    int32_t CreatePhysicsScene() override { return 7; }
    void ReleasePhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t handle) override { return handle == 7; }
    int32_t GetDefaultPhysicsScene() override { return 7; }
    int32_t GetPhysicsSceneHandle(GameObject&) override { return 7; }
};

class RecordingRaycast final : public IRaycast
{
public:
    void CollideParticles(int32_t, const float*, std::vector<ParticleLaneGroup>&, int32_t, const ParticleCollisionParameters&,
                          std::vector<ParticleCollisionRecord>&, std::vector<ParticleForceRecord>&) override {}
    void ApplyParticleForces(const std::vector<ParticleForceRecord>&) override {}
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>&, Collider* const*, size_t) override {}
    bool Raycast(int32_t scene, const Vector3f&, const Vector3f& unitDirection, int32_t layerMask, int32_t interaction, RaycastHit&,
                 float distance) override
    {
        ++casts;
        lastScene = scene;
        lastDirection = unitDirection;
        lastMask = layerMask;
        lastInteraction = interaction;
        lastDistance = distance;
        return target != nullptr;
    }
    void RaycastAll(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, std::vector<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return target; }

    GameObject* target = nullptr;
    int casts = 0;
    int32_t lastScene = -1;
    Vector3f lastDirection;
    int32_t lastMask = 0;
    int32_t lastInteraction = -1;
    float lastDistance = 0;
};
} // namespace

TEST_F(CameraTest, ViewportBecomesAPixelRectangleClippedToTheScreen)
{
    Camera& camera = MakeCamera();
    for (const CameraViewportCase& c : kCameraViewportCases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        EXPECT_TRUE(camera.GetScreenPixelRect(true) == c.pixelRect) << c.viewport.x << " " << c.viewport.width;
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.viewport.x << " " << c.viewport.width;
    }
}

TEST_F(CameraTest, AViewportOfNoNumbersGivesAnEmptyRectangle)
{
    Camera& camera = MakeCamera();
    const float nan = std::nanf("");
    camera.SetNormalizedViewportRect(Rectf(nan, 0.0f, 1.0f, 1.0f));
    RectInt rect = camera.GetPixelRectInt(true);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 0);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0e30f, 1.0f));
    EXPECT_EQ(camera.GetPixelRectInt(true).width, 1000);
}

TEST_F(CameraTest, NearZeroIsValidOnlyForOrthographicCameras)
{
    Camera& camera = MakeCamera();
    camera.SetNear(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsValidToRender());
    camera.SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
}

TEST_F(CameraTest, AspectFollowsThePixelRectangle)
{
    Camera& camera = MakeCamera();
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    FixedScreen::s_Height = 0;
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
}

TEST_F(CameraTest, PixelWidthIgnoresDynamicResolutionWhereRenderingDoesNot)
{
    Camera& camera = MakeCamera();
    RenderSurfaceBase color = {};
    color.width = 800;
    color.height = 400;
    color.flags = kSurfaceCreateDynamicScale;
    RenderSurfaceBase* colors[1] = {&color};
    RecordingGfxDevice device;
    GetDynamicResolutionManager().SetScale(device, 0.5f, 0.5f);
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 1, colors, nullptr, nullptr));
    EXPECT_EQ(camera.GetPixelWidth(), 800);
    EXPECT_EQ(camera.GetPixelRectInt(true).width, 400);
    EXPECT_TRUE(camera.UsesDynamicResolution());
    GetDynamicResolutionManager().SetScale(device, 1.0f, 1.0f);
}

TEST_F(CameraTest, WorldPointsRoundTripThroughTheScreen)
{
    Camera& camera = MakeCamera();
    camera.ResetAspect();
    TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    Vector3f world(1.0f, -2.0f, 5.0f);
    bool success = false;
    Vector3f screen = camera.WorldToScreenPoint(world, &success);
    EXPECT_TRUE(success);
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);
    Vector3f back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);

    // A point on the camera's own plane has no screen position.
    Vector3f onPlane = camera.WorldToScreenPoint(Vector3f(3.0f, 0.0f, -10.0f), &success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(onPlane == Vector3f(0.0f, 0.0f, 0.0f));

    Vector3f viewport = camera.WorldToViewportPoint(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlane)
{
    Camera& camera = MakeCamera();
    camera.ResetAspect();
    CameraRay centre = camera.ScreenPointToRay(Vector2f(500.0f, 250.0f));
    EXPECT_NEAR(centre.origin.z, 0.3f, 1e-4f);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    CameraRay corner = camera.ScreenPointToRay(Vector2f(0.0f, 0.0f));
    EXPECT_LT(corner.direction.x, 0.0f);

    // Orthographic rays are parallel.
    camera.SetOrthographic(true);
    CameraRay left = camera.ScreenPointToRay(Vector2f(10.0f, 20.0f));
    CameraRay right = camera.ScreenPointToRay(Vector2f(900.0f, 400.0f));
    EXPECT_NEAR(Dot(left.direction, right.direction), 1.0f, 1e-6f);
    EXPECT_GT(right.origin.x, left.origin.x);
}

// Rays through the centre and the corners of a 1000 x 500 screen, from a camera at (2, 1, -10),
// must cross the plane z = 0 where the view's edges are: half height 10 tan 30 and 5 for the two.
TEST_F(CameraTest, ScreenRaysCrossAPlaneWhereTheScreenPointsShowIt)
{
    struct Case
    {
        bool orthographic;
        float halfHeight;
    };
    const Case cases[] = {{false, 10.0f * std::tan(30.0f * 3.14159265f / 180.0f)}, {true, 5.0f}};
    const Vector2f screen[] = {{500, 250}, {0, 0}, {1000, 0}, {0, 500}, {1000, 500}};
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera();
        camera.ResetAspect();
        camera.SetOrthographic(c.orthographic);
        camera.SetOrthographicSize(5.0f);
        TransformOf(camera).SetPosition(Vector3f(2.0f, 1.0f, -10.0f));
        for (const Vector2f& p : screen)
        {
            SCOPED_TRACE(testing::Message() << (c.orthographic ? "orthographic " : "perspective ") << p.x << ", " << p.y);
            const CameraRay ray = camera.ScreenPointToRay(p);
            ASSERT_GT(ray.direction.z, 0.0f);
            const Vector3f hit = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
            EXPECT_NEAR(hit.x, 2.0f + (p.x / 500.0f - 1.0f) * 2.0f * c.halfHeight, 1e-3f);
            EXPECT_NEAR(hit.y, 1.0f + (p.y / 250.0f - 1.0f) * c.halfHeight, 1e-3f);
            EXPECT_NEAR(ray.origin.z, -10.0f + 0.3f, 1e-3f);

            const Vector3f world = camera.ScreenToWorldPoint(Vector3f(p.x, p.y, 10.0f));
            EXPECT_NEAR(world.x, hit.x, 1e-3f);
            EXPECT_NEAR(world.y, hit.y, 1e-3f);
            EXPECT_NEAR(world.z, 0.0f, 1e-3f);
        }
    }
}

TEST_F(CameraTest, FailedUnprojectionsLogOnlyForARealRectangle)
{
    Camera& camera = MakeCamera();
    camera.SetProjectionMatrix(Matrix4x4f().SetZero());
    {
        LogCapture log;
        EXPECT_TRUE(camera.ScreenToWorldPoint(Vector3f(10.0f, 20.0f, 5.0f)) == Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(log.HasMessage("Screen position out of view frustum (screen pos 10.000000, 20.000000, 5.000000) (Camera rect 0 0 1000 500)"));
    }
    {
        LogCapture log;
        CameraRay ray = camera.ScreenPointToRay(Vector2f(10.0f, 20.0f));
        EXPECT_TRUE(log.HasMessage("Screen position out of view frustum (screen pos 10.000000, 20.000000) (Camera rect 0 0 1000 500)"));
        EXPECT_TRUE(ray.direction == Vector3f(0.0f, 0.0f, 1.0f));
    }
    FixedScreen::s_Width = 0;
    FixedScreen::s_Height = 0;
    LogCapture log;
    TransformOf(camera).SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    CameraRay fallback = camera.ScreenPointToRay(Vector2f(10.0f, 20.0f));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(fallback.origin == Vector3f(4.0f, 5.0f, 6.0f));
}

TEST_F(CameraTest, EventRayCastsNeverHitLayerTwo)
{
    Camera& camera = MakeCamera();
    camera.SetCullingMask(0xFF);
    camera.SetEventMask(0x0F);
    EXPECT_EQ(camera.GetEventRaycastMask(), 0x0Bu);
    // Without a physics module nothing is hit.
    EXPECT_EQ(camera.RaycastTry(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 100.0f), nullptr);
    EXPECT_EQ(camera.RaycastTry2D(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 100.0f), nullptr);
}

TEST_F(CameraTest, TheCamerasRayCastAsksItsSceneWithTheEventMaskAndIgnoresTriggers)
{
    Camera& camera = MakeCamera();
    camera.SetCullingMask(0xFF);
    camera.SetEventMask(0x0F);
    SceneSevenPhysics physics;
    RecordingRaycast raycast;
    raycast.target = &camera.GetGameObject();
    SetPhysicsModuleInterface(&physics);
    SetRaycastInterface(&raycast);
    EXPECT_EQ(camera.RaycastTry(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 4)}, 100.0f), &camera.GetGameObject());
    EXPECT_EQ(raycast.lastScene, 7);
    EXPECT_TRUE(raycast.lastDirection == Vector3f(0, 0, 1)) << "the direction is normalised";
    EXPECT_EQ(raycast.lastMask, 0x0B);
    EXPECT_EQ(raycast.lastInteraction, int32_t(kQueryTriggerIgnore));
    EXPECT_FLOAT_EQ(raycast.lastDistance, 100.0f);
    EXPECT_EQ(camera.RaycastTry(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 0.0f), nullptr) << "distance 0 casts nothing";
    EXPECT_EQ(camera.RaycastTry(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, 100.0f), nullptr) << "no direction casts nothing";
    EXPECT_EQ(raycast.casts, 1);
    raycast.target = nullptr;
    EXPECT_EQ(camera.RaycastTry(CameraRay{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 100.0f), nullptr);
    SetRaycastInterface(nullptr);
    SetPhysicsModuleInterface(nullptr);
}

TEST_F(CameraTest, FrustumCornersOfTheWholeViewport)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(2.0f);
    Vector3f corners[4];
    camera.CalculateFrustumCorners(Rectf(0, 0, 1, 1), 10.0f, kCameraEyeNone, corners);
    float halfHeight = 10.0f * std::tan(30.0f * 0.017453292f);
    EXPECT_NEAR(corners[0].x, -2.0f * halfHeight, 1e-3f);
    EXPECT_NEAR(corners[0].y, -halfHeight, 1e-3f);
    EXPECT_NEAR(corners[2].y, halfHeight, 1e-3f);
    EXPECT_NEAR(corners[1].z, 10.0f, 1e-4f);
}
