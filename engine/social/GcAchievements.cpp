#include "engine/social/GcAchievements.h"

#include <atomic>
#include <map>
#include <memory>
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace GameCenter::GcAchievement
{
namespace
{
using RederEngine::SocialPlatforms::GameCenter::GcAchievementData;
using RederEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using Cache = std::map<std::string, GKAchievementRef>;

// Created by the first successful load or report, replaced by every successful load.
std::shared_ptr<Cache> reportedAchievementCache;
bool showsCompletionBannerDefault = false;

// The achievements view the bridge presented; dropped when it finishes.
struct AchievementWrapper
{
    std::shared_ptr<GKGameCenterViewController> m_AchievementsView;
};
std::unique_ptr<AchievementWrapper> s_ViewWrapper;

void CallWithInt(const char* method, int32_t value)
{
    ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
    call.AddInt(value);
    CallGameCenterPlatformNow(method, call);
}

int32_t EpochSeconds(double seconds)
{
    return int32_t(int64_t(seconds));
}

void StoreDescriptions(const GKAchievementDescriptionList& descriptions, ManagedObjectHandle callback)
{
    const int32_t count = int32_t(descriptions.size());
    CallWithInt("ClearAchievementDescriptions", count);
    if (count == 0)
    {
        QueueGameCenterCallback("TriggerAchievementDescriptionCallback", callback);
        return;
    }
    auto handle = std::make_shared<ManagedObjectHandle>(callback);
    // Counted per batch: overlapping loads each trigger once, after their own images.
    auto descriptionImageLoadCount = std::make_shared<std::atomic<int32_t>>(0);
    for (int32_t i = 0; i < count; ++i)
    {
        const GKAchievementDescription& description = *descriptions[size_t(i)];
        GcAchievementDescriptionData record{};
        record.identifier = ManagedTextOrNull(description.identifier);
        record.title = ManagedTextOrNull(description.title);
        record.achievedDescription = ManagedTextOrNull(description.achievedDescription);
        record.unachievedDescription = ManagedTextOrNull(description.unachievedDescription);
        record.isHidden = description.hidden ? 1 : 0;
        record.maximumPoints = description.maximumPoints;
        ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
        call.AddValueByPointer(&record);
        call.AddInt(i);
        CallGameCenterPlatformNow("SetAchievementDescription", call);
        description.loadImageWithCompletionHandler([i, count, descriptionImageLoadCount, handle](UIImageRef image, GKErrorRef error) {
            RunOnGameCenterMainThread([i, count, descriptionImageLoadCount, handle, image, error] {
                if (!error && image)
                {
                    ManagedMethodCall imageCall(static_cast<ManagedMethod*>(nullptr));
                    imageCall.AddObject(TextureFromPlatformImage(*image));
                    imageCall.AddInt(i);
                    CallGameCenterPlatformNow("SetAchievementDescriptionImage", imageCall);
                }
                if (++*descriptionImageLoadCount == count)
                    QueueGameCenterCallback("TriggerAchievementDescriptionCallback", *handle);
            });
        });
    }
}

System::ArrayBase* NewAchievementArray(int32_t count)
{
    return NewManagedArray(GetGameCenterModuleLookupTable()[kGameCenter_GcAchievementData].klass, uint32_t(count));
}

void ReportSingleAchievement(const GKAchievementRef& achievement, std::function<void(GKErrorRef)> completion)
{
    GKAchievement::reportAchievements({achievement}, std::move(completion));
}

void ReportProgressWithCache(double progress, const std::string& identifier, const std::function<void(bool)>& done)
{
    Cache& cache = *reportedAchievementCache;
    GKAchievementRef toReport;
    auto found = cache.find(identifier);
    if (found != cache.end())
    {
        GKAchievementRef achievement = found->second;
        if (achievement->percentComplete < 100.0 && achievement->percentComplete < progress)
        {
            achievement->showsCompletionBanner = showsCompletionBannerDefault;
            achievement->percentComplete = progress;
            toReport = achievement;
        }
    }
    else
    {
        toReport = std::make_shared<GKAchievement>(identifier);
        toReport->percentComplete = progress;
        toReport->showsCompletionBanner = showsCompletionBannerDefault;
        cache[identifier] = toReport;
    }
    if (!toReport)
    {
        done(false);
        return;
    }
    ReportSingleAchievement(toReport, [done](GKErrorRef error) {
        const bool success = !error;
        RunOnGameCenterMainThread([done, success] { done(success); });
    });
}
} // namespace

void LoadAchievements(System::Object* callback)
{
    if (!GameKitHasClass(kGKAchievement))
        return;
    const ManagedObjectHandle handle = AcquireCallbackHandle(callback);
    GKAchievement::loadAchievementsWithCompletionHandler([handle](const GKAchievementList* achievements, GKErrorRef error) {
        GKAchievementList loaded = achievements ? *achievements : GKAchievementList();
        RunOnGameCenterMainThread([handle, loaded, error] {
            if (error)
            {
                GameCenterPlatformLog("Failed to load achievements " + error->localizedDescription + "\n");
                QueueGameCenterCallback("AchievementCallbackWrapper", handle, NewAchievementArray(0));
                return;
            }
            const int32_t count = int32_t(loaded.size());
            System::ArrayBase* array = NewAchievementArray(count);
            auto cache = std::make_shared<Cache>();
            auto* records = static_cast<GcAchievementData*>(array->Data());
            for (int32_t i = 0; i < count; ++i)
            {
                const GKAchievementRef& achievement = loaded[size_t(i)];
                GameCenterPlatformLog("Nr " + std::to_string(i) + ": " + achievement->identifier + " - " + std::to_string(achievement->isCompleted() ? 1 : 0) +
                                 " - " + PlatformDateDescription(achievement->lastReportedDate) + "\n");
                (*cache)[achievement->identifier] = achievement;
                records[i].identifier = ManagedTextOrNull(achievement->identifier);
                records[i].percentComplete = achievement->percentComplete;
                records[i].isCompleted = achievement->isCompleted() ? 1 : 0;
                records[i].isHidden = achievement->hidden ? 1 : 0;
                records[i].lastReportedDate = EpochSeconds(achievement->lastReportedDate);
            }
            reportedAchievementCache = cache;
            QueueGameCenterCallback("AchievementCallbackWrapper", handle, array);
        });
    });
}

void ReportProgress(const std::string& identifier, double progress, System::Object* callback)
{
    if (!GameKitHasClass(kGKAchievement))
        return;
    auto handle = std::make_shared<ManagedObjectHandle>(AcquireCallbackHandle(callback));
    const std::function<void(bool)> done = [handle](bool success) {
        QueueGameCenterCallback("ProgressCallbackWrapper", *handle, success ? 1 : 0);
        *handle = ManagedObjectHandle();
    };
    if (reportedAchievementCache)
    {
        ReportProgressWithCache(progress, identifier, done);
        return;
    }
    GKAchievement::loadAchievementsWithCompletionHandler([identifier, progress, done](const GKAchievementList* achievements, GKErrorRef error) {
        GKAchievementList loaded = achievements ? *achievements : GKAchievementList();
        RunOnGameCenterMainThread([identifier, progress, done, loaded, error] {
            if (error)
            {
                done(false);
                return;
            }
            if (!reportedAchievementCache)
            {
                auto cache = std::make_shared<Cache>();
                for (const GKAchievementRef& achievement : loaded)
                    (*cache)[achievement->identifier] = achievement;
                reportedAchievementCache = cache;
            }
            ReportProgressWithCache(progress, identifier, done);
        });
    });
}

// Without GameKit a reset never answers: the script is not told of a success that did not happen.
void ResetAllAchievements()
{
    if (!GameKitHasClass(kGKAchievement))
        return;
    GKAchievement::resetAchievementsWithCompletionHandler([](GKErrorRef error) {
        const int32_t result = error ? 0 : 1;
        RunOnGameCenterMainThread([result] { QueueGameCenterCallback("TriggerResetAchievementCallback", result); });
    });
}

void ShowDefaultAchievementBanner(bool value)
{
    showsCompletionBannerDefault = value;
}

void ResetBridgeState()
{
    reportedAchievementCache.reset();
    showsCompletionBannerDefault = false;
    s_ViewWrapper.reset();
}
} // namespace GameCenter::GcAchievement

// The descriptions and the view share the achievements' bridge state.
namespace GameCenter::GcAchievementDescription
{
using namespace GameCenter::GcAchievement;

void LoadAchievementDescriptions(System::Object* callback)
{
    if (!GameKitHasClass(kGKAchievementDescription))
        return;
    const ManagedObjectHandle handle = AcquireCallbackHandle(callback);
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler([handle](const GKAchievementDescriptionList* descriptions, GKErrorRef error) {
        GKAchievementDescriptionList loaded = descriptions ? *descriptions : GKAchievementDescriptionList();
        RunOnGameCenterMainThread([handle, loaded, error] {
            if (error)
            {
                GameCenterPlatformLog("Failed to load achievement descriptions " + error->localizedDescription + "\n");
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback", handle);
                return;
            }
            StoreDescriptions(loaded, handle);
        });
    });
}

void ShowAchievementsUI()
{
    if (!s_ViewWrapper)
        s_ViewWrapper = std::make_unique<AchievementWrapper>();
    s_ViewWrapper->m_AchievementsView.reset();
    if (!GameKitHasClass(kGKGameCenterViewController))
        return;
    auto view = std::make_shared<GKGameCenterViewController>();
    s_ViewWrapper->m_AchievementsView = view;
    view->gameCenterDelegate = [](GKGameCenterViewController&) {
        HostRootViewController().dismissViewControllerAnimated(true, nullptr);
        RegainFocusAfterGameCenterView();
        s_ViewWrapper.reset();
    };
    view->viewState = GKGameCenterViewControllerStateAchievements;
    PresentGameCenterView(view);
}
} // namespace GameCenter::GcAchievementDescription
