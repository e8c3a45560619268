// DownloadProgressIndicator: a small panel that shows how far the content download has come: the
// fill and percentage, a status line and an icon. Complete, it shows the completion line, waits and
// fades out; incomplete, the line tells whether the download runs, has failed, or cannot run for
// want of an internet connection. Everything runs on unscaled time.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class CanvasGroup;
class Sprite;
namespace UI
{
class Image;
}
} // namespace RederEngine
class DownloadOperation;
class TextEvent;

// What the connection check asks: the engine's internet reachability (0 none, 1 the carrier's
// data network, 2 a local-area network).
class ReachabilitySource final : public System::Object
{
    REDER_CLASS(ReachabilitySource, System::Object);
    void Begin() {}
    void End() {}
    int32_t Reachability();
};

class DownloadProgressIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DownloadProgressIndicator, RederEngine::MonoBehaviour);
    static constexpr int32_t kOffline = 0;
    static constexpr int32_t kFailed = 1;
    static constexpr int32_t kFine = 2;
    static constexpr int32_t kDownloadFailed = 1;
    static constexpr int32_t kDownloadHealthy = 3;

    static constexpr int32_t kDownloadPending = 0;

    void ctor();
    void Show();
    void StopChecking() { SetChecking(false); }
    void SetChecking(bool on);
    bool get_IsChecking() { return checking; }
    void Update();
    // 0 offline, 1 failed, 2 fine.
    int32_t ConnectionState();
    // A download of the content loader: 1 failed (waiting to be retried), 3 healthy (running or
    // done), 0 pending (not started yet).
    static int32_t DownloadStatus(const Ref<DownloadOperation>& download);

    Ref<RederEngine::CanvasGroup> canvasGroup;
    Ref<TextEvent> textEvent;
    Ref<System::Array<RederEngine::Sprite>> statusSprites;
    Ref<RederEngine::UI::Image> fillImage;
    float refreshInterval;
    float hideDelay;
    float fadeDuration;
    float lastRefresh;
    int32_t percent;
    Ref<System::String> downloadingKey;
    Ref<System::String> completeKey;
    Ref<System::String> offlineKey;
    Ref<System::String> failedKey;
    Ref<ReachabilitySource> reachability;
    float completionTime;
    bool completed;
    bool checking;

private:
    void UpdateProgress();
    void Refresh();
    void FadeOut();
};
