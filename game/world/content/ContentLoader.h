// ContentLoader: the one component through which the game obtains content outside its built-in
// scenes: asset bundles (from the streaming-assets folder, the content server or on-demand
// resources) with their dependencies, the assets inside them, and files downloaded into a local
// cache or delivered as on-demand resources. One pending result per name, so a second request
// joins the first; the loader's own update polls the running operations. Failures the player can
// fix become notices whose retry runs the failed step again; the default handler retries after a
// delay.
//
// Names must be one plain path component (they become file names and URL parts) and the server
// must be https, or plain http on the loopback host; other requests are refused with a notice.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/content/RetryNoticeHandler.h"
#include "game/world/content/BundleRequest.h"
#include "game/world/content/DownloadOperation.h"
#include "game/world/content/AssetLocationTable.h"

class GearSettings;
class MapSession;

// What the game answers for the loader: requests to carry out and queries about content.
class IContentHandler
{
    REDER_INTERFACE(IContentHandler);
    virtual void HandleRequest(Ref<System::Object> request) = 0;
    virtual bool AnswerQuery(Ref<System::Object> query) = 0;
};

// A per-platform replacement of the server location.
class PlatformBaseUrl final : public System::Object
{
    REDER_CLASS(PlatformBaseUrl, System::Object);
    int32_t platform;
    Ref<System::String> url;
};

class ContentLoader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ContentLoader, RederEngine::MonoBehaviour);
    using BundleCallback = System::ActionOf<RederEngine::AssetBundle>;
    using PathCallback = System::ActionOf<System::String>;
    using ManifestRequest = ContentResult<RederEngine::AssetBundleManifest>;

    static constexpr const char* kObjectName = "ContentLoader";
    static constexpr const char* kStreamingFolder = "/Bundles";
    static constexpr const char* kCacheFolder = "/ContentCache";
    static constexpr const char* kOdrPrefix = "odr://";
    static constexpr const char* kManifestAssetName = "AssetBundleManifest";
    static constexpr const char* kVersionSeparator = "~";
    // The world map's prefab, loaded by name.
    static constexpr const char* kMapPrefabName = "WorldMap";

    struct Statics
    {
        Ref<ContentLoader> instance;
    };

    void ctor();
    // The loader of the loaded scenes; one on its own kept object when no scene holds one.
    static Ref<ContentLoader> get_Instance();
    // A new copy of the world map's prefab (loaded on first use and kept); none when the content
    // has no map prefab.
    static Ref<MapSession> InstantiateMap();
    // A new copy of the registry's level panel prefab; none when the content has none.
    static Ref<RederEngine::GameObject> InstantiateLevelPanel();
    // The command indicator's three hint prefabs, loaded by name once and kept; none when the
    // content has none.
    static constexpr const char* kPointHintName = "PointHint";
    static constexpr const char* kStopHintName = "StopHint";
    static constexpr const char* kBodyHintName = "BodyHint";
    static Ref<RederEngine::GameObject> get_PointHintPrefab();
    static Ref<RederEngine::GameObject> get_StopHintPrefab();
    static Ref<RederEngine::GameObject> get_BodyHintPrefab();
    // None when the content holds no gear settings.
    static Ref<GearSettings> get_GearSettings();
    void Awake();
    void Init();
    // A handler that is not an INoticeHandler (or none) restores the default one.
    Ref<ContentLoader> SetNoticeHandler(Ref<System::Object> handler);
    Ref<INoticeHandler> get_NoticeHandler() { return noticeHandler; }
    Ref<RetryNoticeHandler> get_DefaultNoticeHandler() { return defaultNoticeHandler; }
    Ref<ContentNoticeList> GetPendingNotices() { return noticeHandler->get_Pending(); }
    void PostNotice(const Ref<ContentNotice>& notice) { defaultNoticeHandler->Post(notice); }

    void Register(const Ref<ContentOperation>& operation);
    void Update();

    // A reporter the loader's update calls with a load's progress.
    Ref<ProgressReporter> MakeReporter(const Ref<System::ActionOf<float>>& callback);
    // Bundles; onBundle receives the bundle or none. Returns the shared manifest request.
    Ref<ManifestRequest> LoadBundle(const Ref<System::String>& name, const Ref<BundleCallback>& onBundle, const Ref<ProgressReporter>& reporter, float priority);
    Ref<ManifestRequest> LoadBundle(const Ref<System::String>& name, const Ref<BundleCallback>& onBundle, float priority) { return LoadBundle(name, onBundle, nullptr, priority); }
    void WhenManifest(const Ref<System::ActionOf<RederEngine::AssetBundleManifest>>& onManifest, const Ref<ProgressReporter>& reporter);
    int32_t ManifestSourceKind();
    void LoadBundleWithDependencies(const Ref<System::String>& name, const Ref<RederEngine::AssetBundleManifest>& manifest, const Ref<BundleCallback>& onBundle,
                                    const Ref<ProgressReporter>& reporter, float priority);
    Ref<BundleRequest> StartBundle(const Ref<System::String>& name, const Ref<RederEngine::AssetBundleManifest>& manifest, const Ref<ProgressReporter>& reporter, int32_t dependencyCount,
                                   int32_t kind, float priority);
    // The asset of type T named assetName from the bundle; onProgress hears 1.0 once. Answers the
    // bundle load's result object.
    template<class T>
    Ref<ManifestRequest> LoadAsset(Ref<System::String> bundleName, Ref<System::String> assetName, Ref<System::ActionOf<T>> onLoaded, Ref<System::ActionOf<float>> onProgress)
    {
        Ref<ContentLoader> self = this;
        return LoadBundle(bundleName, BundleCallback::FromLambda([self, assetName, onLoaded](Ref<RederEngine::AssetBundle> bundle) {
                       Ref<AsyncAssetRequest<T>> load = New<AsyncAssetRequest<T>>(assetName);
                       load->Completed = System::Action::FromLambda([load, onLoaded] { onLoaded->Invoke(load->get_Asset()); });
                       self->Register(load);
                       load->Start(bundle);
                   }),
                   MakeReporter(onProgress), 1.0f);
    }
    // A load plan's look-ahead: the bundle's load starts now at the priority; nothing waits on it.
    void Prepare(const Ref<System::String>& name, float priority)
    {
        LoadBundle(name, BundleCallback::FromLambda([](Ref<RederEngine::AssetBundle>) {}), priority);
    }
    // The named asset of a bundle already in the table, loaded at once; false with none when the
    // bundle is not in, still loading or failed.
    template<class T>
    bool TryGetLoaded(Ref<System::String> bundleKey, Ref<System::String> assetName, Ref<T>& asset)
    {
        asset = nullptr;
        Ref<BundleRequest> entry;
        if (!bundleRequests->TryGetValue(bundleKey, entry) || entry->get_IsPending() || !RederEngine::Object::OperatorBool(entry->get_Value()))
            return false;
        asset = As<T>(entry->get_Value()->LoadAsset(assetName, RederEngine::TypeOfClass<T>()));
        return true;
    }
    bool IsBundleReady(const Ref<System::String>& name);
    float GetBundleProgress(const Ref<System::String>& name);
    Ref<System::String> GetBundleError(const Ref<System::String>& name);
    void SetBundlePriority(const Ref<System::String>& name, float priority);
    bool IsStreamingBundle(const Ref<System::String>& name) { return KindOf(name) == 1; }

    // Files; onPath receives the local path.
    Ref<FileRequest> FetchFile(const Ref<System::String>& name, const Ref<PathCallback>& onPath, bool useOdr, const Ref<System::ActionOf<float>>& onProgress, float priority);
    bool IsFileReady(const Ref<System::String>& name);
    float GetFileProgress(const Ref<System::String>& name);
    Ref<System::String> GetFileError(const Ref<System::String>& name);
    void SetFilePriority(const Ref<System::String>& name, float priority);
    // A cached file answers at once (none returned); otherwise the download, written to a
    // temporary sibling and renamed over the cache file.
    Ref<DownloadOperation> DownloadToCache(const Ref<System::String>& name, const Ref<PathCallback>& onPath);

    Ref<System::String> StreamingRoot();
    Ref<System::String> StreamingPath(const Ref<System::String>& name);
    Ref<System::String> CacheRoot();
    Ref<System::String> CachePath(const Ref<System::String>& name);
    static Ref<System::String> VersionedName(const Ref<System::String>& name);
    // By the engine's platform value; none for a platform without bundles of its own.
    static Ref<System::String> PlatformFolder(int32_t platform);
    static Ref<System::String> CurrentPlatformFolder();
    // Plug-in code 1 (storage full) is kind 1, code 2 kind 0, anything else -1.
    static int32_t OdrErrorKind(int32_t code);
    // One path component: not empty, no separators or NUL, not "." or "..".
    static bool IsPlainName(const Ref<System::String>& name);
    // Percent-encodes everything but the unreserved characters, as UTF-8.
    static Ref<System::String> EscapeName(const Ref<System::String>& name);
    // https, or http on 127.0.0.1, ::1 or localhost.
    static bool IsAllowedBaseUrl(const Ref<System::String>& url);

    Ref<AssetLocationTable> catalogue;
    Ref<INoticeHandler> noticeHandler;
    Ref<RetryNoticeHandler> defaultNoticeHandler;
    float retryDelay;
    Ref<System::Collections::Generic::List<PlatformBaseUrl>> platformBaseUrls;
    Ref<System::String> baseUrl;
    Ref<System::Collections::Generic::List<ProgressReporter>> progressReporters;
    Ref<System::String> activeBaseUrl;
    Ref<System::Collections::Generic::List<ContentOperation>> operations;
    Ref<System::Collections::Generic::Dictionary<System::String, BundleRequest>> bundleRequests;
    Ref<ManifestRequest> manifestRequest;
    Ref<System::Collections::Generic::Dictionary<System::String, FileRequest>> fileRequests;
    Ref<System::String> persistentRoot;
    bool bundleCatalogueFlagComputed;
    bool bundleCatalogueFlag;
    bool initialised;
    // Makes downloads; the engine's legacy web request unless replaced.
    Ref<ContentDownloadMaker> downloadMaker;
    Ref<IContentHandler> currentHandler;

private:
    int32_t KindOf(const Ref<System::String>& name);
    // A name that cannot be a file name or a URL part, or a server that is not allowed.
    bool RefuseName(const Ref<System::String>& name);
    Ref<DownloadOperation> MakeDownload(const Ref<System::String>& name, bool cached, RederEngine::Hash128 hash);
};

// ContentLoader::LoadAsset with its bundle and asset names captured: whoever holds it makes the
// load with only a callback, against the loader of that moment.
template<class T>
struct AssetLoadCall
{
    Ref<System::String> bundleName;
    Ref<System::String> assetName;
    Ref<ContentLoader::ManifestRequest> operator()(const Ref<System::ActionOf<T>>& onLoaded) const
    {
        return ContentLoader::get_Instance()->LoadAsset<T>(bundleName, assetName, onLoaded, System::ActionOf<float>::FromLambda([](float) {}));
    }
};
