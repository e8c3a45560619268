// The fixtures of the managed immediate-mode GUI tests: the runtime with the GUI module and a
// probe script, an object model with the GUI states, and single OnGUI passes of controls.
#pragma once
#include <gtest/gtest.h>
#include <mutex>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "api/imgui/GUIUtility.h"
#include "api/imgui/IMGUIModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/input/InputManager.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "api/core/MonoBehaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/player/PlayerLoop.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIManager.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/imgui/IMGUIModule.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"
#include "engine/ui/imgui/bindings/IMGUIBindings.h"


namespace RE = RederEngine;

namespace imgui_script_tests
{
// A script whose OnGUI records what it reads, takes one keyboard control and uses mouse downs;
// on request it throws an error or the exit signal.
class GuiProbeScript : public RE::MonoBehaviour
{
    REDER_CLASS(GuiProbeScript, RE::MonoBehaviour);
    void OnGUI();
    // Stands in for GUIUtility.EndGUIFromException failing itself.
    static bool FailingEndGUI(Ref<System::Exception> exception);

    static inline std::vector<int32_t> s_Types;
    static inline bool s_Throw = false;
    static inline bool s_ThrowExit = false;
};

// OnGUI methods with display masks: on displays 0 and 2; inherited by an override; an attribute
// of a class derived from GUITargetAttribute (never read); and a private OnGUI on display 1.
class GuiTargetScript : public RE::MonoBehaviour
{
    REDER_CLASS(GuiTargetScript, RE::MonoBehaviour);
    virtual void OnGUI() {}
};
class GuiTargetOverrideScript : public GuiTargetScript
{
    REDER_CLASS(GuiTargetOverrideScript, GuiTargetScript);
    void OnGUI() override {}
};
class GuiTargetSubAttribute final : public RE::GUITargetAttribute
{
    REDER_CLASS(GuiTargetSubAttribute, RE::GUITargetAttribute);
};
class GuiSubTargetScript : public RE::MonoBehaviour
{
    REDER_CLASS(GuiSubTargetScript, RE::MonoBehaviour);
    void OnGUI() {}
};
class GuiPrivateTargetScript : public RE::MonoBehaviour
{
    REDER_CLASS(GuiPrivateTargetScript, RE::MonoBehaviour);
    void OnGUI() {}
};

// Script fields holding styles, for their serialisation.
class GuiStyleHolder : public RE::MonoBehaviour
{
    REDER_CLASS(GuiStyleHolder, RE::MonoBehaviour);
    Ref<RE::GUIStyle> style;
    Ref<System::Array<RE::GUIStyle>> styles;
};

void StartIMGUIScripting();

class IMGUIScriptTest : public testing::Test
{
public:
    // 8 is the phone, whose text fields use the on-screen keyboard; 13 a desktop.
    static inline int32_t s_Platform = 8;
    // 1 gives the text editor the Command and Option key table, others the Control one.
    static inline int32_t s_OperatingSystemFamily = 0;

protected:
    void SetUp() override
    {
        s_Platform = 8;
        s_OperatingSystemFamily = 0;
        StartIMGUIScripting();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        InputManager::RegisterClass("Core");
        TextRendering::Font::RegisterClass("TextRendering"); // the measured fields' font asset
        RegisterScriptComponentClasses();
        StartRegisteredScriptClasses();
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.IMGUIModule.dll", "RederEngine.TextRenderingModule.dll",
                                      "GuiTests.dll"},
                                     {2, 2, 2, 2, 1});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        CreateGUIStates();
    }
    void TearDown() override
    {
        // Behaviours go while the module is there to take back their control ID lists.
        dynamic_array<Object*> behaviours(kMemTempAlloc);
        CollectObjectsOfType(::TypeOf<MonoBehaviour>(), behaviours, false);
        for (Object* behaviour : behaviours)
            DestroyObject(behaviour);
        CleanupIMGUIModule();
        ResetGUIDrawingResources();
        ResetManagedStatics(); // control states and layout trees start afresh
        DestroyGUIStates();
        GetGUIEventManager().Clear();
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        Behaviour::CleanupClass();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
    }
    static Ref<RE::GUIStyle> NamedStyle(const char* name)
    {
        Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
        style->set_name(Str(name));
        return style;
    }
    // The GUI module loaded and one probe registered with it.
    MonoBehaviour& StartProbe()
    {
        InitializeIMGUIModule();
        GuiProbeScript::s_Types.clear();
        GuiProbeScript::s_Throw = GuiProbeScript::s_ThrowExit = false;
        GameObject& probe = *CreateGameObject("Probe", {});
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(probe, ::TypeOf<MonoBehaviour>()));
        behaviour.SetScriptClass(GuiProbeScript::ClassOf());
        AddMonoBehaviourHooks(behaviour);
        return behaviour;
    }
    static void Queue(int64_t type)
    {
        GUIEvent event(0);
        event.type = type;
        GetGUIEventManager().QueueEvent(event);
    }
    static Ref<RE::GUISkin> NewSkin()
    {
        return RE::ScriptableObject::CreateInstanceGeneric<RE::GUISkin>();
    }
};

// One OnGUI pass of plain controls on display 0, outside the manager.
class GUIControlTest : public IMGUIScriptTest
{
protected:
    void SetUp() override
    {
        IMGUIScriptTest::SetUp();
        m_Skin = NewSkin();
        RE::Event::Internal_MakeMasterEventCurrent(0);
        SetClock(&m_Clock);
        TimeManager* time = NewObject<TimeManager>();
        time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, time);
    }
    template<class Control>
    auto Pass(int64_t type, float x, float y, Control control)
    {
        GUIState& state = GetGUIState(0);
        GUIEvent& event = state.GetEvent();
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        state.GetClipState().BeginOnGUI(event);
        state.BeginOnGUI(m_IDs);
        RE::GUI::DoSetSkin(m_Skin);
        auto result = control();
        m_Changed = state.GetChanged();
        state.EndOnGUI();
        return result;
    }
    void TearDown() override
    {
        IMGUIScriptTest::TearDown();
        SetClock(nullptr);
    }
    bool Button(int64_t type, float x, float y)
    {
        return Pass(type, x, y, [] { return RE::GUI::Button(RE::Rect{10, 10, 100, 30}, Str("Go")); });
    }

    ManualClock m_Clock{1000000000};
    Ref<RE::GUISkin> m_Skin;
    ControlIDList m_IDs;
    bool m_Changed = false;
};
} // namespace imgui_script_tests
