// Content operations that download, fetch on demand or wait a frame.
#pragma once
#include "game/framework/operations/ContentOperation.h"
#include "game/world/content/ContentSources.h"
#include "game/world/content/RetryNoticeHandler.h"

// A download that posts a kind-0 notice for each failure and makes a new request on retry.
class DownloadOperation final : public ContentOperation
{
    REDER_CLASS(DownloadOperation, ContentOperation);
    static constexpr int32_t kMaxBytes = 256 << 20;
    void Start() override { Retry(); }
    void Retry();
    bool Update() override;
    float get_Progress() override;
    float get_Weight() override { return 6.0f; }
    Ref<System::String> ToString() override;

    Ref<IContentDownload> request;
    Ref<ContentDownloadMaker> maker;
    Ref<System::String> url;
    bool cached;
    RederEngine::Hash128 hash;
    Ref<INoticeHandler> handler;
    int32_t attempt;
};

class OdrOperation final : public ContentOperation
{
    REDER_CLASS(OdrOperation, ContentOperation);
    // Makes the first request at once (the tags are versioned by the caller).
    void ctor(const Ref<System::Array<System::String>>& tagList, const Ref<INoticeHandler>& noticeHandler, float requestPriority);
    void Begin();
    void Retry() { Begin(); }
    void SetPriority(float value) override;
    bool Update() override;
    float get_Progress() override { return request ? request->get_Progress().fraction : 0.0f; }
    Ref<System::String> ToString() override;

    Ref<OnDemandResourceRequest> request;
    Ref<System::Array<System::String>> tags;
    Ref<INoticeHandler> handler;
    float priority;
    int32_t attempt;
};

// Finishes on the second update after it was registered.
class FrameDelayOperation final : public ContentOperation
{
    REDER_CLASS(FrameDelayOperation, ContentOperation);
    bool Update() override;
    float get_Progress() override { return ticked ? 1.0f : 0.0f; }
    Ref<System::String> ToString() override;

    Ref<System::String> name;
    bool ticked;
};
