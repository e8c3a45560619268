#include "game/world/content/ContentLoader.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/interfaces/MapSession.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/world/content/GearSettings.h"

using System::String;

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void Refused(const Ref<ContentLoader>& loader, const Ref<String>& name, const char* why)
{
    const std::string message = std::string("ContentLoader: ") + why + " \"" + (name ? name->ToUtf8() : std::string("null")) + "\"";
    RederEngine::Debug::LogError(Str(message.c_str()));
    loader->noticeHandler->Post(ContentNotice::Make(0, Str(message.c_str()), System::Action::FromLambda([] {}), 1, name));
}
} // namespace

void ContentLoader::ctor()
{
    RederEngine::MonoBehaviour::ctor();
    retryDelay = 20.0f;
    baseUrl = String::get_Empty();
    platformBaseUrls = New<System::Collections::Generic::List<PlatformBaseUrl>>();
    progressReporters = New<System::Collections::Generic::List<ProgressReporter>>();
    operations = New<System::Collections::Generic::List<ContentOperation>>();
    bundleRequests = New<System::Collections::Generic::Dictionary<String, BundleRequest>>();
    fileRequests = New<System::Collections::Generic::Dictionary<String, FileRequest>>();
    downloadMaker = ContentDownloadMaker::FromLambda(&WwwContentDownload::Make);
}

Ref<MapSession> ContentLoader::InstantiateMap()
{
    Ref<RederEngine::GameObject> prefab =
        As<RederEngine::GameObject>(AssetRegistry::GetNamed(Str(kMapPrefabName), RederEngine::TypeOfClass<RederEngine::GameObject>()));
    if (!RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
    Ref<MapSession> map = made->GetComponent<MapSession>();
    if (!map)
        RederEngine::Object::Destroy(made);
    return map;
}

Ref<RederEngine::GameObject> ContentLoader::InstantiateLevelPanel()
{
    if (!RederEngine::Object::OperatorBool(AssetRegistry::Get(AssetRegistry::kLevelPanelSlot)))
        return nullptr;
    return As<RederEngine::GameObject>(AssetRegistry::Spawn(AssetRegistry::kLevelPanelSlot));
}

Ref<RederEngine::GameObject> ContentLoader::get_PointHintPrefab()
{
    return AssetRegistry::GetAs<RederEngine::GameObject>(AssetRegistry::kPointHintSlot);
}

Ref<GearSettings> ContentLoader::get_GearSettings()
{
    return AssetRegistry::GetAs<GearSettings>(AssetRegistry::kGearSettingsSlot);
}

Ref<RederEngine::GameObject> ContentLoader::get_StopHintPrefab()
{
    return AssetRegistry::GetAs<RederEngine::GameObject>(AssetRegistry::kStopHintSlot);
}

Ref<RederEngine::GameObject> ContentLoader::get_BodyHintPrefab()
{
    return AssetRegistry::GetAs<RederEngine::GameObject>(AssetRegistry::kBodyHintSlot);
}

Ref<ContentLoader> ContentLoader::get_Instance()
{
    Statics& statics = StaticsOf<ContentLoader>();
    if (RederEngine::Object::OperatorBool(statics.instance))
        return statics.instance;
    Ref<ContentLoader> found = As<ContentLoader>(RederEngine::Object::FindObjectOfType(RederEngine::TypeOfClass<ContentLoader>()));
    if (!RederEngine::Object::OperatorBool(found))
        found = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<ContentLoader>(); // Awake registers it
    statics.instance = found;
    found->Init();
    return found;
}

void ContentLoader::Awake()
{
    Statics& statics = StaticsOf<ContentLoader>();
    if (RederEngine::Object::OperatorBool(statics.instance) && statics.instance.Get() != this)
        RederEngine::Debug::LogError(Str("ContentLoader: a second ContentLoader was found; only the first one loads."));
    else if (!RederEngine::Object::OperatorBool(statics.instance))
    {
        statics.instance = this;
        Init();
    }
    persistentRoot = RederEngine::Application::get_persistentDataPath();
}

void ContentLoader::Init()
{
    if (initialised)
        return;
    initialised = true;
    defaultNoticeHandler = New<RetryNoticeHandler>(retryDelay);
    noticeHandler = defaultNoticeHandler;
    activeBaseUrl = baseUrl;
    const int32_t platform = RederEngine::Application::get_platform();
    for (int32_t i = 0; i < platformBaseUrls->get_Count(); ++i)
        if ((*platformBaseUrls)[i]->platform == platform)
        {
            activeBaseUrl = (*platformBaseUrls)[i]->url;
            break;
        }
    if (RederEngine::Application::get_isPlaying())
        RederEngine::Object::DontDestroyOnLoad(get_gameObject());
}

Ref<ContentLoader> ContentLoader::SetNoticeHandler(Ref<System::Object> handler)
{
    Ref<INoticeHandler> given = As<INoticeHandler>(handler);
    noticeHandler = given.Get() != nullptr ? given : Ref<INoticeHandler>(defaultNoticeHandler);
    return this;
}

void ContentLoader::Register(const Ref<ContentOperation>& operation)
{
    operation->Start();
    if (!get_enabled())
        set_enabled(true);
    operations->Add(operation);
}

void ContentLoader::Update()
{
    if (operations->get_Count() == 0)
    {
        set_enabled(false);
        return;
    }
    defaultNoticeHandler->Tick();
    for (int32_t i = 0; i < operations->get_Count();)
    {
        Ref<ContentOperation> operation = (*operations)[i];
        if (!operation->Update())
        {
            ++i;
            continue;
        }
        (*operations)[i] = (*operations)[operations->get_Count() - 1];
        operations->RemoveAt(operations->get_Count() - 1);
        operation->Finish();
    }
    while (progressReporters->get_Count() > 0)
    {
        Ref<ProgressReporter> reporter = (*progressReporters)[0];
        (*progressReporters)[0] = (*progressReporters)[progressReporters->get_Count() - 1];
        progressReporters->RemoveAt(progressReporters->get_Count() - 1);
        reporter->callback->Invoke(1.0f);
    }
}

Ref<ContentLoader::ManifestRequest> ContentLoader::LoadBundle(const Ref<String>& name, const Ref<BundleCallback>& onBundle, const Ref<ProgressReporter>& reporter, float priority)
{
    Ref<ContentLoader> self = this;
    WhenManifest(System::ActionOf<RederEngine::AssetBundleManifest>::FromLambda([self, name, onBundle, reporter, priority](Ref<RederEngine::AssetBundleManifest> manifest) {
                     self->LoadBundleWithDependencies(name, manifest, onBundle, reporter, priority);
                 }),
                 reporter);
    return manifestRequest;
}

void ContentLoader::WhenManifest(const Ref<System::ActionOf<RederEngine::AssetBundleManifest>>& onManifest, const Ref<ProgressReporter>& reporter)
{
    if (manifestRequest.Get() != nullptr)
    {
        manifestRequest->OnComplete(onManifest);
        return;
    }
    manifestRequest = New<ManifestRequest>();
    Ref<AsyncAssetRequest<RederEngine::AssetBundleManifest>> load = New<AsyncAssetRequest<RederEngine::AssetBundleManifest>>(Str(kManifestAssetName));
    Ref<ContentLoader> self = this;
    Ref<String> folder = CurrentPlatformFolder();
    Ref<BundleRequest> bundle = StartBundle(folder ? folder : Str("none"), nullptr, reporter, 0, ManifestSourceKind(), 1.0f);
    bundle->OnComplete(BundleCallback::FromLambda([load](Ref<RederEngine::AssetBundle> found) { load->Start(found); }));
    load->Completed = System::Action::FromLambda([self, load] {
        Ref<RederEngine::AssetBundleManifest> manifest;
        try
        {
            manifest = load->get_Asset();
        }
        catch (const ThrownException&)
        {
            RederEngine::Debug::LogError(Str("ContentLoader: the manifest bundle holds no manifest"));
        }
        self->manifestRequest->Complete(manifest);
    });
    Register(load);
    manifestRequest->OnComplete(onManifest);
}

int32_t ContentLoader::ManifestSourceKind()
{
    if (!bundleCatalogueFlagComputed)
    {
        bundleCatalogueFlagComputed = true;
        bundleCatalogueFlag = false;
        for (int32_t i = 0; catalogue && i < catalogue->get_Count(); ++i)
            bundleCatalogueFlag = bundleCatalogueFlag || catalogue->LocationAt(i) != AssetLocationTable::kUnavailable;
    }
    return bundleCatalogueFlag ? 1 : AssetLocationTable::kUnavailable;
}

void ContentLoader::LoadBundleWithDependencies(const Ref<String>& name, const Ref<RederEngine::AssetBundleManifest>& manifest, const Ref<BundleCallback>& onBundle,
                                               const Ref<ProgressReporter>& reporter, float priority)
{
    Ref<BundleRequest> request;
    if (bundleRequests->TryGetValue(name, request))
    {
        request->OnComplete(onBundle);
        return;
    }
    Ref<System::Array<String>> dependencies = manifest ? manifest->GetDirectDependencies(name) : System::Array<String>::New(0);
    request = StartBundle(name, manifest, reporter, dependencies->get_Length(), 0, priority);
    for (int32_t i = 0; i < dependencies->get_Length(); ++i)
        LoadBundle((*dependencies)[i], BundleCallback::FromLambda([request](Ref<RederEngine::AssetBundle>) { request->DependencyDone(); }), reporter, priority);
    bundleRequests->set_Item(name, request);
    request->OnComplete(onBundle);
}

Ref<BundleRequest> ContentLoader::StartBundle(const Ref<String>& name, const Ref<RederEngine::AssetBundleManifest>& manifest, const Ref<ProgressReporter>&, int32_t dependencyCount,
                                              int32_t kind, float priority)
{
    Ref<BundleRequest> request = New<BundleRequest>();
    request->dependencyCount = dependencyCount;
    if (kind == 0)
        kind = KindOf(name);
    if (kind >= 1 && kind <= 3 && RefuseName(name))
        kind = AssetLocationTable::kUnavailable;
    Ref<ContentLoader> self = this;
    // A file that did not open as a bundle resolves with none and tells the player.
    auto opened = [self, request, name](const Ref<BundleFileOperation>& file) {
        Ref<RederEngine::AssetBundle> bundle = file->get_Bundle();
        if (bundle.Get() == nullptr)
        {
            request->error = System::String::Concat(Str("The bundle file did not open: "), name);
            self->noticeHandler->Post(ContentNotice::Make(0, request->error, System::Action::FromLambda([] {}), 1, name));
        }
        request->SetResult(bundle);
    };
    if (kind == 1)
    {
        Ref<BundleFileOperation> file = New<BundleFileOperation>();
        file->name = name;
        file->Completed = System::Action::FromLambda([file, opened] { opened(file); });
        Register(file);
        file->StartFromFile(StreamingPath(name));
    }
    else if (kind == 2 || kind == 5)
    {
        const bool cached = manifest.Get() != nullptr;
        Ref<DownloadOperation> download = MakeDownload(name, cached, cached ? manifest->GetAssetBundleHash(name) : RederEngine::Hash128{});
        request->inner = download;
        download->Completed = System::Action::FromLambda([download, request] { request->SetResult(download->request->get_assetBundle()); });
        Register(download);
    }
    else if (kind == 3)
    {
        Ref<System::Array<String>> tags = System::Array<String>::New(1);
        (*tags)[0] = VersionedName(name);
        Ref<OdrOperation> odr = New<OdrOperation>(tags, noticeHandler, priority);
        request->inner = odr;
        request->odrRequest = odr->request;
        Ref<BundleFileOperation> file = New<BundleFileOperation>();
        file->name = name;
        odr->Completed = System::Action::FromLambda([file, name] { file->StartFromFile(System::String::Concat(Str(kOdrPrefix), VersionedName(name))); });
        file->Completed = System::Action::FromLambda([file, odr, request, opened] {
            request->odrRequest = odr->request;
            opened(file);
        });
        Register(odr);
        Register(file);
    }
    else
    {
        Ref<FrameDelayOperation> delay = New<FrameDelayOperation>();
        delay->name = name;
        delay->Completed = System::Action::FromLambda([request] { request->SetResult(nullptr); });
        Register(delay);
    }
    return request;
}

bool ContentLoader::IsBundleReady(const Ref<String>& name)
{
    Ref<BundleRequest> request;
    return bundleRequests->TryGetValue(name, request) && !request->get_IsPending();
}

float ContentLoader::GetBundleProgress(const Ref<String>& name)
{
    Ref<BundleRequest> request;
    return bundleRequests->TryGetValue(name, request) ? request->get_Progress() : 0.0f;
}

Ref<String> ContentLoader::GetBundleError(const Ref<String>& name)
{
    Ref<BundleRequest> request;
    return bundleRequests->TryGetValue(name, request) ? request->get_Error() : nullptr;
}

void ContentLoader::SetBundlePriority(const Ref<String>& name, float priority)
{
    Ref<BundleRequest> request;
    if (bundleRequests->TryGetValue(name, request))
        request->SetPriority(priority);
}

Ref<FileRequest> ContentLoader::FetchFile(const Ref<String>& name, const Ref<PathCallback>& onPath, bool useOdr, const Ref<System::ActionOf<float>>& onProgress, float priority)
{
    Ref<FileRequest> request;
    if (fileRequests->TryGetValue(name, request))
    {
        request->OnComplete(onPath);
        return request;
    }
    if (onProgress.Get() != nullptr)
        MakeReporter(onProgress);
    request = New<FileRequest>();
    fileRequests->set_Item(name, request);
    if (RefuseName(name))
        request->Complete(nullptr);
    else if (useOdr)
    {
        Ref<System::Array<String>> tags = System::Array<String>::New(1);
        (*tags)[0] = VersionedName(name);
        Ref<OdrOperation> odr = New<OdrOperation>(tags, noticeHandler, priority);
        request->inner = odr;
        // The request's error reads the on-demand request's while it fails.
        request->odrRequest = odr->request;
        odr->Completed = System::Action::FromLambda([odr, request, name] {
            request->odrRequest = odr->request;
            request->Complete(odr->request->GetResourcePath(name));
        });
        Register(odr);
    }
    else
        request->inner = DownloadToCache(name, PathCallback::FromLambda([request](Ref<String> path) { request->Complete(path); }));
    request->OnComplete(onPath);
    return request;
}

bool ContentLoader::IsFileReady(const Ref<String>& name)
{
    Ref<FileRequest> request;
    return fileRequests->TryGetValue(name, request) && !request->get_IsPending();
}

float ContentLoader::GetFileProgress(const Ref<String>& name)
{
    Ref<FileRequest> request;
    return fileRequests->TryGetValue(name, request) ? request->get_Progress() : 0.0f;
}

Ref<String> ContentLoader::GetFileError(const Ref<String>& name)
{
    Ref<FileRequest> request;
    return fileRequests->TryGetValue(name, request) ? request->get_Error() : nullptr;
}

void ContentLoader::SetFilePriority(const Ref<String>& name, float priority)
{
    Ref<FileRequest> request;
    if (fileRequests->TryGetValue(name, request))
        request->SetPriority(priority);
}

Ref<DownloadOperation> ContentLoader::DownloadToCache(const Ref<String>& name, const Ref<PathCallback>& onPath)
{
    Ref<String> path = CachePath(name);
    if (System::IO::File::Exists(path))
    {
        onPath->Invoke(path);
        return nullptr;
    }
    Ref<DownloadOperation> download = MakeDownload(name, false, RederEngine::Hash128{});
    download->Completed = System::Action::FromLambda([download, path, onPath] {
        // A crash mid-write leaves only the temporary sibling, never a truncated cache file.
        Ref<String> partial = System::String::Concat(path, Str(".part"));
        System::IO::Directory::CreateDirectory(System::IO::Path::GetDirectoryName(path));
        System::IO::File::WriteAllBytes(partial, download->request->get_bytes());
        System::IO::File::Move(partial, path, true);
        onPath->Invoke(path);
    });
    Register(download);
    return download;
}

Ref<String> ContentLoader::StreamingRoot()
{
    return System::String::Concat(RederEngine::Application::get_streamingAssetsPath(), Str(kStreamingFolder));
}

Ref<String> ContentLoader::StreamingPath(const Ref<String>& name)
{
    return System::String::Concat(StreamingRoot(), Str("/"), name);
}

Ref<String> ContentLoader::CacheRoot()
{
    return System::String::Concat(persistentRoot ? persistentRoot : RederEngine::Application::get_persistentDataPath(), Str(kCacheFolder));
}

Ref<String> ContentLoader::CachePath(const Ref<String>& name)
{
    return System::String::Concat(CacheRoot(), Str("/"), name);
}

Ref<String> ContentLoader::VersionedName(const Ref<String>& name)
{
    return System::String::Concat(RederEngine::Application::get_version(), Str(kVersionSeparator), name);
}

Ref<String> ContentLoader::PlatformFolder(int32_t platform)
{
    switch (platform)
    {
        case 0:
        case 1: return Str("macOS");
        case 2:
        case 7: return Str("Windows");
        case 8:
        case 31: return Str("iOS");
        case 11: return Str("Android");
        case 17: return Str("WebGL");
        default: return nullptr;
    }
}

Ref<String> ContentLoader::CurrentPlatformFolder()
{
    return PlatformFolder(RederEngine::Application::get_platform());
}

int32_t ContentLoader::OdrErrorKind(int32_t code)
{
    return code == 1 ? 1 : (code == 2 ? 0 : -1);
}

bool ContentLoader::IsPlainName(const Ref<String>& name)
{
    if (name.Get() == nullptr || name->get_Length() == 0)
        return false;
    const std::u16string_view units = TextOf(name);
    if (units == u"." || units == u"..")
        return false;
    for (char16_t unit : units)
        if (unit == u'/' || unit == u'\\' || unit == 0)
            return false;
    return true;
}

Ref<String> ContentLoader::EscapeName(const Ref<String>& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char byte : name->ToUtf8())
    {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~')
            escaped += char(byte);
        else
        {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return Str(escaped.c_str());
}

bool ContentLoader::IsAllowedBaseUrl(const Ref<String>& url)
{
    if (url.Get() == nullptr)
        return false;
    const std::string text = url->ToUtf8();
    if (StartsWith(text, "https://"))
        return true;
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (StartsWith(text, loopback))
            return true;
    return false;
}

int32_t ContentLoader::KindOf(const Ref<String>& name)
{
    return catalogue ? catalogue->GetLocation(name) : AssetLocationTable::kUnavailable;
}

Ref<ProgressReporter> ContentLoader::MakeReporter(const Ref<System::ActionOf<float>>& callback)
{
    if (callback.Get() == nullptr)
        ThrowNullReferenceAccess();
    Ref<ProgressReporter> reporter = New<ProgressReporter>();
    reporter->callback = callback;
    progressReporters->Add(reporter);
    return reporter;
}

bool ContentLoader::RefuseName(const Ref<String>& name)
{
    if (!IsPlainName(name))
    {
        Refused(this, name, "refused a name that is not one plain path component:");
        return true;
    }
    return false;
}

Ref<DownloadOperation> ContentLoader::MakeDownload(const Ref<String>& name, bool cached, RederEngine::Hash128 hash)
{
    Ref<DownloadOperation> download = New<DownloadOperation>();
    download->url = System::String::Concat(activeBaseUrl, EscapeName(name));
    download->cached = cached;
    download->hash = hash;
    download->handler = noticeHandler;
    download->maker = downloadMaker;
    if (!IsAllowedBaseUrl(activeBaseUrl))
    {
        // Never fetched: the server location is not a safe one.
        Refused(this, activeBaseUrl, "refused a server that is neither https nor loopback http:");
        download->maker = ContentDownloadMaker::FromLambda([](Ref<String>, bool, RederEngine::Hash128) -> Ref<IContentDownload> { return nullptr; });
    }
    return download;
}

REDER_CLASS_BEGIN(IContentHandler, "", "IContentHandler")
    REDER_METHOD(HandleRequest);
    REDER_METHOD(AnswerQuery);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlatformBaseUrl, "", "PlatformBaseUrl")
    REDER_FIELD(platform);
    REDER_FIELD(url);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContentLoader, "", "ContentLoader")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(catalogue);
    REDER_FIELD_ACCESS(noticeHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(defaultNoticeHandler, kFieldPrivate);
    REDER_FIELD(retryDelay);
    REDER_FIELD(platformBaseUrls);
    REDER_FIELD(baseUrl);
    REDER_FIELD_ACCESS(progressReporters, kFieldPrivate);
    REDER_FIELD_ACCESS(activeBaseUrl, kFieldPrivate);
    REDER_FIELD_ACCESS(operations, kFieldPrivate);
    REDER_FIELD_ACCESS(bundleRequests, kFieldPrivate);
    REDER_FIELD_ACCESS(manifestRequest, kFieldPrivate);
    REDER_FIELD_ACCESS(fileRequests, kFieldPrivate);
    REDER_FIELD_ACCESS(persistentRoot, kFieldPrivate);
    REDER_FIELD_ACCESS(bundleCatalogueFlagComputed, kFieldPrivate);
    REDER_FIELD_ACCESS(bundleCatalogueFlag, kFieldPrivate);
    REDER_FIELD_ACCESS(initialised, kFieldPrivate);
    REDER_FIELD_ACCESS(downloadMaker, kFieldPrivate);
    REDER_FIELD(currentHandler);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(InstantiateMap);
    REDER_METHOD(InstantiateLevelPanel);
    REDER_METHOD(get_PointHintPrefab);
    REDER_METHOD(get_StopHintPrefab);
    REDER_METHOD(get_BodyHintPrefab);
    REDER_METHOD(get_GearSettings);
    REDER_METHOD(Awake);
    REDER_METHOD(Init);
    REDER_METHOD(SetNoticeHandler);
    REDER_METHOD(get_NoticeHandler);
    REDER_METHOD(get_DefaultNoticeHandler);
    REDER_METHOD(GetPendingNotices);
    REDER_METHOD(PostNotice);
    REDER_METHOD(Register);
    REDER_METHOD(Update);
    REDER_METHOD(Prepare);
    REDER_METHOD(IsBundleReady);
    REDER_METHOD(GetBundleProgress);
    REDER_METHOD(GetBundleError);
    REDER_METHOD(SetBundlePriority);
    REDER_METHOD(IsStreamingBundle);
    REDER_METHOD(FetchFile);
    REDER_METHOD(IsFileReady);
    REDER_METHOD(GetFileProgress);
    REDER_METHOD(GetFileError);
    REDER_METHOD(SetFilePriority);
    REDER_METHOD(DownloadToCache);
    REDER_METHOD(StreamingRoot);
    REDER_METHOD(StreamingPath);
    REDER_METHOD(CacheRoot);
    REDER_METHOD(CachePath);
    REDER_METHOD(VersionedName);
    REDER_METHOD(PlatformFolder);
    REDER_METHOD(CurrentPlatformFolder);
    REDER_METHOD(OdrErrorKind);
    REDER_METHOD(IsPlainName);
    REDER_METHOD(EscapeName);
    REDER_METHOD(IsAllowedBaseUrl);
REDER_CLASS_END()
