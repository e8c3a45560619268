#include "engine/social/GcLeaderboards.h"

#include <memory>
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace GameCenter::GcLeaderboard
{
namespace
{
using RederEngine::SocialPlatforms::GameCenter::GcScoreData;

struct NativeLeaderboardLoad
{
    GKLeaderboardRef leaderboard;
    // The managed owner; the collector does not move objects and the platform's list keeps it.
    System::Object* owner = nullptr;
};

struct LeaderboardWrapper
{
    std::shared_ptr<GKGameCenterViewController> m_LeaderboardController;
};
std::unique_ptr<LeaderboardWrapper> s_ViewWrapper;

void FillScore(GcScoreData& record, const GKScore& score)
{
    record.leaderboardIdentifier = ManagedTextOrNull(score.leaderboardIdentifier);
    record.valueLow = int32_t(uint32_t(uint64_t(score.value)));
    record.valueHigh = int32_t(uint32_t(uint64_t(score.value) >> 32));
    record.date = int32_t(int64_t(score.date));
    record.formattedValue = ManagedTextOrNull(score.formattedValue);
    record.playerID = score.player ? ManagedTextOrNull(score.player->playerID) : nullptr;
    record.rank = score.rank;
}

void CallOwner(System::Object* owner, const char* method, ManagedMethodCall& call)
{
    CallGameCenterObjectNow(owner, method, call);
}

// Results reach the owner (toOwner) or the script's score-array callback.
void RunScoreLoader(const GKLeaderboardRef& leaderboard, System::Object* owner, bool toOwner, System::Object* callback)
{
    const ManagedObjectHandle handle = AcquireCallbackHandle(callback);
    leaderboard->loadScoresWithCompletionHandler([leaderboard, owner, toOwner, handle](const GKScoreList* scores, GKErrorRef error) {
        GKScoreList loaded = scores ? *scores : GKScoreList();
        RunOnGameCenterMainThread([leaderboard, owner, toOwner, handle, loaded, error] {
            const int32_t count = int32_t(loaded.size());
            System::ArrayBase* array = NewManagedArray(GetGameCenterModuleLookupTable()[kGameCenter_GcScoreData].klass, uint32_t(count));
            auto* records = static_cast<GcScoreData*>(array->Data());
            if (error)
            {
                GameCenterPlatformLog("Failed to load scores " + error->localizedDescription + "\n");
                if (toOwner)
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", handle, 0);
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const GKScore& score = *loaded[size_t(i)];
                    GameCenterPlatformLog("Nr " + std::to_string(i) + ": " + (score.player ? score.player->playerID : std::string()) + " - " +
                                          score.formattedValue + " - " + PlatformDateDescription(score.date) + "\n");
                    FillScore(records[i], score);
                }
                if (toOwner)
                {
                    ManagedMethodCall scoresCall(static_cast<ManagedMethod*>(nullptr));
                    scoresCall.AddArray(array);
                    CallOwner(owner, "SetScores", scoresCall);
                    if (leaderboard->localPlayerScore)
                    {
                        GcScoreData local{};
                        FillScore(local, *leaderboard->localPlayerScore);
                        ManagedMethodCall localCall(static_cast<ManagedMethod*>(nullptr));
                        localCall.AddValueByPointer(&local);
                        CallOwner(owner, "SetLocalScore", localCall);
                    }
                    ManagedMethodCall rangeCall(static_cast<ManagedMethod*>(nullptr));
                    rangeCall.AddInt(int32_t(leaderboard->maxRange));
                    CallOwner(owner, "SetMaxRange", rangeCall);
                    ManagedMethodCall titleCall(static_cast<ManagedMethod*>(nullptr));
                    titleCall.AddString(leaderboard->title.c_str());
                    CallOwner(owner, "SetTitle", titleCall);
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", handle, 1);
                }
            }
            if (!toOwner)
            {
                ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
                call.AddObject(HandleTarget(handle));
                call.AddArray(array);
                CallGameCenterPlatformNow("ScoreLoaderCallbackWrapper", call);
                ManagedObjectHandle held = handle;
                ReleaseCallbackHandle(held);
            }
        });
    });
}

void PerformCreateLeaderboard(const std::vector<std::string>* userIDs, std::function<void(GKLeaderboardRef)> created)
{
    if (userIDs == nullptr)
    {
        created(std::make_shared<GKLeaderboard>());
        return;
    }
    GKPlayer::loadPlayersForIdentifiers(*userIDs, [created](const GKPlayerList* players, GKErrorRef error) {
        GKPlayerList loaded = players && !error ? *players : GKPlayerList();
        RunOnGameCenterMainThread([created, loaded, error] {
            if (error)
            {
                GameCenterPlatformLog("Failed to init leaderboard with player ids " + error->localizedDescription + "\n");
                created(std::make_shared<GKLeaderboard>());
                return;
            }
            created(std::make_shared<GKLeaderboard>(loaded));
        });
    });
}
} // namespace

intptr_t LoadScores(System::Object* owner, const std::string& leaderboard, int32_t from, int32_t count, const std::vector<std::string>* userIDs,
                    int32_t userScope, int32_t timeScope, System::Object* callback)
{
    auto* load = new NativeLeaderboardLoad();
    load->owner = owner;
    // Without GameKit the record stays empty: never loading, and no completion.
    if (!GameKitHasClass(kGKLeaderboard))
        return reinterpret_cast<intptr_t>(load);
    // The callback object is held by a handle as soon as the load starts, before the kit answers.
    auto callbackHandle = std::make_shared<ManagedObjectHandle>(AcquireCallbackHandle(callback));
    PerformCreateLeaderboard(userIDs, [load, leaderboard, from, count, userScope, timeScope, callbackHandle](GKLeaderboardRef created) {
        load->leaderboard = created;
        created->identifier = leaderboard;
        created->timeScope = timeScope;
        created->playerScope = userScope;
        created->range = {int64_t(from), int64_t(count)};
        RunScoreLoader(created, load->owner, true, HandleTarget(*callbackHandle));
        ReleaseCallbackHandle(*callbackHandle);
    });
    return reinterpret_cast<intptr_t>(load);
}

bool Loading(intptr_t handle)
{
    auto* load = reinterpret_cast<NativeLeaderboardLoad*>(handle);
    return load != nullptr && load->leaderboard && load->leaderboard->isLoading();
}

void Dispose(intptr_t handle)
{
    delete reinterpret_cast<NativeLeaderboardLoad*>(handle);
}

void ShowLeaderboardUI(const std::string* name, int32_t timeScope)
{
    if (!s_ViewWrapper)
        s_ViewWrapper = std::make_unique<LeaderboardWrapper>();
    s_ViewWrapper->m_LeaderboardController.reset();
    if (!GameKitHasClass(kGKGameCenterViewController))
        return;
    auto view = std::make_shared<GKGameCenterViewController>();
    s_ViewWrapper->m_LeaderboardController = view;
    view->gameCenterDelegate = [](GKGameCenterViewController&) {
        HostRootViewController().dismissViewControllerAnimated(true, nullptr);
        RegainFocusAfterGameCenterView();
        s_ViewWrapper.reset();
    };
    view->viewState = GKGameCenterViewControllerStateLeaderboards;
    if (name != nullptr)
    {
        view->leaderboardIdentifierSet = true;
        view->leaderboardIdentifier = *name;
        view->timeScopeSet = true;
        view->leaderboardTimeScope = timeScope;
    }
    PresentGameCenterView(view);
}
} // namespace GameCenter::GcLeaderboard

// Score reports and the top score share the leaderboards' score loader.
namespace GameCenter::GcScore
{
using namespace GameCenter::GcLeaderboard;

void ReportScore(int64_t score, const std::string& leaderboard, System::Object* callback)
{
    if (!GameKitHasClass(kGKScore))
        return;
    auto platformScore = std::make_shared<GKScore>(leaderboard);
    platformScore->value = score;
    const ManagedObjectHandle handle = AcquireCallbackHandle(callback);
    GKScore::reportScores({platformScore}, [handle](GKErrorRef error) {
        const int32_t success = error ? 0 : 1;
        RunOnGameCenterMainThread([handle, success] { QueueGameCenterCallback("ScoreCallbackWrapper", handle, success); });
    });
}

void LoadScores(const std::string& leaderboard, System::Object* callback)
{
    if (!GameKitHasClass(kGKLeaderboard))
        return;
    auto board = std::make_shared<GKLeaderboard>();
    board->identifier = leaderboard;
    board->timeScope = 2;
    board->range = {1, 1};
    RunScoreLoader(board, nullptr, false, callback);
}
} // namespace GameCenter::GcScore
