// The game's social service: one front for sign-in, achievements and leaderboards, over the Game
// Center back end or the offline one.
// Every area may report to it, so its header sits with the session;
// game/director/social/SocialService.cpp defines it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/social/SocialInterfaces.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

class GameInput;
class LevelAddress;
class WaitAction;
class SocialService;

// The gate's question whether an earlier success still holds.
class GateCheck final : public DelegateOf<GateCheck, bool()>
{
    REDER_CLASS(GateCheck, System::MulticastDelegate);
};

// A single-flight asynchronous operation with waiting callbacks: 0 pending, 1 idle (never run or
// failed), 2 done (succeeded).
class OperationGate final : public System::Object
{
    REDER_CLASS(OperationGate, System::Object);
    static constexpr int32_t kPending = 0;
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kDone = 2;

    void ctor(Ref<System::Action> start, Ref<GateCheck> check);
    void Begin();
    void Request(Ref<RederEngine::SocialPlatforms::BoolCallback> callback);
    // InvalidOperationException unless pending.
    void Complete(bool success);
    bool IsDone() { return state == kDone; }

    int32_t state;
    Ref<System::Collections::Generic::List<RederEngine::SocialPlatforms::BoolCallback>> waiting;
    Ref<System::Action> start;
    // Null: an earlier success always holds.
    Ref<GateCheck> check;
};

// One sign-in attempt: the first answer wins, the platform's or the time-out's.
class SignInAttempt final : public System::Object
{
    REDER_CLASS(SignInAttempt, System::Object);
    static constexpr float kTimeout = 5.0f;
    void ctor(Ref<SocialService> owner);
    void OnSignInResult(bool success);
    void OnSignInTimeout();

    Ref<SocialService> owner;
    bool done;
    Ref<WaitAction> wait;
    Ref<RederEngine::SocialPlatforms::BoolCallback> result;
};

class SocialService final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SocialService, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "SocialService";
    static constexpr const char* kIdentifierPrefix = "com.zintra.reder.";
    // The platform setting that picks the offline back end.
    static constexpr int32_t kOfflinePlatformSetting = 3;
    static constexpr int32_t kViewInputLevel = 30;
    static constexpr const char* kUnavailableKey = "social_unavailable";
    static constexpr const char* kPlatformNameKey = "social_platform_name";
    struct Statics
    {
        Ref<SocialService> instance;
    };

    static Ref<SocialService> get_Instance();
    // The back end for a platform setting: the offline one for 3, else the Game Center binding.
    static Ref<System::Object> ChooseBackend(int32_t platformSetting);
    void Init();
    // Init over a given back end (tests).
    void InitWith(Ref<System::Object> chosen);
    // The director's start-up call: signs in again unless signed in or signing in; the value is
    // not used.
    void Initialise(bool value);
    // The back end's periodic operation; the map session calls it every few seconds.
    void Poll();
    Ref<System::Object> get_Backend() { return backend; }
    void set_Backend(Ref<System::Object> value);

    static Ref<System::String> AchievementId(Ref<System::String> name);
    static Ref<System::String> LeaderboardId(Ref<System::String> name);
    static Ref<System::String> LeaderboardName(Ref<LevelAddress> address);

    void SignIn();
    // The callback gets the back end's platform object, or null when sign-in failed.
    void SignIn(Ref<System::ActionOf<System::Object>> callback);
    bool IsAuthenticated();
    void ReportAchievement(Ref<System::String> name, float fraction, Ref<RederEngine::SocialPlatforms::BoolCallback> callback);
    void ReportLevelScore(Ref<LevelAddress> address, int64_t score);
    void ShowAchievements();
    void ShowLeaderboard(Ref<LevelAddress> address);
    void ResetAchievements();
    static void ShowUnavailableNotice();
    static void Log(Ref<System::Object> value);

    void SignInWithTimeout();
    void OnViewVisibilityChanged(bool visible);
    void Update();
    Ref<OperationGate> get_Gate() { return gate; }
    Ref<SignInAttempt> get_Attempt() { return attempt; }
    bool get_ViewVisible() { return viewVisible; }

    Ref<OperationGate> gate;
    Ref<System::Object> backend;
    Ref<GameInput> inputLayer;
    bool viewVisible;
    Ref<SignInAttempt> attempt;

private:
    RederEngine::SocialPlatforms::SocialPlatformInterface* Platform();
};
