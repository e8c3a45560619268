// The managed camera and frustum planes over the engine's own cameras and bodies: the all-cameras
// array check against the live camera count, and the camera form of the frustum planes equal to the
// matrix form of projection x world-to-camera.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "api/core/Camera.h"
#include "api/core/CoreModule.h"
#include "api/core/Display.h"
#include "api/core/GeometryUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerDisplays.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraBindings.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
const InternalCallClassEntry kCameraClasses[] = {{"RederEngine.Camera", &RegisterCameraInternalCalls},
                                                 {"RederEngine.GeometryUtility", &RegisterGeometryUtilityInternalCalls}};
Camera* s_Camera = nullptr;

void StartEngine()
{
    StartScriptedCameraEngine(kCameraClasses, std::size(kCameraClasses));
    CreateRenderManager(); // cameras join it as they wake
    s_Camera = MakeScriptedCamera("First Camera", Vector3f(1.0f, 2.0f, -10.0f));
    CreateGameObject("Second Camera", {"Transform", "Camera"});
}

Ref<RederEngine::Camera> Managed(Camera* camera)
{
    return static_cast<RederEngine::Camera*>(GetOrCreateManagedObject(camera));
}

template<class E, class F>
bool Raises(F&& call)
{
    try
    {
        call();
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException()->GetManagedClass() == E::ClassOf();
    }
    return false;
}

TEST(CameraEngineApi, GetAllCamerasFillsAnArrayAsLongAsTheCount)
{
    const int32_t count = RederEngine::Camera::GetAllCamerasCount();
    ASSERT_EQ(2, count);
    Ref<System::Array<RederEngine::Camera>> exact = System::Array<RederEngine::Camera>::New(count);
    EXPECT_EQ(count, RederEngine::Camera::GetAllCameras(exact));
    EXPECT_EQ(Managed(s_Camera).Get(), (*exact)[0].Get());
    EXPECT_NE(nullptr, (*exact)[1].Get());
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { RederEngine::Camera::GetAllCameras(System::Array<RederEngine::Camera>::New(count - 1)); }));
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { RederEngine::Camera::GetAllCameras(nullptr); }));
}

TEST(CameraEngineApi, ScreenPointToRayIgnoresTheDepthOfTheScreenPoint)
{
    Ref<RederEngine::Camera> camera = Managed(s_Camera);
    const RederEngine::Ray withDepth = camera->ScreenPointToRay(RederEngine::Vector3{300, 200, 5});
    const RederEngine::Ray flat = camera->ScreenPointToRay(RederEngine::Vector2{300, 200}, RederEngine::Camera::Mono);
    EXPECT_EQ(0, std::memcmp(&withDepth, &flat, sizeof(flat)));
}

TEST(CameraEngineApi, TheCameraFormOfTheFrustumPlanesIsTheMatrixForm)
{
    Ref<RederEngine::Camera> camera = Managed(s_Camera);
    Ref<System::Array<RederEngine::Plane>> fromCamera = RederEngine::GeometryUtility::CalculateFrustumPlanes(camera);
    Ref<System::Array<RederEngine::Plane>> fromMatrix = System::Array<RederEngine::Plane>::New(6);
    RederEngine::GeometryUtility::CalculateFrustumPlanes(camera->get_projectionMatrix() * camera->get_worldToCameraMatrix(), fromMatrix);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, std::memcmp(&(*fromCamera)[i], &(*fromMatrix)[i], sizeof(RederEngine::Plane))) << "plane " << i;

    // The camera stands at (1, 2, -10) looking along +z.
    const RederEngine::Bounds ahead{RederEngine::Vector3{1, 2, 0}, RederEngine::Vector3{0.5f, 0.5f, 0.5f}};
    const RederEngine::Bounds behind{RederEngine::Vector3{1, 2, -20}, RederEngine::Vector3{0.5f, 0.5f, 0.5f}};
    EXPECT_TRUE(RederEngine::GeometryUtility::TestPlanesAABB(fromCamera, ahead));
    EXPECT_FALSE(RederEngine::GeometryUtility::TestPlanesAABB(fromCamera, behind));
    EXPECT_TRUE(Raises<System::ArgumentException>([&] {
        RederEngine::GeometryUtility::CalculateFrustumPlanes(camera, System::Array<RederEngine::Plane>::New(5));
    }));
}
// As the engine calls them around a camera's rendering: by lookup slot, with the camera.
TEST(CameraEngineApi, TheEngineReachesTheRenderCallbacksInTheStaticSlots)
{
    std::vector<std::string> heard;
    const auto fire = [](int32_t slot) {
        ManagedMethod* method = GetCoreModuleLookupTable()[slot].method;
        ASSERT_NE(nullptr, method);
        ManagedMethodCall call(method);
        call.AddObject(GetOrCreateManagedObject(s_Camera));
        System::Object* exception = nullptr;
        call.Invoke(&exception);
        EXPECT_EQ(nullptr, exception);
    };
    fire(kCore_Camera_FireOnPreCull); // no handlers yet: nothing happens
    auto handler = [&heard](const char* name) {
        return RederEngine::Camera::CameraCallback::FromLambda([&heard, name](Ref<RederEngine::Camera> cam) {
            heard.push_back(std::string(name) + (cam.Get() == Managed(s_Camera).Get() ? "" : " other"));
        });
    };
    StaticsOf<RederEngine::Camera>().onPreCull = handler("cull");
    StaticsOf<RederEngine::Camera>().onPreRender = handler("pre");
    StaticsOf<RederEngine::Camera>().onPostRender = handler("post");
    fire(kCore_Camera_FireOnPreCull);
    fire(kCore_Camera_FireOnPreRender);
    fire(kCore_Camera_FireOnPostRender);
    EXPECT_EQ((std::vector<std::string>{"cull", "pre", "post"}), heard);
    StaticsOf<RederEngine::Camera>() = {};
}

TEST(CameraEngineApi, ThePlayersDisplayListReachesTheManagedDisplays)
{
    void* const handles[] = {reinterpret_cast<void*>(7), reinterpret_cast<void*>(9)};
    PlayerUpdateDisplayList(handles, 2);
    SendPlayerDisplayListToScripts(true);
    ASSERT_EQ(2, StaticsOf<RederEngine::Display>().displays->get_Length());
    EXPECT_EQ(reinterpret_cast<void*>(7), RederEngine::Display::get_main()->m_NativeDisplay);
    EXPECT_EQ(reinterpret_cast<void*>(9), (*StaticsOf<RederEngine::Display>().displays)[1]->m_NativeDisplay);
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    StartEngine();
    return RUN_ALL_TESTS();
}
