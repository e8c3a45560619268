// RederEngine.Camera, GeometryUtility and GUILayer calls through the runtime's table: the frame's
// receiver checks, clamped settings, the conversions' argument plumbing, the main and all-cameras
// queries (a short array is never overrun) and the plane calls' array checks.
#include "engine/core/geometry/Plane.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/tests/bindings/ViewBindingsTestSupport.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
ManagedClass* CoreClass(const char* name)
{
    return FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", name);
}
} // namespace

using CameraBindingsTest = ViewBindingsTest;

TEST_F(CameraBindingsTest, ADestroyedCameraThrowsAnEmptyNullReferenceFromEveryCall)
{
    Camera& camera = MakeCamera("Gone");
    System::Object* managed = Managed(&camera);
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(ManagedClassName(ManagedObjectClass(managed)), std::string("Camera"));
    DestroyObjectHighLevel(&camera.GetGameObject());
    m_GameObjects.clear();
    const std::string kThrown = "System.NullReferenceException: ";
    EXPECT_EQ(ThrownText([&] { Body<icall::Camera_get_depth>()(managed); }), kThrown);
    EXPECT_EQ(ThrownText([&] { Body<icall::Camera_set_fieldOfView>()(managed, 30.0f); }), kThrown);
    icall::Vector3ABI point{1, 2, 3}, result{};
    EXPECT_EQ(ThrownText([&] { Body<icall::Camera_WorldToScreenPoint_Injected>()(managed, &point, 2, &result); }), kThrown);
    EXPECT_EQ(ThrownText([&] { Body<icall::Camera_get_depth>()(nullptr); }), kThrown);
}

TEST_F(CameraBindingsTest, FieldOfViewIsClampedAndTargetDisplayIsAlwaysZero)
{
    Camera& camera = MakeCamera("Eye");
    System::Object* managed = Managed(&camera);
    const std::pair<float, float> cases[] = {{0.0f, 0.00001f}, {-5.0f, 0.00001f}, {200.0f, 179.0f}, {45.0f, 45.0f}};
    for (auto [set, stored] : cases)
    {
        Body<icall::Camera_set_fieldOfView>()(managed, set);
        EXPECT_FLOAT_EQ(Body<icall::Camera_get_fieldOfView>()(managed), stored) << set;
    }
    EXPECT_EQ(Body<icall::Camera_get_targetDisplay>()(managed), 0);
}

TEST_F(CameraBindingsTest, ScreenPointsConvertThroughThePixelRectangle)
{
    Camera& camera = MakeCamera("Eye");
    System::Object* managed = Managed(&camera);
    const icall::RectABI viewport{0.5f, 0.0f, 0.5f, 1.0f};
    Body<icall::Camera_set_rect_Injected>()(managed, &viewport);
    icall::RectABI pixels{};
    Body<icall::Camera_get_pixelRect_Injected>()(managed, &pixels);
    EXPECT_EQ(pixels.x, 500.0f);
    EXPECT_EQ(pixels.width, 500.0f);
    EXPECT_EQ(Body<icall::Camera_get_pixelWidth>()(managed), 500);

    const icall::Vector3ABI topRight{1000.0f, 500.0f, 7.0f};
    icall::Vector3ABI viewportPoint{};
    Body<icall::Camera_ScreenToViewportPoint_Injected>()(managed, &topRight, &viewportPoint);
    EXPECT_FLOAT_EQ(viewportPoint.x, 1.0f);
    EXPECT_FLOAT_EQ(viewportPoint.y, 1.0f);
    EXPECT_FLOAT_EQ(viewportPoint.z, 7.0f);

    // A world point comes back from its screen point (eye 2: neither eye).
    const icall::Vector3ABI world{0.5f, -0.25f, 10.0f};
    icall::Vector3ABI screen{}, back{};
    Body<icall::Camera_WorldToScreenPoint_Injected>()(managed, &world, 2, &screen);
    EXPECT_GT(screen.x, 500.0f);
    Body<icall::Camera_ScreenToWorldPoint_Injected>()(managed, &screen, 2, &back);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
}

TEST_F(CameraBindingsTest, RayCastsFindNothingWithout3DPhysics)
{
    Camera& camera = MakeCamera("Eye");
    const icall::RayABI ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(Body<icall::Camera_RaycastTry_Injected>()(Managed(&camera), &ray, 100.0f, -1), nullptr);
    EXPECT_EQ(Body<icall::Camera_RaycastTry_Injected>()(Managed(&camera), &ray, 0.0f, -1), nullptr);
}

TEST_F(CameraBindingsTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera)
{
    Camera& only = MakeCamera("Only");
    only.GetGameObject().SetTag(5);
    only.SetEnabled(false);
    EXPECT_EQ(Body<icall::Camera_get_main>()(), nullptr);
    only.SetEnabled(true);
    EXPECT_EQ(Body<icall::Camera_get_main>()(), Managed(&only));
    Camera& untagged = MakeCamera("Untagged");
    EXPECT_EQ(Body<icall::Camera_get_main>()(), Managed(&only));
    EXPECT_NE(Managed(&untagged), Managed(&only));
}

// Element 3 held a camera since destroyed; elements 2 and 4 hold cameras the manager does not list.
TEST_F(CameraBindingsTest, AllCamerasFillFromTheStartAndNeverOverrunTheArray)
{
    Camera& first = MakeCamera("First", -1.0f);
    Camera& second = MakeCamera("Second", 0.0f);
    Camera& a = MakeCamera("A");
    Camera& c = MakeCamera("C");
    Camera& gone = MakeCamera("Gone");
    System::Object* managedA = Managed(&a);
    System::Object* managedC = Managed(&c);
    System::Object* managedGone = Managed(&gone);
    for (Camera* unlisted : {&a, &c, &gone})
        unlisted->SetEnabled(false);
    DestroyObjectHighLevel(&gone.GetGameObject());
    m_GameObjects.pop_back();
    EXPECT_EQ(Body<icall::Camera_GetAllCamerasCount>()(), 2);

    System::ArrayBase* cam = NewManagedArray(CoreClass("Camera"), 5);
    System::Object* before[] = {managedC, managedA, managedA, managedGone, managedC};
    for (int32_t i = 0; i < 5; ++i)
        ManagedArraySetElement(cam, i, before[i]);
    EXPECT_EQ(Body<icall::Camera_GetAllCamerasImpl>()(cam), 2);
    System::Object* expected[] = {Managed(&first), Managed(&second), managedA, nullptr, managedC};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ManagedArrayGetElement(cam, i), expected[i]) << i;

    System::ArrayBase* shortArray = NewManagedArray(CoreClass("Camera"), 1);
    EXPECT_EQ(Body<icall::Camera_GetAllCamerasImpl>()(shortArray), 1);
    EXPECT_EQ(ManagedArrayGetElement(shortArray, 0), Managed(&first));

    const std::string thrown = ThrownText([] { Body<icall::Camera_GetAllCamerasImpl>()(nullptr); });
    EXPECT_EQ(thrown.rfind("System.ArgumentNullException: ", 0), 0u) << thrown;
    EXPECT_NE(thrown.find("cam"), std::string::npos) << thrown;
}

TEST_F(CameraBindingsTest, PlanesAreExtractedInPlaceOnlyIntoSixAndTestedInPlace)
{
    // An orthographic box from -1 to 1 on every axis.
    const icall::Matrix4x4ABI identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (uint32_t length : {0u, 5u})
    {
        System::ArrayBase* planes = NewManagedArray(CoreClass("Plane"), length);
        const std::string thrown = ThrownText([&] { Body<icall::GeometryUtility_Internal_ExtractPlanes_Injected>()(planes, &identity); });
        EXPECT_EQ(thrown.rfind("System.ArgumentException: ", 0), 0u) << length << " " << thrown;
    }
    EXPECT_NE(ThrownText([&] { Body<icall::GeometryUtility_Internal_ExtractPlanes_Injected>()(nullptr, &identity); }), "");

    System::ArrayBase* planes = NewManagedArray(CoreClass("Plane"), 6);
    Body<icall::GeometryUtility_Internal_ExtractPlanes_Injected>()(planes, &identity);
    const Plane* written = static_cast<const Plane*>(ManagedArrayElementAddress(planes, 0, int32_t(sizeof(Plane))));
    EXPECT_FLOAT_EQ(written[0].normal.x, 1.0f); // left
    EXPECT_FLOAT_EQ(written[0].distance, 1.0f);

    const icall::BoundsABI inside{{0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}};
    const icall::BoundsABI outside{{3, 0, 0}, {0.5f, 0.5f, 0.5f}};
    EXPECT_TRUE(Body<icall::GeometryUtility_TestPlanesAABB_Injected>()(planes, &inside));
    EXPECT_FALSE(Body<icall::GeometryUtility_TestPlanesAABB_Injected>()(planes, &outside));
    EXPECT_TRUE(Body<icall::GeometryUtility_TestPlanesAABB_Injected>()(nullptr, &outside));

    // Every plane of a long array counts, the last of 33 too.
    System::ArrayBase* many = NewManagedArray(CoreClass("Plane"), 33);
    Plane* each = static_cast<Plane*>(ManagedArrayElementAddress(many, 0, int32_t(sizeof(Plane))));
    for (int i = 0; i < 32; ++i)
        each[i] = written[0];
    each[32] = written[1];
    const icall::BoundsABI left{{-0.8f, 0, 0}, {0.1f, 0.1f, 0.1f}};
    EXPECT_TRUE(Body<icall::GeometryUtility_TestPlanesAABB_Injected>()(many, &left));
    each[32].distance = -2.0f; // x <= -2 for the right plane's normal
    EXPECT_FALSE(Body<icall::GeometryUtility_TestPlanesAABB_Injected>()(many, &left));
}

TEST_F(CameraBindingsTest, AGUILayerWithNothingUnderThePointHitsNull)
{
    GameObject* gameObject = CreateGameObject("Layer", {"Transform", "GUILayer"});
    m_GameObjects.push_back(gameObject);
    const icall::Vector2ABI point{10, 10};
    EXPECT_EQ(Body<icall::GUILayer_HitTest_Injected>()(Managed(gameObject->QueryComponent<GUILayer>()), &point), nullptr);
    EXPECT_EQ(ThrownText([&] { Body<icall::GUILayer_HitTest_Injected>()(nullptr, &point); }), "System.NullReferenceException: ");
}
