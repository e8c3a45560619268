// What the camera culling and rendering tests share: cameras on their own GameObjects under a
// live render manager, a 1000 x 500 screen on the recording device, and a fake of the managed
// Camera class whose static events log "<camera>:<event>" and run the test's reaction.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/textures/testing/FixedScreen.h"

class CameraRenderTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        InstallFixedScreen(1000, 500);
        CreateRenderManager();
        Events().clear();
        Reaction() = nullptr;
        GetCameraRenderHooks().fireManagedEvent = [](Camera& camera, const char* method) {
            Events().push_back(std::string(camera.GetName()) + ":" + method);
            if (Reaction())
                Reaction()(camera, method);
        };
    }
    void TearDown() override
    {
        Reaction() = nullptr;
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        DestroyRenderManager();
        GetCameraRenderHooks() = CameraRenderHooks();
        RemoveFixedScreen();
        SetCurrentCamera(nullptr);
        RenderShaderTest::TearDown();
    }
    // Enabled and registered with the render manager at that depth.
    Camera& MakeCamera(const char* name, float depth = 0.0f)
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
        m_GameObjects.push_back(gameObject);
        Camera& camera = *gameObject->QueryComponent<Camera>();
        camera.SetEnabled(false);
        camera.SetDepth(depth);
        camera.SetClearFlags(2);
        camera.SetEnabled(true);
        return camera;
    }
    // The events of one kind in the order they fired, as camera names.
    static std::vector<std::string> CamerasWith(const char* method)
    {
        std::vector<std::string> names;
        std::string suffix = std::string(":") + method;
        for (const std::string& event : Events())
            if (event.size() > suffix.size() && event.compare(event.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(event.substr(0, event.size() - suffix.size()));
        return names;
    }
    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> s_Events;
        return s_Events;
    }
    static std::function<void(Camera&, const std::string&)>& Reaction()
    {
        static std::function<void(Camera&, const std::string&)> s_Reaction;
        return s_Reaction;
    }
    void RenderFrame()
    {
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras(0);
    }

    std::vector<GameObject*> m_GameObjects;
};
