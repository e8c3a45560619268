#include "engine/ui/imgui/IMGUIModule.h"

#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/IMGUIInterface.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerLoop.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIManager.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/imgui/GUIStyleStoredForm.h"

namespace
{
namespace Proxy = Scripting::RederEngine;

const RequiredComponentList kIMGUIModuleRecord = {nullptr, 0};
const char* const kSendQueuedEventsStep = "PreUpdate/IMGUISendQueuedEvents";

MonoBehaviour& BehaviourOf(BehaviourListNode& node)
{
    return static_cast<MonoBehaviour&>(*node.owner);
}

struct OnGUICall
{
    System::Object* instance;
    ManagedMethod* method;
};

System::Object* InvokeOnGUI(void* context)
{
    const OnGUICall& call = *static_cast<OnGUICall*>(context);
    ManagedMethodCall invocation(call.instance, call.method);
    // Logged by the caller unless the managed side claims it as the exit signal.
    invocation.SetLogExceptions(false);
    System::Object* exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

class IMGUIModule final : public IIMGUI
{
public:
    bool DoGUI(int32_t display, ControlIDList& list, int32_t useGUILayout, int32_t skinMode, ManagedMethod* onGUI, int32_t instanceID) override
    {
        if (GetGlobalGUIState().suspended)
            return false;
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(FindRegisteredObject(instanceID));
        if (behaviour == nullptr || !behaviour->HasInstance() || onGUI == nullptr)
            return false;
        OnGUICall call{behaviour->GetInstance(), onGUI};
        return RunOnGUI(display, list, useGUILayout, skinMode, instanceID, &InvokeOnGUI, &call);
    }
    void RegisterBehaviour(BehaviourListNode& node) override
    {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->RegisterBehaviour(node);
    }
    ManagedClass* GetGUIStyleClass() override { return GetIMGUIModuleLookupTable()[kIMGUI_GUIStyle].klass; }
    int32_t GetGUITargetMask(System::Object* scriptType) override
    {
        System::Object* exception = nullptr;
        const int32_t mask = Proxy::GUITargetAttributeProxy::GetGUITargetAttrValue(scriptType, "OnGUI", &exception);
        return exception != nullptr || mask == -1 ? 1 : mask;
    }
    ControlIDList& GetControlIDList(void*& record) override
    {
        if (record == nullptr)
            record = new ControlIDList();
        return *static_cast<ControlIDList*>(record);
    }
    void ReleaseControlIDList(void*& record) override
    {
        delete static_cast<ControlIDList*>(record);
        record = nullptr;
    }
    void CopyStyleToStoredForm(const void* nativeStyle, GUIStyleFieldValue& stored) override
    {
        GUIStyleToStoredForm(*static_cast<const GUIStyle*>(nativeStyle), stored);
    }
    void CopyStoredFormToStyle(const GUIStyleFieldValue& stored, void* nativeStyle) override
    {
        GUIStyleFromStoredForm(stored, *static_cast<GUIStyle*>(nativeStyle));
    }
};

IMGUIModule* s_Module = nullptr;

void SetStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::strcmp(GetPlayerLoopStepName(i), kSendQueuedEventsStep) == 0)
            GetPlayerLoopStepTable().nativeSteps[i] = function;
}

void SendQueuedEventsStep()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SendQueuedEvents();
}

Matrix4x4f RepaintDisplayHook(int display, const Matrix4x4f& matrix)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->RepaintDisplay(display);
    return matrix;
}

GUIBehaviourCalls MonoBehaviourCalls()
{
    GUIBehaviourCalls calls;
    calls.doGUI = [](BehaviourListNode& node, int32_t layout, int32_t skin, int32_t display) { return ::DoGUI(BehaviourOf(node), layout, skin, display); };
    calls.getControlIDList = [](BehaviourListNode& node) -> ControlIDList& { return s_Module->GetControlIDList(BehaviourOf(node).GetGUIState()); };
    calls.usesGUILayout = [](BehaviourListNode& node) { return BehaviourOf(node).GetUseGUILayout(); };
    calls.displayMask = [](BehaviourListNode& node) { return BehaviourOf(node).GetGUITarget(); };
    calls.instanceID = [](BehaviourListNode& node) { return int32_t(BehaviourOf(node).GetInstanceID()); };
    calls.isLive = [](int32_t id) { return FindRegisteredObject(id) != nullptr; };
    return calls;
}

GUIScriptCalls ManagedScriptCalls()
{
    GUIScriptCalls calls;
    calls.makeMasterEventCurrent = [](int32_t display) { Proxy::EventProxy::Internal_MakeMasterEventCurrent(display); };
    calls.beginGUI = [](int32_t skin, int32_t id, int32_t layout) { Proxy::GUIUtilityProxy::BeginGUI(skin, id, layout); };
    calls.endGUI = [](int32_t layout) { Proxy::GUIUtilityProxy::EndGUI(layout); };
    // Its own exception is logged by the call and counts as not claimed.
    calls.endGUIFromException = [](System::Object* exception) { return Proxy::GUIUtilityProxy::EndGUIFromException(exception); };
    calls.logException = [](System::Object* exception, int32_t id) { LogManagedException(exception, id); };
    calls.setMouseMoved = [] { Proxy::SendMouseEventsProxy::SetMouseMoved(); };
    return calls;
}

GUIStateCallbacks ManagedStateCallbacks()
{
    GUIStateCallbacks callbacks;
    callbacks.markChanged = [] { Proxy::GUIUtilityProxy::MarkGUIChanged(); };
    // Their exceptions are dropped.
    callbacks.takeCapture = [] {
        System::Object* exception = nullptr;
        Proxy::GUIUtilityProxy::TakeCapture(&exception);
    };
    callbacks.removeCapture = [] {
        System::Object* exception = nullptr;
        Proxy::GUIUtilityProxy::RemoveCapture(&exception);
    };
    return callbacks;
}

void SuspendGUI()
{
    GetGlobalGUIState().suspended = true;
}

void ResumeGUI()
{
    GetGlobalGUIState().suspended = false;
}
} // namespace

void RegisterIMGUIModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kIMGUIModuleRecord);
    registry.initialize.RegisterCallback([](void*) { InitializeIMGUIModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { CleanupIMGUIModule(); });
}

void InitializeIMGUIModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = new IMGUIModule();
    SetIMGUIInterface(s_Module);
    CreateGUIStates();
    CreateGUIManager();
    SetGUIBehaviourCalls(MonoBehaviourCalls());
    SetGUIScriptCalls(ManagedScriptCalls());
    SetGUIStateCallbacks(ManagedStateCallbacks());
    SetStep(&SendQueuedEventsStep);
    GetPlayerLoopFrameHooks().OnRenderDisplayGUI = &RepaintDisplayHook;
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&SuspendGUI);
    GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(&ResumeGUI);
}

void CleanupIMGUIModule()
{
    if (s_Module == nullptr)
        return;
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&SuspendGUI);
    GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(&ResumeGUI);
    GetPlayerLoopFrameHooks().OnRenderDisplayGUI = nullptr;
    SetStep(nullptr);
    SetGUIStateCallbacks(GUIStateCallbacks());
    SetGUIScriptCalls(GUIScriptCalls());
    SetGUIBehaviourCalls(GUIBehaviourCalls());
    DestroyGUIManager();
    DestroyGUIStates();
    ResetGUIDrawingResources();
    SetIMGUIInterface(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
