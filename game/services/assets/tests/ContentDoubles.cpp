#include "game/services/assets/tests/ContentDoubles.h"

#include <cstring>
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/bindings/AssetBundleABI.h"
#include "engine/scripting/bindings/AsyncOperationABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/tests/SceneDouble.h"

namespace GameTests
{
namespace
{
struct LoadState
{
    std::string path;
    bool done = false;
    bool loose = false;
    Rooted<RederEngine::Object> result;
};

struct ManifestEntry
{
    std::vector<std::string> dependencies;
    RederEngine::Hash128 hash{};
};

struct ContentDoubleState
{
    std::map<System::Object*, std::map<std::string, ManifestEntry>> manifests;
    std::map<System::Object*, LoadState> loads;
    std::vector<System::Object*> fileLoads;
    std::map<std::string, Rooted<RederEngine::AssetBundle>> files;
    std::map<System::Object*, std::map<std::string, Rooted<RederEngine::Object>>> bundleAssets;
    std::vector<Rooted<System::Object>> kept;
    std::vector<Rooted<ScriptedDownload>> downloads;
    std::map<System::Object*, float> clipLengths;
    float fileProgress = 0.0f;
    float realtime = 0.0f;
    ContentDouble::LooseLoads loose;
};

ContentDoubleState& State()
{
    static ContentDoubleState* state = new ContentDoubleState();
    return *state;
}
} // namespace

void ScriptedDownload::Succeed(const std::string& body)
{
    bytes = System::Array<uint8_t>::New(int32_t(body.size()));
    std::copy(body.begin(), body.end(), bytes->begin());
    progress = 1.0f;
    done = true;
}

void ScriptedDownload::Fail(const char* text)
{
    error = Str(text);
    done = true;
}

ContentDouble::LooseLoads& ContentDouble::Loose()
{
    return State().loose;
}

void ContentDouble::Install()
{
    State() = ContentDoubleState();
    EnterInternalCallOf<icall::AssetBundle_LoadFromFileAsync_Internal>([](ManagedStringRef path, uint32_t, uint64_t) -> System::Object* {
        System::Object* request = AllocateManagedObject(RederEngine::AssetBundleCreateRequest::ClassOf());
        State().kept.emplace_back(Ref<System::Object>(request));
        State().loads[request].path = path.ToCoreString().c_str();
        State().fileLoads.push_back(request);
        return request;
    });
    EnterInternalCallOf<icall::AssetBundleCreateRequest_get_assetBundle>([](System::Object* self) -> System::Object* {
        LoadState& load = State().loads[self];
        auto found = State().files.find(load.path);
        return load.done && found != State().files.end() ? found->second.Get().Get() : nullptr;
    });
    EnterInternalCallOf<icall::AssetBundle_LoadAssetAsync_Internal>([](System::Object* self, ManagedStringRef name, System::Object*) -> System::Object* {
        System::Object* request = AllocateManagedObject(RederEngine::AssetBundleRequest::ClassOf());
        State().kept.emplace_back(Ref<System::Object>(request));
        LoadState& load = State().loads[request];
        const std::string asset = name.ToCoreString().c_str();
        auto table = State().bundleAssets.find(self);
        if (table == State().bundleAssets.end())
        {
            load.loose = true;
            State().loose.requestedName = asset;
            return request;
        }
        load.done = true;
        auto found = table->second.find(asset);
        if (found != table->second.end())
            load.result = found->second;
        return request;
    });
    EnterInternalCallOf<icall::AssetBundle_LoadAsset_Internal>([](System::Object* self, ManagedStringRef name, System::Object*) -> System::Object* {
        auto table = State().bundleAssets.find(self);
        if (table == State().bundleAssets.end())
            return nullptr;
        auto found = table->second.find(name.ToCoreString().c_str());
        return found != table->second.end() ? found->second.Get().Get() : nullptr;
    });
    EnterInternalCallOf<icall::AssetBundleRequest_get_asset>([](System::Object* self) -> System::Object* {
        const LoadState& load = State().loads[self];
        return (load.loose ? State().loose.asset : load.result).Get().Get();
    });
    EnterInternalCallOf<icall::AsyncOperation_get_isDone>([](System::Object* self) {
        const LoadState& load = State().loads[self];
        return load.loose ? State().loose.isDone : load.done;
    });
    EnterInternalCallOf<icall::AsyncOperation_get_progress>([](System::Object* self) {
        const LoadState& load = State().loads[self];
        if (load.loose)
            return State().loose.progress;
        return load.done ? 1.0f : State().fileProgress;
    });
    EnterInternalCallOf<icall::AsyncOperation_set_priority>([](System::Object* self, int32_t value) {
        if (State().loads[self].loose)
            State().loose.priority = value;
    });
    EnterInternalCallOf<icall::AssetBundleManifest_GetDirectDependencies>([](System::Object* self, ManagedStringRef name) -> System::Object* {
        const auto& entries = State().manifests[self];
        auto found = entries.find(name.ToCoreString().c_str());
        const std::vector<std::string> none;
        const std::vector<std::string>& names = found != entries.end() ? found->second.dependencies : none;
        Ref<System::Array<System::String>> array = System::Array<System::String>::New(int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            (*array)[int32_t(i)] = Str(names[i].c_str());
        return array.Get();
    });
    EnterInternalCallOf<icall::AssetBundleManifest_GetAssetBundleHash_Injected>([](System::Object* self, ManagedStringRef name, icall::Hash128ABI* result) {
        const auto& entries = State().manifests[self];
        auto found = entries.find(name.ToCoreString().c_str());
        const RederEngine::Hash128 hash = found != entries.end() ? found->second.hash : RederEngine::Hash128{};
        std::memcpy(result->bytes, &hash, sizeof(result->bytes));
    });
    EnterInternalCallOf<icall::Time_get_realtimeSinceStartup>([] { return State().realtime; });
    EnterInternalCallOf<icall::Application_get_version>([] { return Str("1.2").Get(); });
    EnterInternalCallOf<icall::AudioClip_get_length>([](System::Object* self) { return State().clipLengths[self]; });
}

Ref<RederEngine::AudioClip> ContentDouble::MakeClip(float seconds)
{
    Ref<RederEngine::AudioClip> clip = New<RederEngine::AudioClip>();
    BindToScene(clip);
    State().clipLengths[clip.Get()] = seconds;
    State().kept.emplace_back(Ref<System::Object>(clip));
    return clip;
}

Ref<RederEngine::AssetBundle> ContentDouble::MakeBundle(const char* name, const Ref<RederEngine::Object>& asset)
{
    Ref<RederEngine::AssetBundle> bundle = New<RederEngine::AssetBundle>();
    BindToScene(bundle);
    if (*name != 0)
        State().bundleAssets[bundle.Get()][name] = Rooted<RederEngine::Object>(asset);
    State().kept.emplace_back(Ref<System::Object>(bundle));
    return bundle;
}

Ref<RederEngine::AssetBundleManifest> ContentDouble::MakeManifest(const std::map<std::string, std::vector<std::string>>& dependencies,
                                                                  const std::map<std::string, RederEngine::Hash128>& hashes)
{
    Ref<RederEngine::AssetBundleManifest> manifest = New<RederEngine::AssetBundleManifest>();
    BindToScene(manifest);
    auto& entries = State().manifests[manifest.Get()];
    for (const auto& [name, list] : dependencies)
        entries[name].dependencies = list;
    for (const auto& [name, hash] : hashes)
        entries[name].hash = hash;
    State().kept.emplace_back(Ref<System::Object>(manifest));
    return manifest;
}

void ContentDouble::ServeFile(const std::string& path, const Ref<RederEngine::AssetBundle>& bundle)
{
    State().files[path] = Rooted<RederEngine::AssetBundle>(bundle);
}

std::vector<std::string> ContentDouble::OpenedPaths()
{
    std::vector<std::string> paths;
    for (System::Object* load : State().fileLoads)
        paths.push_back(State().loads[load].path);
    return paths;
}

void ContentDouble::FinishFileLoads()
{
    for (System::Object* load : State().fileLoads)
        State().loads[load].done = true;
}

void ContentDouble::FinishFileLoad(const std::string& path)
{
    for (System::Object* load : State().fileLoads)
        if (State().loads[load].path == path)
            State().loads[load].done = true;
}

void ContentDouble::SetFileProgress(float progress)
{
    State().fileProgress = progress;
}

Ref<ContentDownloadMaker> ContentDouble::DownloadMaker()
{
    return ContentDownloadMaker::FromLambda([](Ref<System::String> url, bool cached, RederEngine::Hash128 hash) -> Ref<IContentDownload> {
        Ref<ScriptedDownload> download = New<ScriptedDownload>();
        download->url = url;
        download->cached = cached;
        download->hash = hash;
        State().downloads.emplace_back(download);
        return download;
    });
}

void ContentDouble::SetRealtime(float seconds)
{
    State().realtime = seconds;
}

int32_t ContentDouble::DownloadCount()
{
    return int32_t(State().downloads.size());
}

Ref<ScriptedDownload> ContentDouble::Download(int32_t index)
{
    return State().downloads.at(size_t(index)).Get();
}
} // namespace GameTests

REDER_CLASS_BEGIN(GameTests::ScriptedDownload, "GameTests", "ScriptedDownload")
    REDER_IMPLEMENTS(IContentDownload);
    REDER_FIELD(url);
    REDER_FIELD(cached);
    REDER_FIELD(hash);
    REDER_FIELD(done);
    REDER_FIELD(error);
    REDER_FIELD(progress);
    REDER_FIELD(bytes);
    REDER_FIELD(bundle);
    REDER_FIELD(clip);
    REDER_FIELD(disposed);
REDER_CLASS_END()
