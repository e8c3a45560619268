#include "game/presentation/market/DownloadProgressIndicator.h"

#include <cmath>
#include "api/core/Application.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/world/content/ContentLoader.h"
#include "game/session/config/LoadPlan.h"
#include "game/framework/operations/ContentOperation.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/localisation/Localisation.h"
#include "packages/ui-toolkit/core/Image.h"

using RederEngine::Object;

int32_t ReachabilitySource::Reachability()
{
    return RederEngine::Application::get_internetReachability();
}

void DownloadProgressIndicator::ctor()
{
    refreshInterval = 3.0f;
    hideDelay = 5.0f;
    fadeDuration = 0.3f;
    lastRefresh = -1000.0f;
    downloadingKey = Str("download_running");
    completeKey = Str("download_complete");
    offlineKey = Str("download_offline");
    failedKey = Str("download_failed");
}

void DownloadProgressIndicator::Show()
{
    if (!reachability)
    {
        reachability = New<ReachabilitySource>();
        checking = false;
    }
    completed = false;
    UpdateProgress();
    if (percent == 100)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    get_gameObject()->SetActive(true);
    SetChecking(true);
    Refresh();
}

void DownloadProgressIndicator::SetChecking(bool on)
{
    if (on == checking)
        return;
    checking = on;
    if (!reachability)
        return;
    if (on)
        reachability->Begin();
    else
        reachability->End();
}

void DownloadProgressIndicator::Update()
{
    UpdateProgress();
    FadeOut();
}

void DownloadProgressIndicator::UpdateProgress()
{
    Ref<LoadPlan> download = GameConfig::get_Instance()->contentDownload;
    if (!download)
        return;
    const float scaled = std::floor(download->GetProgress() * 100.0f);
    // Saturating: a progress outside 0..1 still shows a percentage in 0..100.
    const int32_t p = std::isnan(scaled) ? 0 : static_cast<int32_t>(std::fmin(std::fmax(scaled, 0.0f), 100.0f));
    const float now = RederEngine::Time::get_unscaledTime();
    if (p == percent && !(now - lastRefresh > refreshInterval))
        return;
    percent = p;
    Refresh();
    lastRefresh = now;
}

int32_t DownloadProgressIndicator::ConnectionState()
{
    int32_t result = kFine;
    // The loader that runs; none made just to ask.
    Ref<ContentLoader> loader = StaticsOf<ContentLoader>().instance;
    Ref<System::Collections::Generic::List<ContentOperation>> operations = Object::OperatorBool(loader) ? loader->operations : nullptr;
    for (int32_t i = 0; operations && i < operations->get_Count(); ++i)
    {
        Ref<DownloadOperation> running = As<DownloadOperation>(operations->get_Item(i));
        if (!running)
            continue;
        const int32_t status = DownloadStatus(running);
        if (status == kDownloadFailed)
            return kFailed;
        result = status == kDownloadHealthy ? kFine : kOffline;
    }
    if (result != kFine)
        return result;
    if (!reachability)
        reachability = New<ReachabilitySource>();
    return reachability->Reachability() != 0 ? kFine : kOffline;
}

int32_t DownloadProgressIndicator::DownloadStatus(const Ref<DownloadOperation>& download)
{
    if (download->request)
    {
        const bool failed = download->request->get_isDone() && download->request->get_error();
        return failed ? kDownloadFailed : kDownloadHealthy;
    }
    return download->attempt > 0 ? kDownloadFailed : kDownloadPending;
}

void DownloadProgressIndicator::Refresh()
{
    Ref<System::String> key;
    int32_t icon = 0;
    if (percent == 100)
    {
        key = completeKey;
        if (!completed)
        {
            completed = true;
            completionTime = RederEngine::Time::get_unscaledTime();
            SetChecking(false);
        }
    }
    else
    {
        switch (ConnectionState())
        {
        case kFine:
            key = downloadingKey;
            break;
        case kFailed:
            key = failedKey;
            icon = 1;
            break;
        default:
            key = offlineKey;
            icon = 1;
            break;
        }
    }
    if (textEvent)
    {
        Ref<Localisation> localisation = Localisation::get_Instance();
        textEvent->Invoke(localisation ? localisation->Lookup(key) : key);
    }
    if (!Object::OperatorBool(fillImage))
        return;
    fillImage->SetFillFraction(static_cast<float>(percent) / 100.0f);
    Ref<RederEngine::Sprite> sprite = statusSprites && icon < statusSprites->get_Length() ? (*statusSprites)[icon] : nullptr;
    if (sprite != fillImage->GetSprite())
        fillImage->SetSprite(sprite);
}

void DownloadProgressIndicator::FadeOut()
{
    if (!completed)
        return;
    const float elapsed = RederEngine::Time::get_unscaledTime() - completionTime;
    if (elapsed < hideDelay)
        return;
    if (elapsed - hideDelay < fadeDuration)
    {
        if (Object::OperatorBool(canvasGroup))
            canvasGroup->set_alpha(1.0f - (elapsed - hideDelay) / fadeDuration);
        return;
    }
    get_gameObject()->SetActive(false);
}

REDER_CLASS_BEGIN(ReachabilitySource, "", "ReachabilitySource")
    REDER_METHOD(Begin);
    REDER_METHOD(End);
    REDER_METHOD(Reachability);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DownloadProgressIndicator, "", "DownloadProgressIndicator")
    REDER_FIELD(canvasGroup);
    REDER_FIELD(textEvent);
    REDER_FIELD(statusSprites);
    REDER_FIELD(fillImage);
    REDER_FIELD(refreshInterval);
    REDER_FIELD(hideDelay);
    REDER_FIELD(fadeDuration);
    REDER_FIELD_ACCESS(lastRefresh, kFieldPrivate);
    REDER_FIELD_ACCESS(percent, kFieldPrivate);
    REDER_FIELD(downloadingKey);
    REDER_FIELD(completeKey);
    REDER_FIELD(offlineKey);
    REDER_FIELD(failedKey);
    REDER_FIELD_ACCESS(reachability, kFieldPrivate);
    REDER_FIELD_ACCESS(completionTime, kFieldPrivate);
    REDER_FIELD_ACCESS(completed, kFieldPrivate);
    REDER_FIELD_ACCESS(checking, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Show);
    REDER_METHOD(StopChecking);
    REDER_METHOD(SetChecking);
    REDER_METHOD(get_IsChecking);
    REDER_METHOD(Update);
    REDER_METHOD(ConnectionState);
    REDER_METHOD(DownloadStatus);
REDER_CLASS_END()
