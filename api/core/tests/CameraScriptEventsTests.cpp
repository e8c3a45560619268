// The engine's own render of a camera reaching the managed Camera's static callbacks through the
// installed hook (the engine is started by this program's main).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/Camera.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/camera/CameraScriptEvents.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
TEST(CameraScriptEvents, RenderingACameraCallsPreCullPreRenderAndPostRenderWithItInOrder)
{
    InstallCameraScriptEvents();
    Camera* camera = MakeScriptedCamera("Scripted Render Camera", Vector3f(0.0f, 0.0f, -10.0f));
    const Ref<RederEngine::Camera> managed = static_cast<RederEngine::Camera*>(GetOrCreateManagedObject(camera));
    {
        LogCapture log;
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_EQ(log.Count(), 0u) << "no handlers: nothing runs, nothing fails\n" << log.ConsoleText();
    }

    std::vector<std::string> heard;
    const auto handler = [&heard, &managed](const char* name) {
        return RederEngine::Camera::CameraCallback::FromLambda([&heard, &managed, name](Ref<RederEngine::Camera> with) {
            heard.push_back(std::string(name) + (with.Get() == managed.Get() ? "" : " with another camera"));
        });
    };
    StaticsOf<RederEngine::Camera>().onPreCull = handler("pre-cull");
    StaticsOf<RederEngine::Camera>().onPreRender = handler("pre-render");
    StaticsOf<RederEngine::Camera>().onPostRender = handler("post-render");
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(heard, (std::vector<std::string>{"pre-cull", "pre-render", "post-render"}));

    // A failing handler is logged; the render and the later callbacks go on.
    heard.clear();
    StaticsOf<RederEngine::Camera>().onPreCull = RederEngine::Camera::CameraCallback::FromLambda(
        [](Ref<RederEngine::Camera>) { ThrowNew<RederEngine::RederException>(Str("pre-cull failed")); });
    {
        LogCapture log;
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_NE(log.ConsoleText().find("pre-cull failed"), std::string::npos) << log.ConsoleText();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"pre-render", "post-render"}));

    StaticsOf<RederEngine::Camera>() = {};
    GetCameraRenderHooks() = CameraRenderHooks();
    DestroyObjectHighLevel(camera->GetGameObjectPtr());
}
} // namespace
