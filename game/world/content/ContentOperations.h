// The content loader's notices and the operations it polls: bundle files, downloads, on-demand
// resource requests and the frame delay of bundles that are not available, and the pending
// results that bundle and file requests hand to their callbacks.
#pragma once
#include "api/assetbundle/AssetBundle.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/content/ContentSources.h"
#include "game/framework/content/ContentResult.h"

// A failure the player can fix, with the step that runs it again. Kinds: 1 storage full,
// 0 a failure, -1 an unclassified cause.
class ContentNotice final : public System::Object
{
    REDER_CLASS(ContentNotice, System::Object);
    static Ref<ContentNotice> Make(int32_t kind, const Ref<System::String>& message, const Ref<System::Action>& retry, int32_t attempt, const Ref<System::Object>& tag);
    int32_t kind;
    Ref<System::String> message;
    Ref<System::Action> retry;
    int32_t attempt;
    Ref<System::Object> tag;
};

using ContentNoticeList = System::Collections::Generic::List<ContentNotice>;

class INoticeHandler
{
    REDER_INTERFACE(INoticeHandler);
    virtual void Post(Ref<ContentNotice> notice) = 0;
    virtual Ref<ContentNoticeList> get_Pending() = 0;
};

// Retries every notice of a batch `delay` real seconds after the batch's first one, for ever.
class RetryNoticeHandler final : public System::Object, public INoticeHandler
{
    REDER_CLASS(RetryNoticeHandler, System::Object);
    void ctor(float retryDelay);
    void Post(Ref<ContentNotice> notice) override;
    Ref<ContentNoticeList> get_Pending() override { return pending; }
    void Tick();

    float delay;
    bool armed;
    float dueTime;
    Ref<ContentNoticeList> pending;
    Ref<ContentNoticeList> working;
};

// Hears 1.0 once, at the end of the loader's first update after it was made.
class ProgressReporter final : public System::Object
{
    REDER_CLASS(ProgressReporter, System::Object);
    Ref<System::ActionOf<float>> callback;
};

// A bundle that waits for its direct dependencies before it resolves.
class BundleRequest final : public ContentResult<RederEngine::AssetBundle>
{
    REDER_CLASS(BundleRequest, ContentResult<RederEngine::AssetBundle>);
    // Resolves at once when every dependency is in, else holds the bundle until they are.
    void SetResult(const Ref<RederEngine::AssetBundle>& bundle);
    void DependencyDone();
    Ref<System::String> get_Error();

    int32_t dependencyCount;
    int32_t dependenciesDone;
    Ref<RederEngine::AssetBundle> heldBundle;
    bool holding;
    Ref<OnDemandResourceRequest> odrRequest;
    Ref<System::String> error;
};

// A file's local path once it has arrived.
class FileRequest final : public ContentResult<System::String>
{
    REDER_CLASS(FileRequest, ContentResult<System::String>);
    Ref<System::String> get_Error();
    Ref<OnDemandResourceRequest> odrRequest;
    Ref<System::String> error;
};

// Opens a bundle file through the engine's asynchronous load (loading priority 1).
class BundleFileOperation final : public ContentOperation
{
    REDER_CLASS(BundleFileOperation, ContentOperation);
    void StartFromFile(const Ref<System::String>& path);
    // Done once the engine's load is, whether or not the file opened as a bundle.
    bool Update() override;
    float get_Progress() override { return request ? request->get_progress() : 0.0f; }
    Ref<RederEngine::AssetBundle> get_Bundle();
    Ref<System::String> ToString() override;

    Ref<RederEngine::AssetBundleCreateRequest> request;
    Ref<System::String> name;
};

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
    float get_Progress() override { return request ? request->get_progress() : 0.0f; }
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
