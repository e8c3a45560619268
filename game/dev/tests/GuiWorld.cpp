#include "game/dev/tests/GuiWorld.h"

#include <mutex>
#include "api/core/CoreModule.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "api/imgui/IMGUIModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/input/InputManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/IMGUIModule.h"
#include "engine/ui/imgui/bindings/IMGUIBindings.h"
#include "game/assembly/GameAssembly.h"

namespace GuiTests
{
namespace
{
void RegisterScreenCalls()
{
    RegisterInternalCall<icall::Screen_get_width>([]() -> int32_t { return 1136; });
    RegisterInternalCall<icall::Screen_get_height>([]() -> int32_t { return 640; });
}

void StartGuiScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kIMGUIModuleAssembly);
        {
            LogCapture quiet; // the game's classes of modules this world leaves out
            LoadManagedAssembly(kGameAssembly);
        }
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kIMGUIBindingClasses, kIMGUIBindingClasses + kIMGUIBindingClassCount);
        classes.push_back({"RederEngine.Screen", &RegisterScreenCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

void GuiWorldTest::SetUp()
{
    StartGuiScripting();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    InputManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    StartRegisteredScriptClasses();
    {
        LogCapture quiet;
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.IMGUIModule.dll", "Assembly-CSharp.dll"}, {2, 2, 2, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    CreateGUIStates();
    InitializeIMGUIModule();
    m_Skin = RederEngine::ScriptableObject::CreateInstanceGeneric<RederEngine::GUISkin>();
    RederEngine::Event::Internal_MakeMasterEventCurrent(0);
    SetClock(&m_Clock);
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
}

void GuiWorldTest::TearDown()
{
    m_Skin = nullptr;
    CleanupIMGUIModule();
    ResetGUIDrawingResources();
    ResetManagedStatics();
    DestroyGUIStates();
    GetGUIEventManager().Clear();
    DestroyWorldObjects();
    StopRegisteredScriptClasses();
    SetClock(nullptr);
}

void GuiWorldTest::Pass(int64_t type, float x, float y, const std::function<void()>& body)
{
    GUIState& state = GetGUIState(0);
    GUIEvent& event = state.GetEvent();
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    state.GetClipState().BeginOnGUI(event);
    state.BeginOnGUI(m_IDs);
    RederEngine::GUI::DoSetSkin(m_Skin);
    body();
    state.EndOnGUI();
}

void GuiWorldTest::Click(float x, float y, const std::function<void()>& body)
{
    Pass(int64_t(RederEngine::EventType::MouseDown), x, y, body);
    Pass(int64_t(RederEngine::EventType::MouseUp), x, y, body);
}
} // namespace GuiTests
