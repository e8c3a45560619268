#include "engine/player/PlayerStartup.h"
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>
#include "engine/core/bootconfig/BootConfigParameter.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/version/EngineVersion.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManagerLoading.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingStartup.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/NativeClassRegistration.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/FirstSceneLoad.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerLoopCallbacks.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerScreenHooks.h"
#include "engine/player/scenes/SceneScriptCalls.h"
#include "engine/player/scenes/UnusedAssetCollection.h"

namespace
{
struct PlayerLifeState
{
    bool runtimeInitialized = false;
    bool graphicsInitialized = false;
    bool scriptingStarted = false;
    bool waitedForNativeDebugger = false;
    bool waitedForManagedDebugger = false;
    bool focus = true;
    int32_t targetFrameRate = -1;
    PlayerHostHooks hostHooks{};
    PlayerProgramLists lists{};
};
PlayerLifeState s_Life;

BootConfigParameter<bool> s_WaitForNativeDebugger("wait-for-native-debugger", false);
BootConfigParameter<bool> s_WaitForManagedDebugger("wait-for-managed-debugger", false);

MessageId kOnApplicationQuit("OnApplicationQuit", kMessageSendToScripts);
MessageId kOnApplicationFocus("OnApplicationFocus", kMessageSendToScripts, &MessageParameterType::Bool);
MessageId kOnApplicationPause("OnApplicationPause", kMessageSendToScripts, &MessageParameterType::Bool);

// The scripting manager's type code of an engine module assembly.
constexpr int32_t kEngineModuleAssembly = 2;

const char* const kBuiltinExtraResources = "Resources/reder_builtin_extra";

bool StepFixedTimeOfTimeManager()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr && time->StepFixedTime();
}

void ShowDebugAlert(const char* text)
{
    if (s_Life.hostHooks.showDebugAlert != nullptr)
        s_Life.hostHooks.showDebugAlert(text);
}

void ClearImmediateRenderersOnSceneCleanup()
{
    if (void (*clear)() = GetPlayerModuleHooks().clearImmediateRenderers)
        clear();
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

void SetDeviceSRGBWrite()
{
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->SetSRGBWrite(IsLinearColorSpace());
}

// The display's overlay geometry, drawn without sRGB conversion through the transform the GUI
// module adjusts.
void RenderDisplayOverlays(PlayerGfxDevice& device, int32_t display)
{
    const bool sRGB = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    const Matrix4x4f transform = CallDisplayGUIHook(display, Matrix4x4f::identity);
    if (void (*draw)(int32_t, const Matrix4x4f&) = GetPlayerModuleHooks().drawDisplayOverlay)
        draw(display, transform);
    device.SetSRGBWrite(sRGB);
}

// A managed method of the core module's lookup table; null while no scripting manager exists or
// when the method is absent.
ManagedMethod* CoreMethod(int32_t slot)
{
    return FindMonoManager() != nullptr ? GetCoreModuleLookupTable()[slot].method : nullptr;
}

// A static call without arguments; an exception is logged by the call.
void CallStaticManaged(int32_t slot)
{
    if (ManagedMethod* method = CoreMethod(slot))
    {
        ManagedMethodCall call(method);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
}

// Folders the host names relative to the process's folder; made absolute before the start moves
// the current folder to the data folder.
core::string AbsoluteFolder(const char* path)
{
    core::string absolute = MakeAbsolutePath(path);
    if (PathIsAbsolute(absolute.c_str()))
        return absolute;
    char processFolder[PATH_MAX];
    return getcwd(processFolder, sizeof(processFolder)) != nullptr ? JoinPathNames(processFolder, absolute) : absolute;
}

bool IsClassRegistered(const TypeRecord* type)
{
    return type->runtimeTypeIndex != kRuntimeTypeIndexUnassigned;
}

// Managers the frame needs that the data did not bring: made with their defaults.
template<class T>
void CreateManagerIfMissing(int32_t slot)
{
    if (FindGameManagerByIndex(slot) != nullptr || !IsClassRegistered(TypeOf<T>()))
        return;
    T* manager = NewObject<T>(kMemManager);
    manager->ResetToDefaults();
    manager->AwakeAfterLoad(kAwakeDefault);
    SetGameManagerByIndex(slot, manager);
}

// The scripting manager opens the program's assemblies once the runtime runs.
void CreateMonoManagerIfMissing()
{
    if (FindMonoManager() != nullptr || !s_Life.scriptingStarted || !IsClassRegistered(TypeOf<MonoManager>()))
        return;
    MonoManager* manager = NewObject<MonoManager>(kMemManager);
    manager->ResetToDefaults();
    std::vector<std::string> names;
    std::vector<int32_t> types;
    const PlayerProgramLists& lists = s_Life.lists;
    for (size_t i = 0; i < lists.assemblyCount; ++i)
    {
        names.emplace_back(lists.assemblies[i].fileName);
        types.push_back(lists.assemblyTypes != nullptr ? lists.assemblyTypes[i] : kEngineModuleAssembly);
    }
    manager->SetAssemblyList(names, types);
    manager->AwakeAfterLoad(kAwakeDefault);
}

bool IsSceneRoot(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

void DestroyIfStillAlive(InstanceID id)
{
    if (!IsRegisteredInstanceID(id))
        return;
    Object* object = ResolveInstanceID(id);
    if (object->Is<GameObject>() || object->Is<Reder::Component>())
        DestroyObjectHighLevel(object);
    else
        DestroyObject(object);
}

void DestroyObjects(bool (*selected)(Object& object))
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<Object>(), ids, true);
    for (InstanceID id : ids)
        if (IsRegisteredInstanceID(id) && selected(*ResolveInstanceID(id)))
            DestroyIfStillAlive(id);
}

void DestroySceneGameObjects(bool (*selected)(GameObject& gameObject))
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), ids, true);
    for (InstanceID id : ids)
    {
        if (!IsRegisteredInstanceID(id))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(ResolveInstanceID(id));
        if (!gameObject.IsPersistent() && selected(gameObject))
            DestroyObjectIfAllowed(&gameObject);
    }
}
} // namespace

void SetPlayerHostHooks(const PlayerHostHooks& hooks)
{
    s_Life.hostHooks = hooks;
}

const PlayerHostHooks& GetPlayerHostHooks()
{
    return s_Life.hostHooks;
}

// ---------------------------------------------------------------------------------------------
// The process.

void InitializeEngineRuntime()
{
    if (s_Life.runtimeInitialized)
        return;
    CurrentThread::RecordMainThread();
    s_Life.runtimeInitialized = true;
    InitializeMainThreadMemory();
    CreateFileSystem();
    RunRuntimeStaticInitialise();
}

void CleanupEngineRuntime()
{
    if (!s_Life.runtimeInitialized)
        return;
    s_Life.runtimeInitialized = false;
    RunRuntimeStaticCleanUp();
    CleanupLogSystem();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    CleanupPlayerLoop();
    GetMemoryManager().FrameMaintenance(true);
    ShutdownMainThreadMemory();
}

bool IsEngineRuntimeInitialized()
{
    return s_Life.runtimeInitialized;
}

bool PlayerStartScripting(const PlayerProgramLists& lists, const char* dataFolder)
{
    s_Life.lists = lists;
    SetInternalCallClassList(lists.internalCallClasses, lists.internalCallClassCount);
    SetNativeClassList(lists.nativeClasses, lists.nativeClassCount);
    SetStaticModuleList(lists.staticModules, lists.staticModuleCount);
    RuntimeSetAssemblyList(lists.assemblies, lists.assemblyCount);
    // The runtime gets the assemblies' folder for its data and configuration, and no arguments of
    // the process: one empty text.
    core::string managed = JoinPathNames(AbsoluteFolder(dataFolder), "Managed");
    const char* const arguments[] = {""};
    s_Life.scriptingStarted = InitializeScriptingRuntime(managed.c_str(), managed.c_str(), 1, arguments);
    return s_Life.scriptingStarted;
}

// ---------------------------------------------------------------------------------------------
// Start without graphics.

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath)
{
    WaitForNativeDebugger();
    const core::string data = AbsoluteFolder(dataFolder);
    const core::string bundle = AbsoluteFolder(bundlePath);
    FileSystem::SetCurrentDirectory(data.c_str());
    // Some readers open relative paths as they are: the process's own folder follows.
    if (chdir(data.c_str()) != 0)
        WarningString(FormatString("Could not enter the data folder %s", data.c_str()).c_str());
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(bundle.c_str());
    if (!InitializeEngineNoGraphics())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    GetFileSystem()->InstallPlayerDataArchive(data.c_str(), JoinPathNames(data, "data.reder3d").c_str());
    if (!FileExists(JoinPathNames(data, "globalgamemanagers").c_str()))
    {
        PrintConsole("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder);
        return false;
    }
    core::string error = LoadEarlyGameManagers("globalgamemanagers");
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks().engineStartedNoGraphics.InvokeCallbacks();
    return true;
}

bool InitializeEngineNoGraphics()
{
    CurrentThread::RecordMainThread();
    if (GetJobQueue() == nullptr)
        InitializeJobQueues();
    StartBatchDeleteThread();
    RegisterAllNativeClasses();
    RegisterPlayerClasses();
    InitializeTypeRegistry();
    CreateTypeAwakeOrderTable();
    // Text assets (scripts among them) hold no references: the unused-asset marking skips them.
    SetUnusedAssetNoTraversalClass(FindTypeByName("TextAsset"));
    BuildClassIDRemapTable();
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    if (void (*create)() = GetPlayerModuleHooks().createRenderBufferPools)
        create();

    ModuleRegistrationCallbacks& modules = GetModuleRegistrationCallbacks();
    if (!modules.initialized)
    {
        RegisterCoreModule(modules);
        RegisterStaticModules();
    }
    RunModuleRegistrationOnce(modules);
    InvokeCallbackArray(modules.initialize, nullptr);

    if (void (*create)() = GetPlayerScreenHooks().createScreenManager)
        create();
    CallTypeInitializeCallbacks();
    RegisterPlayerLoopCallbacks();
    SetPlayerLoopFixedStepTest(StepFixedTimeOfTimeManager);
    return true;
}

void RegisterBuiltinResourceFiles(const char* bundlePath)
{
    PersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap("library/reder default resources", JoinPathNames(bundlePath, "Data/reder default resources").c_str());
    core::string extra(kBuiltinExtraResources);
    for (char& c : extra)
        c = ToLowerAscii(c);
    manager.SetPathRemap(extra.c_str(), kBuiltinExtraResources);
}

void WaitForNativeDebugger()
{
    if (s_Life.waitedForNativeDebugger || !s_WaitForNativeDebugger.Read())
        return;
    ShowDebugAlert("You can attach a native debugger now if you want");
    s_Life.waitedForNativeDebugger = true;
}

void WaitForManagedDebugger()
{
    if (s_Life.waitedForManagedDebugger)
        return;
    if (std::getenv("REDER_GIVE_CHANCE_TO_ATTACH_DEBUGGER") == nullptr && !s_WaitForManagedDebugger.Read())
        return;
    ShowDebugAlert("You can attach a managed debugger now if you want");
    s_Life.waitedForManagedDebugger = true;
}

// ---------------------------------------------------------------------------------------------
// Graphics.

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
    {
        const char* reason = device->CheckGpuSupport();
        if (reason[0] != '\0')
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason);
            return false;
        }
    }
    WaitForManagedDebugger();
    core::string error = LoadRemainingGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    CreateManagerIfMissing<TagManager>(kManagerTagManager);
    CreateManagerIfMissing<TimeManager>(kManagerTimeManager);
    CreateManagerIfMissing<DelayedCallManager>(kManagerDelayedCallManager);
    CreateMonoManagerIfMissing();
    if (void (*setTimes)() = GetPlayerModuleHooks().setShaderTimeValues)
        setTimes();
    SetDeviceSRGBWrite();
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return s_Life.graphicsInitialized;
}

bool InitializeEngineGraphics()
{
    if (s_Life.graphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", GetEngineVersionWithRevision());
    if (void (*start)() = GetPlayerModuleHooks().startGraphicsModules)
        start();
    CallTypePostInitializeCallbacks();
    InitializeBuiltinResources();
    GetMessageHandler().BuildSupportMatrix();
    CallbackArray<>& rendererSceneCleanup = GetGlobalCallbacks().rendererSceneCleanup;
    if (!rendererSceneCleanup.IsRegistered(ClearImmediateRenderersOnSceneCleanup))
        rendererSceneCleanup.RegisterCallback(ClearImmediateRenderersOnSceneCleanup);
    s_Life.graphicsInitialized = true;
    SetDeviceSRGBWrite();
    GetGlobalCallbacks().engineGraphicsInitialized.InvokeCallbacks();
    return true;
}

// ---------------------------------------------------------------------------------------------
// First scene.

LoadSceneOperation* LoadFirstScene(bool async)
{
    CreateFirstScene();
    GetGlobalCallbacks().beforeFirstSceneLoad.InvokeCallbacks();
    return LoadLevelZero(async);
}

LoadSceneOperation* LoadLevelZero(bool async)
{
    DetachPersistentSceneRoots();
    if (TimeManager* time = FindTimeManager())
        time->ResetTime(true);
    BuildSettings* build = GetBuildSettings();
    core::string path = build != nullptr && !build->scenes.empty() ? build->scenes[0] : core::string();
    return LoadBuildIndexZero(path, async);
}

// ---------------------------------------------------------------------------------------------
// Rendering and presenting.

void PlayerLoadingFrame(bool present)
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (device == nullptr)
        return;
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    SetDeviceSRGBWrite();
    const PlayerModuleHooks& modules = GetPlayerModuleHooks();
    if (modules.renderFrameCameras != nullptr)
        modules.renderFrameCameras();
    device->SetBackBufferActive();
    if (!device->IsInsideFrame())
        device->BeginFrame();

    const PlayerHostHooks& host = s_Life.hostHooks;
    const int32_t displays = host.displayCount != nullptr ? host.displayCount() : 1;
    for (int32_t display = 0; display < displays; ++display)
    {
        if (host.isDisplayActive != nullptr ? !host.isDisplayActive(display) : display != 0)
            continue;
        device->SetActiveDisplay(display);
        if (modules.renderDisplayCameras != nullptr)
            modules.renderDisplayCameras(display);
        CallDisplayOverlayHook(display);
        RenderDisplayOverlays(*device, display);
    }

    device->FinishRendering();
    device->SetBackBufferActive();
    if (modules.releaseRenderPipelineFrameState != nullptr)
        modules.releaseRenderPipelineFrameState();
    SetFrameRendered(true);
    if (present)
    {
        device->EndFrame();
        PresentFrame();
    }
}

namespace
{
// Every active display's frame gets the splash over it before it is presented.
void DrawDisplaySplashes(PlayerGfxDevice& device)
{
    void (*drawSplash)(int32_t) = GetPlayerModuleHooks().drawDisplaySplash;
    if (drawSplash == nullptr)
        return;
    const PlayerHostHooks& host = s_Life.hostHooks;
    const int32_t displays = host.displayCount != nullptr ? host.displayCount() : 1;
    for (int32_t display = 0; display < displays; ++display)
    {
        if (host.isDisplayActive != nullptr ? !host.isDisplayActive(display) : display != 0)
            continue;
        device.SetActiveDisplay(display);
        device.SetBackBufferActive();
        drawSplash(display);
    }
}
} // namespace

void PresentFrame()
{
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
    {
        DrawDisplaySplashes(*device);
        device->EndOfFrameBookkeeping();
        device->SetInvertProjection(false);
        device->PresentFrame(-1);
    }
    SetFrameRendered(false);
}

void PlayerPresentFrame()
{
    if (!InBatchMode())
    {
        PresentFrame();
        return;
    }
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->EndOfFrameBookkeeping();
}

void PresentFrameIfNeeded(int32_t presentMode)
{
    if (presentMode == kPresentAfterDraw)
        PlayerPresentFrame();
}

// ---------------------------------------------------------------------------------------------
// Focus, memory, frame rate.

void SetPlayerFocus(bool focus, bool force)
{
    if (void (*suspend)(bool, uint32_t) = GetPlayerScreenHooks().setCursorLockSuspended)
        suspend(focus, kPlayerCursorSuppressedByFocusLoss);
    if (FindBuildSettings() == nullptr || (focus == s_Life.focus && !force))
        return;
    s_Life.focus = focus;
    if (!focus && s_Life.hostHooks.resetTouchState != nullptr)
        s_Life.hostHooks.resetTouchState();
    if (ManagedMethod* method = CoreMethod(kCore_Application_InvokeFocusChanged))
    {
        ManagedMethodCall call(method);
        call.AddBoolean(focus);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
    MessageData data;
    data.type = &MessageParameterType::Bool;
    data.value = &focus;
    SendMessageToAllActiveGameObjects(kOnApplicationFocus, data);
}

void SendApplicationPause(bool paused)
{
    MessageData data;
    data.type = &MessageParameterType::Bool;
    data.value = &paused;
    SendMessageToAllActiveGameObjects(kOnApplicationPause, data);
}

bool GetPlayerFocus()
{
    return s_Life.focus;
}

void NotifyLowMemory()
{
    GetGlobalCallbacks().lowMemory.InvokeCallbacks();
    CallStaticManaged(kCore_Application_CallLowMemory);
}

void SetTargetFrameRate(int32_t framesPerSecond)
{
    s_Life.targetFrameRate = framesPerSecond;
    if (s_Life.hostHooks.notifyFramerateChange != nullptr)
        s_Life.hostHooks.notifyFramerateChange(framesPerSecond);
}

int32_t GetTargetFrameRate()
{
    return s_Life.targetFrameRate;
}

// ---------------------------------------------------------------------------------------------
// Quit and clean-up.

bool ProcessQuitRequest(bool forced)
{
    if (FindGameManagerByIndex(kManagerPlayerSettings) == nullptr)
        return true;
    InputManager* input = GetInputManager();
    if (input != nullptr)
        input->QuitApplication(0);
    SendMessageToAllActiveGameObjects(kOnApplicationQuit, MessageData());

    MonoManager* scripting = FindMonoManager();
    if (scripting != nullptr && !scripting->IsShuttingDown())
    {
        if (ManagedMethod* wantsToQuit = CoreMethod(kCore_Application_Internal_ApplicationWantsToQuit))
        {
            ManagedMethodCall call(wantsToQuit);
            System::Object* exception = nullptr;
            if (!call.InvokeReturningBool(&exception) && exception == nullptr && !forced && input != nullptr)
                input->CancelQuit();
        }
    }

    const bool quitting = forced || input == nullptr || input->ShouldQuit() || input->ShouldStopDisplayLink();
    if (!quitting)
        return false;
    CallStaticManaged(kCore_Application_Internal_ApplicationQuit);
    if (void (*shutdownAudio)() = GetPlayerModuleHooks().shutdownAudioPlayback)
        shutdownAudio();
    const PlayerScreenHooks& screen = GetPlayerScreenHooks();
    if (screen.setCursorLockMode != nullptr)
    {
        screen.setCursorLockMode(0);
        screen.setCursorVisible(false);
        screen.setCursorLockSuspended(true, kPlayerCursorSuppressedByPause);
    }
    StopSceneLoading();
    return true;
}

namespace
{
// Work other threads handed to the main thread still runs at the quit, and a thread waiting in a
// send is released, while the engine's objects are still there; a thread that keeps posting
// cannot hold the quit past the limit.
constexpr int64_t kQuitPendingTasksLimitMs = 100;

void ExecutePendingScriptTasks()
{
    if (ManagedMethod* method = CoreMethod(kCore_RederSynchronizationContext_ExecutePendingTasks))
    {
        int64_t limit = kQuitPendingTasksLimitMs;
        ManagedMethodCall call(method);
        call.AddValueByPointer(&limit);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
}
} // namespace

bool PlayerQuit(bool forced)
{
    SetPlayerPauseState(kPlayerPaused);
    if (!ProcessQuitRequest(forced))
    {
        SetPlayerPauseState(kPlayerRunning);
        return false;
    }
    GetGlobalCallbacks().playerQuit.InvokeCallbacks();
    ExecutePendingScriptTasks();

    DestroyScenePreloading();
    if (s_Life.hostHooks.savePlayerPreferences != nullptr)
        s_Life.hostHooks.savePlayerPreferences();
    if (s_Life.hostHooks.stopNewInputSystem != nullptr)
        s_Life.hostHooks.stopNewInputSystem();
    CleanupEngine();
    // Files opened through the data archive close before the file system takes the archive along.
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    if (s_Life.scriptingStarted)
    {
        ShutdownScriptingRuntime();
        s_Life.scriptingStarted = false;
    }
    ShutdownJobQueues();
    return true;
}

void CleanupEngine()
{
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->AcquireThreadOwnership();
    CleanupAllObjects();
    ClearClassIDRemapTable();
    DestroyTypeAwakeOrderTable();
    GetMessageHandler().Reset();
    CallTypeCleanupCallbacks();
    // After a start that failed early the registration has not run yet: it runs now, once.
    ModuleRegistrationCallbacks& modules = GetModuleRegistrationCallbacks();
    RunModuleRegistrationOnce(modules);
    InvokeCallbackArray(modules.cleanup, nullptr);
    if (void (*destroy)() = GetPlayerModuleHooks().destroyRenderBufferPools)
        destroy();
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    if (void (*destroy)() = GetPlayerScreenHooks().destroyScreenManager)
        destroy();
    StopJobQueueWorkers();
}

void CleanupEngineGraphics()
{
    if (!s_Life.graphicsInitialized)
        return;
    if (void (*stop)() = GetPlayerModuleHooks().stopGraphicsModules)
        stop();
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->StopRenderThread();
    GetBuiltinResourceTable().UnloadAll();
    s_Life.graphicsInitialized = false;
}

void CleanupAllObjects()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.beforeCleanupAllObjects.InvokeCallbacks();

    DestroySceneGameObjects([](GameObject& gameObject) { return !IsExcludedFromScene(&gameObject) && IsSceneRoot(gameObject); });
    DestroySceneGameObjects([](GameObject& gameObject) { return gameObject.GetTransform() != nullptr && IsSceneRoot(gameObject); });
    NotifyAllScriptsBeforeCleanup();

    // Not under the object lock: destroying a persistent object takes the persistent manager's
    // locks, which loads take before the object lock.
    {
        if (void (*flush)() = GetPlayerModuleHooks().flushTextCaches)
            flush();
        if (void (*release)(int32_t) = GetPlayerModuleHooks().releaseUnusedTemporaryTextures)
            release(0);

        DestroyObjects([](Object& object) { return !object.Is<GameManager>() && !IsExcludedFromScene(&object); });
        callbacks.cleanupAllObjectsMiddle.InvokeCallbacks();
        DestroyObjects([](Object& object) { return !object.Is<GameManager>(); });
        for (int32_t slot = kGameManagerCount - 1; slot >= 1; --slot)
        {
            GameManager* manager = FindGameManagerByIndex(slot);
            if (manager == nullptr)
                continue;
            if (manager->IsPersistent())
                if (IPersistentManager* persistent = GetPersistentManagerInterface())
                    persistent->MakeObjectUnpersistent(manager->GetInstanceID(), false);
            DestroyObject(manager);
            SetGameManagerByIndex(slot, nullptr);
        }
        // The player settings last.
        DestroyObjects([](Object&) { return true; });
        if (void (*invalidate)() = GetPlayerModuleHooks().invalidateRemainingMaterials)
            invalidate();
    }
    callbacks.afterCleanupAllObjects.InvokeCallbacks();
}

void CleanupAfterLevelLoad()
{
    GetGlobalCallbacks().afterLevelLoad.InvokeCallbacks();
    const PlayerModuleHooks& modules = GetPlayerModuleHooks();
    if (modules.releaseUnusedTemporaryTextures != nullptr)
        modules.releaseUnusedTemporaryTextures(0);
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->InvalidateState();
    if (IsRuntimeInitialized())
    {
        ManagedPreCollectHook();
        CollectManagedGarbage();
    }
    if (modules.updateAllRenderers != nullptr)
        modules.updateAllRenderers();
    if (DelayedCallManager* delayed = static_cast<DelayedCallManager*>(FindGameManagerByIndex(kManagerDelayedCallManager)))
        delayed->RunDueCalls(kAfterLoadingCompleted);
}
