#include "engine/social/GameCenterBridge.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/Texture2D.h"

namespace
{
const char* const kGameKitClassNames[kGameKitClassCount] = {"GKScore",  "GKAchievement", "GKAchievementDescription", "GKLeaderboard",
                                                            "GKPlayer", "GKGameCenterViewController", "GKLocalPlayer"};

struct GameKitClasses
{
    bool loaded = false;
    bool present[kGameKitClassCount] = {};
};
GameKitClasses s_Classes;

void LoadGameKit()
{
    if (s_Classes.loaded)
        return;
    if (NSBundleLoadFramework(kGameKitFrameworkPath))
        for (int i = 0; i < kGameKitClassCount; ++i)
            s_Classes.present[i] = NSClassExists(kGameKitClassNames[i]);
    s_Classes.loaded = true;
}

// The receivers by name, with their slots in the module's lookup table.
struct ReceiverSlot
{
    const char* name;
    int32_t slot;
};
const ReceiverSlot kReceivers[] = {
    {"AchievementCallbackWrapper", kGameCenter_GameCenterPlatform_AchievementCallbackWrapper},
    {"AuthenticateCallbackWrapper", kGameCenter_GameCenterPlatform_AuthenticateCallbackWrapper},
    {"ClearAchievementDescriptions", kGameCenter_GameCenterPlatform_ClearAchievementDescriptions},
    {"ClearFriends", kGameCenter_GameCenterPlatform_ClearFriends},
    {"ClearUsers", kGameCenter_GameCenterPlatform_ClearUsers},
    {"LeaderboardCallbackWrapper", kGameCenter_GameCenterPlatform_LeaderboardCallbackWrapper},
    {"ProgressCallbackWrapper", kGameCenter_GameCenterPlatform_ProgressCallbackWrapper},
    {"ScoreCallbackWrapper", kGameCenter_GameCenterPlatform_ScoreCallbackWrapper},
    {"ScoreLoaderCallbackWrapper", kGameCenter_GameCenterPlatform_ScoreLoaderCallbackWrapper},
    {"SetAchievementDescription", kGameCenter_GameCenterPlatform_SetAchievementDescription},
    {"SetAchievementDescriptionImage", kGameCenter_GameCenterPlatform_SetAchievementDescriptionImage},
    {"SetFriendImage", kGameCenter_GameCenterPlatform_SetFriendImage},
    {"SetFriends", kGameCenter_GameCenterPlatform_SetFriends},
    {"SetUser", kGameCenter_GameCenterPlatform_SetUser},
    {"SetUserImage", kGameCenter_GameCenterPlatform_SetUserImage},
    {"TriggerAchievementDescriptionCallback", kGameCenter_GameCenterPlatform_TriggerAchievementDescriptionCallback},
    {"TriggerFriendsCallbackWrapper", kGameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper},
    {"TriggerResetAchievementCallback", kGameCenter_GameCenterPlatform_TriggerResetAchievementCallback},
    {"TriggerUsersCallbackWrapper", kGameCenter_GameCenterPlatform_TriggerUsersCallbackWrapper},
};

ManagedMethod* ReceiverMethod(const char* name)
{
    for (const ReceiverSlot& receiver : kReceivers)
        if (std::strcmp(receiver.name, name) == 0)
            return GetGameCenterModuleLookupTable()[receiver.slot].method;
    return nullptr;
}

GameCenterCallObserver s_Observer = nullptr;

void Observe(const char* method, const ManagedMethodCall& call)
{
    if (s_Observer == nullptr)
        return;
    std::string line = method;
    for (int32_t i = 0; i < call.GetArgumentCount(); ++i)
    {
        line += ' ';
        void* argument = call.GetArgumentPointer(i);
        switch (call.GetArgumentKind(i))
        {
        case kManagedArgumentInt:
            line += std::to_string(*static_cast<int32_t*>(argument));
            break;
        case kManagedArgumentString:
            line += argument ? static_cast<System::String*>(argument)->ToUtf8() : std::string("null");
            break;
        case kManagedArgumentArray:
            line += argument ? "[" + std::to_string(static_cast<System::ArrayBase*>(argument)->get_Length()) + "]" : std::string("null");
            break;
        case kManagedArgumentValueByPointer:
            line += "rec";
            break;
        default:
            line += argument ? "obj" : "null";
            break;
        }
    }
    s_Observer(line);
}

void Invoke(const char* method, ManagedMethodCall& call)
{
    Observe(method, call);
    ManagedThreadScope scope(GetManagedDomain());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

enum class EntryArguments
{
    Callback,
    CallbackAndInt,
    CallbackAndArray,
    Int,
    IntAndText,
};

struct GameCenterCallback
{
    const char* method = nullptr;
    EntryArguments arguments = EntryArguments::Callback;
    ManagedObjectHandle callback;
    ManagedObjectHandle array;
    int32_t number = 0;
    bool hasText = false;
    std::string text;
};

GameCenterCallback MakeEntry(const char* method, EntryArguments arguments, const ManagedObjectHandle& callback)
{
    GameCenterCallback entry;
    entry.method = method;
    entry.arguments = arguments;
    entry.callback = callback;
    return entry;
}

std::recursive_mutex s_QueueLock;
std::deque<GameCenterCallback>& GameCenterCallbackQueue()
{
    static std::deque<GameCenterCallback>* queue = new std::deque<GameCenterCallback>();
    return *queue;
}

void Append(GameCenterCallback entry)
{
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    GameCenterCallbackQueue().push_back(std::move(entry));
}

void ReleaseEntry(GameCenterCallback& entry)
{
    ReleaseCallbackHandle(entry.callback);
    ReleaseCallbackHandle(entry.array);
}

void RunEntry(GameCenterCallback& entry)
{
    ManagedMethodCall call(ReceiverMethod(entry.method));
    switch (entry.arguments)
    {
    case EntryArguments::Callback:
        call.AddObject(HandleTarget(entry.callback));
        break;
    case EntryArguments::CallbackAndInt:
        call.AddObject(HandleTarget(entry.callback));
        call.AddInt(entry.number);
        break;
    case EntryArguments::CallbackAndArray:
        call.AddObject(HandleTarget(entry.callback));
        call.AddArray(static_cast<System::ArrayBase*>(HandleTarget(entry.array)));
        break;
    case EntryArguments::Int:
        call.AddInt(entry.number);
        break;
    case EntryArguments::IntAndText:
        call.AddInt(entry.number);
        call.AddString(entry.hasText ? entry.text.c_str() : nullptr);
        break;
    }
    Invoke(entry.method, call);
}

void RunMainThreadWork(void* userData)
{
    auto* work = static_cast<std::function<void()>*>(userData);
    (*work)();
    delete work;
}

bool s_ModuleInstalled = false;
const RequiredComponentList kGameCenterModule = {nullptr, 0};

int FindStep(const char* name)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::strcmp(GetPlayerLoopStepName(i), name) == 0)
            return i;
    return -1;
}

void InstallGameCenterStep()
{
    if (s_ModuleInstalled)
        return;
    const int step = FindStep("PostLateUpdate/ExecuteGameCenterCallbacks");
    if (step >= 0)
        GetPlayerLoopStepTable().nativeSteps[step] = &RunNextGameCenterCallback;
    s_ModuleInstalled = true;
}
} // namespace

bool GameKitHasClass(GameKitClass klass)
{
    if (!s_Classes.present[klass])
        LoadGameKit();
    return s_Classes.present[klass];
}

void ForgetGameKit()
{
    s_Classes = GameKitClasses();
}

void CallGameCenterPlatformNow(const char* method, ManagedMethodCall& call)
{
    ManagedMethodCall prepared(ReceiverMethod(method));
    prepared.CopyArgumentsFrom(call);
    Invoke(method, prepared);
}

void CallGameCenterObjectNow(System::Object* target, const char* method, ManagedMethodCall& call)
{
    ManagedMethodCall prepared(target, method);
    prepared.CopyArgumentsFrom(call);
    Invoke(method, prepared);
}

ManagedObjectHandle AcquireCallbackHandle(System::Object* callback)
{
    ManagedObjectHandle handle;
    const ManagedObjectBridge* bridge = GetManagedObjectBridge();
    if (callback != nullptr && bridge != nullptr)
        bridge->acquireStrong(handle, reinterpret_cast<ManagedObject*>(callback));
    return handle;
}

void ReleaseCallbackHandle(ManagedObjectHandle& handle)
{
    const ManagedObjectBridge* bridge = GetManagedObjectBridge();
    if (handle.HasTarget() && bridge != nullptr)
        bridge->release(handle);
}

System::Object* HandleTarget(const ManagedObjectHandle& handle)
{
    return handle.HasTarget() ? reinterpret_cast<System::Object*>(handle.cachedObject) : nullptr;
}

void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback)
{
    Append(MakeEntry(method, EntryArguments::Callback, callback));
}

void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback, int32_t value)
{
    GameCenterCallback entry = MakeEntry(method, EntryArguments::CallbackAndInt, callback);
    entry.number = value;
    Append(std::move(entry));
}

void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback, System::ArrayBase* array)
{
    GameCenterCallback entry = MakeEntry(method, EntryArguments::CallbackAndArray, callback);
    entry.array = AcquireCallbackHandle(array);
    Append(std::move(entry));
}

void QueueGameCenterCallback(const char* method, int32_t value)
{
    GameCenterCallback entry = MakeEntry(method, EntryArguments::Int, ManagedObjectHandle());
    entry.number = value;
    Append(std::move(entry));
}

void QueueGameCenterCallback(const char* method, int32_t value, const char* text)
{
    GameCenterCallback entry = MakeEntry(method, EntryArguments::IntAndText, ManagedObjectHandle());
    entry.number = value;
    entry.hasText = text != nullptr;
    entry.text = text != nullptr ? text : "";
    Append(std::move(entry));
}

void RunNextGameCenterCallback()
{
    // Taken under the lock and run outside it: a callback may call into the kit, which answers
    // under a lock of its own and queues completions from there.
    GameCenterCallback entry;
    {
        std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
        if (GameCenterCallbackQueue().empty())
            return;
        entry = GameCenterCallbackQueue().front();
        GameCenterCallbackQueue().pop_front();
    }
    RunEntry(entry);
    ReleaseEntry(entry);
}

size_t GetGameCenterCallbackCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    return GameCenterCallbackQueue().size();
}

void ClearGameCenterCallbacks()
{
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    for (GameCenterCallback& entry : GameCenterCallbackQueue())
        ReleaseEntry(entry);
    GameCenterCallbackQueue().clear();
}

void RunOnGameCenterMainThread(std::function<void()> work)
{
    BackgroundJobQueue* jobs = GetBackgroundJobQueue();
    if (CurrentThread::IsMainThread() || jobs == nullptr)
    {
        work();
        return;
    }
    jobs->ScheduleMainThreadJob(&RunMainThreadWork, new std::function<void()>(std::move(work)));
}

void PresentGameCenterView(const UIViewControllerRef& controller)
{
    HostRootViewController().presentViewController(controller, true, nullptr);
    SetPlayerFocus(false, false);
}

void RegainFocusAfterGameCenterView()
{
    SetPlayerFocus(true, false);
}

namespace
{
// A texture engine object made at run time, not loaded from the player data.
Texture2D* CreateRuntimeTexture2D()
{
    return NewObject<Texture2D>();
}
} // namespace

System::Object* PlaceholderUserImage()
{
    Texture2D* texture = CreateRuntimeTexture2D();
    texture->InitStorage(76, 76, kTexFormatARGB32, kTexCreateDontFill, 1, 1);
    return GetOrCreateManagedObject(texture);
}

System::Object* TextureFromPlatformImage(const UIImage& image)
{
    Texture2D* texture = CreateRuntimeTexture2D();
    if (texture->InitStorage(int(image.width), int(image.height), kTexFormatARGB32, kTexCreateDontFill, 1, 1) && !image.png.empty())
        LoadImageIntoTexture(*texture, image.png.data(), image.png.size(), false);
    return GetOrCreateManagedObject(texture);
}

// A photo that came with an error still stands; no photo at all gets the placeholder.
System::Object* PhotoOrPlaceholder(const UIImageRef& photo, const GKErrorRef&)
{
    return photo ? TextureFromPlatformImage(*photo) : PlaceholderUserImage();
}

void SetGameCenterCallObserver(GameCenterCallObserver observer)
{
    s_Observer = observer;
}

void RegisterGameCenterModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kGameCenterModule);
    registry.initialize.RegisterCallback([](void*) { InstallGameCenterStep(); });
    // A later start of the engine in this process puts the step in again.
    registry.cleanup.RegisterCallback([](void*) { s_ModuleInstalled = false; });
}

void GameCenterPlatformLog(const std::string& line)
{
    PrintConsole("%s", line.c_str());
}

std::string PlatformDateDescription(double seconds)
{
    const std::time_t time = std::time_t(std::floor(seconds));
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

System::String* ManagedTextOrNull(const std::string& text)
{
    return text.empty() ? nullptr : System::String::New(text.c_str()).Get();
}
