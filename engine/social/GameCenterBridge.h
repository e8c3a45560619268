// What the Game Center bridge shares: GameKit loaded once at run time, the delivery of results to
// the managed GameCenterPlatform (data at once, script callbacks through a queue that the step
// "PostLateUpdate/ExecuteGameCenterCallbacks" drains one entry per frame), presenting Game Center
// views, and platform images as textures.
//
// Kit completions may arrive on the kit's threads; the bridge hands each completion's whole work
// to the main thread first (at once when it already runs there), so receivers that write managed
// caches and make textures run on the main thread, in order, before the queued completion.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "engine/objects/ManagedObjectHandle.h"
#include "engine/social/GameKitApi.h"

class ManagedMethodCall;
struct ManagedDomain;
namespace System
{
class Object;
class String;
class ArrayBase;
} // namespace System

// The seven classes, in lookup order.
enum GameKitClass : int32_t
{
    kGKScore,
    kGKAchievement,
    kGKAchievementDescription,
    kGKLeaderboard,
    kGKPlayer,
    kGKGameCenterViewController,
    kGKLocalPlayer,
    kGameKitClassCount,
};
inline constexpr const char* kGameKitFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

// Loads the framework on first use; false when it or the class is absent.
bool GameKitHasClass(GameKitClass klass);
// Looks the framework up again on next use (tests that change what the host offers).
void ForgetGameKit();

// The receiver of GameCenterPlatform with that name, called now on the calling thread.
void CallGameCenterPlatformNow(const char* method, ManagedMethodCall& call);
// The same for an instance method of the object's class (the leaderboard load owner's setters).
void CallGameCenterObjectNow(System::Object* target, const char* method, ManagedMethodCall& call);

// A strong handle on a script's callback, held until its completion has run; none for null.
ManagedObjectHandle AcquireCallbackHandle(System::Object* callback);
void ReleaseCallbackHandle(ManagedObjectHandle& handle);
System::Object* HandleTarget(const ManagedObjectHandle& handle);

// Queued completions: the entry takes over the handle and releases it after its call.
void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback);
void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback, int32_t value);
void QueueGameCenterCallback(const char* method, ManagedObjectHandle callback, System::ArrayBase* array);
void QueueGameCenterCallback(const char* method, int32_t value);
// A null text passes a null string.
void QueueGameCenterCallback(const char* method, int32_t value, const char* text);
// The step function: runs the oldest queued completion, if any.
void RunNextGameCenterCallback();
size_t GetGameCenterCallbackCount();
// Drops every queued completion, releasing its handles (tests and clean-up).
void ClearGameCenterCallbacks();

// Runs the work on the main thread: at once there, else through the main-thread job queue.
void RunOnGameCenterMainThread(std::function<void()> work);

// Presents on the host's root view controller and gives up the player's focus; dismissing regains it.
void PresentGameCenterView(const UIViewControllerRef& controller);
void RegainFocusAfterGameCenterView();

// Textures of 76 x 76 in format 5 without pixels, and from a platform image's PNG encoding.
System::Object* PlaceholderUserImage();
System::Object* TextureFromPlatformImage(const UIImage& image);
System::Object* PhotoOrPlaceholder(const UIImageRef& photo, const GKErrorRef& error);

// Every managed call the bridge makes, as "Method arg arg ..." (ints, texts, "null", "obj",
// "rec", "[n]" for arrays); null stops observing. For tests.
using GameCenterCallObserver = void (*)(const std::string& call);
void SetGameCenterCallObserver(GameCenterCallObserver observer);

struct ModuleRegistrationCallbacks;
// The module: its start-up puts RunNextGameCenterCallback into its player-loop slot once, its
// clean-up forgets that it did.
void RegisterGameCenterModule(ModuleRegistrationCallbacks& registry);

// One line of the platform's log (the kit's own diagnostics); the text is never a format.
void GameCenterPlatformLog(const std::string& line);
// A date (seconds since 1970) as the platform describes it in logs: "2026-12-31 11:00:00 +0000".
std::string PlatformDateDescription(double seconds);

// A managed string from the kit's UTF-8 text; an empty text is an absent one: null.
System::String* ManagedTextOrNull(const std::string& text);
