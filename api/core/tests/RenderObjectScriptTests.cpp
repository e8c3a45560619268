// Game scripts' OnRenderObject over the engine's own camera renders: every enabled script with the
// method hears it once per camera after that camera has drawn, its Start first, and a script
// leaving during the loop is not reached.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RenderObjectScripts
{
std::vector<std::string> s_Heard;
::MonoBehaviour* s_ToDisable = nullptr;

class Drawer : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Drawer, RederEngine::MonoBehaviour);
    void Start() { s_Heard.push_back(Name() + " start"); }
    void OnRenderObject()
    {
        s_Heard.push_back(Name() + " render");
        if (s_ToDisable != nullptr)
            std::exchange(s_ToDisable, nullptr)->SetEnabled(false);
    }
    std::string Name() { return static_cast<::MonoBehaviour*>(GetNativePointer())->GetGameObjectPtr()->GetName(); }
};

REDER_CLASS_BEGIN(Drawer, "RenderObjectScripts", "Drawer")
    REDER_METHOD(Start);
    REDER_METHOD(OnRenderObject);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterRenderObjectScripts)
    REDER_ASSEMBLY_CLASS(Drawer);
REDER_ASSEMBLY_END()
} // namespace RenderObjectScripts

namespace
{
using RenderObjectScripts::s_Heard;

MonoBehaviour& AddDrawer(const char* name)
{
    static ManagedAssembly* assembly = LoadManagedAssembly({"Assembly-RenderObject.dll", &RenderObjectScripts::RegisterRenderObjectScripts});
    ManagedClass* klass = FindManagedClassInImage(ManagedAssemblyImage(assembly), "RenderObjectScripts", "Drawer");
    GameObject* gameObject = CreateGameObject(name, {"Transform"});
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(*gameObject, TypeOf<MonoBehaviour>()));
    behaviour.SetScriptClass(klass);
    return behaviour;
}

TEST(RenderObjectScripts, EachCameraRenderCallsEveryListedScriptAfterItsStart)
{
    CreateRenderManager();
    Camera* first = MakeScriptedCamera("Render Object First", Vector3f(0.0f, 0.0f, -10.0f));
    Camera* second = MakeScriptedCamera("Render Object Second", Vector3f(0.0f, 0.0f, -10.0f));
    first->SetDepth(-5.0f);
    second->SetDepth(5.0f);
    MonoBehaviour& a = AddDrawer("a");
    MonoBehaviour& b = AddDrawer("b");
    s_Heard.clear();

    GetRenderManager().RenderCameras(0);
    // Every camera of the display draws; each one's render ends with the scripts' calls.
    const size_t cameras = GetRenderManager().GetOnscreenCameras().size();
    ASSERT_GE(cameras, 2u);
    ASSERT_EQ(s_Heard.size(), 2 + 2 * cameras);
    EXPECT_EQ((std::vector<std::string>(s_Heard.begin(), s_Heard.begin() + 4)), (std::vector<std::string>{"a start", "a render", "b start", "b render"}));

    // a disables b from its own call: b is not reached in that pass, nor afterwards.
    s_Heard.clear();
    RenderObjectScripts::s_ToDisable = &b;
    first->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"a render"}));
    b.SetEnabled(true);
    a.GetGameObjectPtr()->Deactivate(kDeactivateNormal);
    s_Heard.clear();
    first->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"b render"}));

    DestroyObjectHighLevel(a.GetGameObjectPtr());
    DestroyObjectHighLevel(b.GetGameObjectPtr());
    DestroyObjectHighLevel(first->GetGameObjectPtr());
    DestroyObjectHighLevel(second->GetGameObjectPtr());
}
} // namespace
