// Cameras, displays, culling groups, immediate drawing, gizmos and frustum planes: what the managed
// side adds before its internal calls, with the engine's side as recorders.
#include <gtest/gtest.h>
#include <bit>
#include <string>
#include <vector>
#include "api/core/Camera.h"
#include "api/core/CullingGroup.h"
#include "api/core/Display.h"
#include "api/core/GeometryUtility.h"
#include "api/core/Gizmos.h"
#include "api/core/Graphics.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/GraphicsABI.h"
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;
using ApiTests::AnsweredInternalCall;
using ApiTests::RaisesExactly;

namespace
{
// What the engine side received, in call order.
struct Recorded
{
    std::vector<std::string> calls;
    int32_t cameraCount = 0;
    int32_t eye = -1;
    icall::Vector2ABI point{};
    icall::Vector3ABI lineFrom{}, lineTo{};
    icall::Matrix4x4ABI planesMatrix{};
    int32_t pass = 0;
    bool setRT = false;
    int32_t mouse[2] = {-1, -1};
};
Recorded s_Engine;

Matrix4x4 Scaled(float a)
{
    Matrix4x4 m{};
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<float*>(&m)[i] = a + float(i);
    return m;
}

class CameraDrawingApi : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Engine = {};
        ResetManagedStatics();
        AnsweredInternalCall<icall::Camera_GetAllCamerasCount>::Enter([] { return s_Engine.cameraCount; });
        AnsweredInternalCall<icall::Camera_GetAllCamerasImpl>::Enter([](System::ArrayBase*) {
            s_Engine.calls.push_back("impl");
            return s_Engine.cameraCount;
        });
        AnsweredInternalCall<icall::Camera_ScreenPointToRay_Injected>::Enter(
            [](System::Object*, const icall::Vector2ABI* point, int32_t eye, icall::RayABI* ray) {
                s_Engine.point = *point;
                s_Engine.eye = eye;
                *ray = icall::RayABI{{point->x, point->y, 1}, {0, 0, 1}};
            });
        AnsweredInternalCall<icall::Camera_WorldToScreenPoint_Injected>::Enter(
            [](System::Object*, const icall::Vector3ABI* point, int32_t eye, icall::Vector3ABI* result) {
                s_Engine.eye = eye;
                *result = *point;
            });
        AnsweredInternalCall<icall::Camera_get_projectionMatrix_Injected>::Enter(
            [](System::Object*, icall::Matrix4x4ABI* m) { *m = std::bit_cast<icall::Matrix4x4ABI>(Scaled(1)); });
        AnsweredInternalCall<icall::Camera_get_worldToCameraMatrix_Injected>::Enter(
            [](System::Object*, icall::Matrix4x4ABI* m) { *m = std::bit_cast<icall::Matrix4x4ABI>(Scaled(-3)); });
        AnsweredInternalCall<icall::GeometryUtility_Internal_ExtractPlanes_Injected>::Enter(
            [](System::ArrayBase*, const icall::Matrix4x4ABI* m) {
                s_Engine.calls.push_back("extract");
                s_Engine.planesMatrix = *m;
            });
        AnsweredInternalCall<icall::Display_RelativeMouseAtImpl>::Enter([](int32_t x, int32_t y, int32_t* rx, int32_t* ry) {
            s_Engine.mouse[0] = x;
            s_Engine.mouse[1] = y;
            *rx = 0;
            *ry = 0;
            return 0;
        });
        AnsweredInternalCall<icall::Graphics_Internal_DrawMesh_Injected>::Enter(
            [](System::Object*, int32_t, const icall::Matrix4x4ABI*, System::Object*, int32_t, System::Object*, System::Object*, int32_t, bool,
               System::Object*, int32_t usage, System::Object*) { s_Engine.calls.push_back("draw " + std::to_string(usage)); });
        AnsweredInternalCall<icall::Graphics_Internal_BlitMaterial>::Enter(
            [](System::Object*, System::Object*, System::Object*, int32_t pass, bool setRT) {
                s_Engine.pass = pass;
                s_Engine.setRT = setRT;
            });
        AnsweredInternalCall<icall::Gizmos_DrawLine_Injected>::Enter([](const icall::Vector3ABI* from, const icall::Vector3ABI* to) {
            s_Engine.lineFrom = *from;
            s_Engine.lineTo = *to;
        });
        AnsweredInternalCall<icall::CullingGroup_DisposeInternal>::Enter([](System::Object*) { s_Engine.calls.push_back("dispose"); });
        AnsweredInternalCall<icall::CullingGroup_FinalizerFailure>::Enter([](System::Object*) { s_Engine.calls.push_back("finalizer failure"); });
    }
};

TEST_F(CameraDrawingApi, GetAllCamerasChecksTheArrayAgainstTheCount)
{
    s_Engine.cameraCount = 3;
    EXPECT_EQ(3, Camera::GetAllCameras(System::Array<Camera>::New(3)));
    EXPECT_EQ(3, Camera::GetAllCameras(System::Array<Camera>::New(4)));
    EXPECT_TRUE(RaisesExactly<System::ArgumentException>([] { Camera::GetAllCameras(System::Array<Camera>::New(2)); }));
    EXPECT_TRUE(RaisesExactly<System::NullReferenceException>([] { Camera::GetAllCameras(nullptr); }));
    EXPECT_EQ((std::vector<std::string>{"impl", "impl"}), s_Engine.calls) << "a refused array never reaches the engine";
    EXPECT_EQ(3, Camera::get_allCamerasCount());
}

TEST_F(CameraDrawingApi, ConversionsDropZAndPassTheMonoEyeByDefault)
{
    Ref<Camera> camera = New<Camera>();
    const Ray fromPoint3 = camera->ScreenPointToRay(Vector3{10, 20, 5});
    EXPECT_EQ(2, s_Engine.eye);
    const Ray fromPoint2 = camera->ScreenPointToRay(Vector2{10, 20}, Camera::Mono);
    EXPECT_EQ(0, std::memcmp(&fromPoint3, &fromPoint2, sizeof(Ray)));
    camera->ScreenPointToRay(Vector3{1, 2, 3}, 0);
    EXPECT_EQ(0, s_Engine.eye) << "an explicit eye passes through";
    EXPECT_EQ(1.0f, s_Engine.point.x);

    const Vector3 screen = camera->WorldToScreenPoint(Vector3{4, 5, 6});
    EXPECT_EQ(2, s_Engine.eye);
    EXPECT_EQ(6.0f, screen.z);
}

TEST_F(CameraDrawingApi, RenderCallbacksRunOnlyWithAHandler)
{
    Ref<Camera> camera = New<Camera>();
    Camera::FireOnPreCull(camera); // no handlers: nothing to do and nothing raised
    Camera::FireOnPreRender(camera);
    Camera::FireOnPostRender(camera);

    std::vector<std::string> order;
    auto handler = [&order](const char* name) {
        return Camera::CameraCallback::FromLambda([&order, name](Ref<Camera> cam) { order.push_back(std::string(name) + (cam.Get() ? "" : " null")); });
    };
    StaticsOf<Camera>().onPreCull = handler("cull");
    StaticsOf<Camera>().onPreRender = handler("pre");
    StaticsOf<Camera>().onPostRender = handler("post");
    Camera::FireOnPreCull(camera);
    Camera::FireOnPreRender(camera);
    Camera::FireOnPostRender(nullptr);
    EXPECT_EQ((std::vector<std::string>{"cull", "pre", "post null"}), order);
}

TEST_F(CameraDrawingApi, TheEngineFindsEveryEntryPointByName)
{
    ManagedImage* core = ManagedClassImage(Object::ClassOf());
    const std::pair<const char*, const char*> names[] = {
        {"Camera", "FireOnPreCull"},          {"Camera", "FireOnPreRender"},   {"Camera", "FireOnPostRender"},
        {"Display", "RecreateDisplayList"},   {"Display", "FireDisplaysUpdated"}, {"CullingGroup", "SendEvents"},
        {"GeometryUtility", "TestPlanesAABB"}, {"Graphics", "DrawMesh"},        {"Gizmos", "DrawRay"},
        {"Cursor", "get_lockState"},          {"ComputeShader", "FindKernel"},
    };
    for (const auto& [className, methodName] : names)
    {
        ManagedClass* klass = FindManagedClassInImage(core, "RederEngine", className);
        ASSERT_NE(nullptr, klass) << className;
        EXPECT_NE(nullptr, FindManagedMethodByName(klass, methodName, -1)) << className << "::" << methodName;
    }
}

TEST_F(CameraDrawingApi, DisplaysStartWithOneMainDisplayUntilTheEngineReports)
{
    ASSERT_EQ(1, StaticsOf<Display>().displays->get_Length());
    EXPECT_EQ(nullptr, Display::get_main()->m_NativeDisplay);
    Ref<Display> before = Display::get_main();

    Display::RecreateDisplayList(System::Array<void*>::New(0));
    EXPECT_EQ(before.Get(), Display::get_main().Get()) << "an empty report keeps the list";
    EXPECT_EQ(1, StaticsOf<Display>().displays->get_Length());

    Ref<System::Array<void*>> handles = System::Array<void*>::New(2);
    (*handles)[0] = reinterpret_cast<void*>(7);
    (*handles)[1] = reinterpret_cast<void*>(9);
    Display::RecreateDisplayList(handles);
    ASSERT_EQ(2, StaticsOf<Display>().displays->get_Length());
    EXPECT_EQ(reinterpret_cast<void*>(7), Display::get_main()->m_NativeDisplay);
    EXPECT_EQ(reinterpret_cast<void*>(9), (*StaticsOf<Display>().displays)[1]->m_NativeDisplay);

    const Vector3 relative = Display::RelativeMouseAt(Vector3{10.9f, 5.2f, 0});
    EXPECT_EQ(10, s_Engine.mouse[0]);
    EXPECT_EQ(5, s_Engine.mouse[1]);
    EXPECT_EQ(0.0f, relative.x);
    EXPECT_EQ(0.0f, relative.y);
    EXPECT_EQ(0.0f, relative.z);
    Display::RelativeMouseAt(Vector3{-3.7f, 2.9f, 0});
    EXPECT_EQ(-3, s_Engine.mouse[0]) << "truncated toward zero";

    int updates = 0;
    Display::FireDisplaysUpdated();
    StaticsOf<Display>().onDisplaysUpdated = Display::DisplaysUpdatedDelegate::FromLambda([&updates] { ++updates; });
    Display::FireDisplaysUpdated();
    EXPECT_EQ(1, updates);
}

TEST_F(CameraDrawingApi, SendEventsDeliversEachEventToTheHandlerOfThatMoment)
{
    const CullingGroupEvent events[3] = {{4, 1, 2}, {5, 0, 1}, {6, 2, 0}};
    EXPECT_TRUE(RaisesExactly<System::NullReferenceException>([&] { CullingGroup::SendEvents(nullptr, (void*)events, 3); }));

    Ref<CullingGroup> group = New<CullingGroup>();
    CullingGroup::SendEvents(group, (void*)events, 3); // no handler: nothing happens

    std::vector<std::string> heard;
    Ref<CullingGroup::StateChanged> second = CullingGroup::StateChanged::FromLambda([&heard](CullingGroupEvent e) {
        heard.push_back("second " + std::to_string(e.m_Index));
    });
    group->m_OnStateChanged = CullingGroup::StateChanged::FromLambda([&heard, &group, second](CullingGroupEvent e) {
        heard.push_back("first " + std::to_string(e.m_Index) + " " + std::to_string(e.m_PrevState) + ">" + std::to_string(e.m_ThisState));
        group->m_OnStateChanged = second;
    });
    CullingGroup::SendEvents(group, (void*)events, 0);
    EXPECT_TRUE(heard.empty()) << "count 0 delivers nothing";
    CullingGroup::SendEvents(group, (void*)events, 3);
    EXPECT_EQ((std::vector<std::string>{"first 4 1>2", "second 5", "second 6"}), heard);
}

TEST_F(CameraDrawingApi, ADisposedCullingGroupReportsNothingWhenFinalised)
{
    int native = 0;
    Ref<CullingGroup> disposed = New<CullingGroup>();
    disposed->m_Ptr = &native;
    disposed->Dispose();
    EXPECT_EQ(nullptr, disposed->m_Ptr);
    disposed->Finalize();

    Ref<CullingGroup> forgotten = New<CullingGroup>();
    forgotten->m_Ptr = &native;
    forgotten->Finalize();
    EXPECT_EQ((std::vector<std::string>{"dispose", "finalizer failure"}), s_Engine.calls);
}

TEST_F(CameraDrawingApi, FrustumPlanesCheckTheArrayAndUseProjectionTimesView)
{
    EXPECT_TRUE(RaisesExactly<System::ArgumentException>([] { GeometryUtility::CalculateFrustumPlanes(Scaled(0), System::Array<Plane>::New(5)); }));
    EXPECT_TRUE(RaisesExactly<System::ArgumentException>([] { GeometryUtility::CalculateFrustumPlanes(Scaled(0), System::Array<Plane>::New(7)); }));
    EXPECT_TRUE(RaisesExactly<System::ArgumentNullException>([] { GeometryUtility::CalculateFrustumPlanes(Scaled(0), nullptr); }));
    EXPECT_TRUE(RaisesExactly<System::NullReferenceException>([] { GeometryUtility::CalculateFrustumPlanes(Ref<Camera>(), System::Array<Plane>::New(6)); }));
    EXPECT_TRUE(s_Engine.calls.empty()) << "refused arguments never reach the engine";

    Ref<Camera> camera = New<Camera>();
    Ref<System::Array<Plane>> planes = GeometryUtility::CalculateFrustumPlanes(camera);
    EXPECT_EQ(6, planes->get_Length());
    const Matrix4x4 expected = Scaled(1) * Scaled(-3);
    EXPECT_EQ(0, std::memcmp(&expected, &s_Engine.planesMatrix, sizeof(expected)));
    GeometryUtility::CalculateFrustumPlanes(Scaled(2), planes);
    const Matrix4x4 direct = Scaled(2);
    EXPECT_EQ(0, std::memcmp(&direct, &s_Engine.planesMatrix, sizeof(direct)));
}

TEST_F(CameraDrawingApi, DrawMeshNeedsALiveProxyVolumeForUsageTwo)
{
    Ref<Mesh> mesh = NewUninitialized<Mesh>();   // no native mesh is made: the draws are recorded
    int native = 0;
    Ref<Behaviour> volume = New<Behaviour>();
    const auto draw = [&](int32_t usage, Ref<Behaviour> proxy) {
        Graphics::DrawMesh(mesh, Scaled(0), nullptr, 0, nullptr, 0, nullptr, 1, true, nullptr, usage, proxy);
    };
    EXPECT_TRUE(RaisesExactly<System::ArgumentException>([&] { draw(2, nullptr); }));
    EXPECT_TRUE(RaisesExactly<System::ArgumentException>([&] { draw(2, volume); })) << "a destroyed volume counts as none";
    volume->m_CachedPtr = &native;
    draw(2, volume);
    draw(1, nullptr);
    Graphics::DrawMesh(mesh, Scaled(0), nullptr, 3);
    EXPECT_EQ((std::vector<std::string>{"draw 2", "draw 1", "draw 1"}), s_Engine.calls);
}

TEST_F(CameraDrawingApi, BlitAndRayPassTheirDefaults)
{
    // No constructor runs: the blit only passes the material on.
    Graphics::Blit(nullptr, nullptr, NewUninitialized<Material>());
    EXPECT_EQ(-1, s_Engine.pass);
    EXPECT_TRUE(s_Engine.setRT);

    Gizmos::DrawRay(Vector3{1, 2, 3}, Vector3{10, -2, 0.5f});
    EXPECT_EQ(1.0f, s_Engine.lineFrom.x);
    EXPECT_EQ(11.0f, s_Engine.lineTo.x);
    EXPECT_EQ(0.0f, s_Engine.lineTo.y);
    EXPECT_EQ(3.5f, s_Engine.lineTo.z);
}
} // namespace
