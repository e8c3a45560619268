// A script's culling group over the engine's own camera renders: the handler hears the spheres
// that became visible, then the other changes, and nothing for a render that changes nothing.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/CullingGroup.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/culling/CullingGroup.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
struct Heard
{
    int32_t index;
    int32_t previous;
    int32_t state;
    bool operator==(const Heard&) const = default;
};

TEST(CullingGroupScriptEvents, CameraRendersSendTheScriptsGroupItsStateChanges)
{
    CreateCullingGroupManager();
    Camera* camera = MakeScriptedCamera("Culling Group Camera", Vector3f(0.0f, 0.0f, -10.0f));
    // Sphere 0 in front of the camera, sphere 1 behind it.
    float spheres[] = {0, 0, 0, 1, 0, 0, -100, 1};
    auto* native = new ::CullingGroup();
    const Ref<RederEngine::CullingGroup> group = New<RederEngine::CullingGroup>();
    group->m_Ptr = native;
    native->SetManagedObject(group.Get());
    native->SetSpheres(spheres, 2);
    native->SetTargetCamera(camera->GetInstanceID());
    // Visibility alone: without bands every sphere lies beyond them.
    native->SetKeepVisibleBeyondBands(true);
    native->SetEnabled(true);
    std::vector<Heard> heard;
    group->m_OnStateChanged = RederEngine::CullingGroup::StateChanged::FromLambda(
        [&heard](RederEngine::CullingGroupEvent event) { heard.push_back({event.m_Index, event.m_PrevState, event.m_ThisState}); });

    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, kCullingGroupVisibleBit}}));
    heard.clear();
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_TRUE(heard.empty()) << "nothing changed";

    // Both move: the one coming into view is heard first, the one leaving it after.
    spheres[2] = -100;
    spheres[6] = 0;
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(heard, (std::vector<Heard>{{1, 0, kCullingGroupVisibleBit}, {0, kCullingGroupVisibleBit, 0}}));

    // A failing handler is logged and the render goes on.
    spheres[2] = 0;
    group->m_OnStateChanged = RederEngine::CullingGroup::StateChanged::FromLambda(
        [](RederEngine::CullingGroupEvent) { ThrowNew<RederEngine::RederException>(Str("state handler failed")); });
    {
        LogCapture log;
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_NE(log.ConsoleText().find("state handler failed"), std::string::npos) << log.ConsoleText();
    }

    delete native;
    group->m_Ptr = nullptr;
    DestroyObjectHighLevel(camera->GetGameObjectPtr());
    DestroyCullingGroupManager();
}
} // namespace
