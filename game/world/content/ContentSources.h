// What the content loader reads bundles and files from: where each bundle lives
// (AssetLocationTable, in its own file), the on-demand resource request of the platform
// (OnDemandResourceRequest, over the plug-in), and downloads (IContentDownload, over the engine's
// legacy web request by default).
#pragma once
#include "api/assetbundle/AssetBundle.h"
#include "api/core/Hash128.h"
#include "api/core/MonoBehaviour.h"
#include "api/web/WWW.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "plugins/native/PluginEntries.h"

namespace RederEngine
{
class AudioClip;
}

// One request for on-demand resources by tag, over the on-demand resources plug-in (which keeps
// it by id). Error codes: 1 storage full, 2 any other error, 0 none; negative while it loads.
class OnDemandResourceRequest final : public System::Object
{
    REDER_CLASS(OnDemandResourceRequest, System::Object);
    static Ref<OnDemandResourceRequest> Create(const Ref<System::Array<System::String>>& tags, float priority);
    // Asks the system to fetch the tags of a semicolon-separated text, without a request to follow.
    static void RequestResources(const Ref<System::String>& tagText);
    Ref<System::Array<System::String>> get_Tags() { return tags; }
    bool get_IsDone();
    // Null when there is no error; after the release, the error the request ended with (the
    // content loader reports it after giving the request up).
    Ref<System::String> get_ErrorText();
    int32_t get_ErrorCode();
    int32_t get_NativeErrorCode();
    ZintraODRProgress get_Progress();
    // The local path of the asset's versioned resource inside the fetched tags; null when none
    // holds it.
    Ref<System::String> GetResourcePath(const Ref<System::String>& assetName);
    float get_Priority();
    void set_Priority(float value);
    // Ends the access to the resources: true the first time, false after (the plug-in's answer).
    bool Release();
    void Dispose() { Release(); }
    // A request dropped without its release is released on the main thread later.
    void Finalize() override;

    Ref<System::Array<System::String>> tags;
    int32_t id;
    bool released;
    Ref<System::String> errorAtRelease;
};

// One download: done flag, error text (null below status 400), progress, the bytes, the bundle
// and the audio clip made of it.
class IContentDownload
{
    REDER_INTERFACE(IContentDownload);
    virtual bool get_isDone() = 0;
    virtual Ref<System::String> get_error() = 0;
    virtual float get_progress() = 0;
    virtual Ref<System::Array<uint8_t>> get_bytes() = 0;
    virtual Ref<RederEngine::AssetBundle> get_assetBundle() = 0;
    virtual Ref<RederEngine::AudioClip> GetAudioClip() = 0;
    virtual void Dispose() = 0;
};

// Makes a download for a URL, plain or (with a hash) through the engine's bundle cache.
class ContentDownloadMaker final : public DelegateOf<ContentDownloadMaker, Ref<IContentDownload>(Ref<System::String>, bool, RederEngine::Hash128)>
{
    REDER_CLASS(ContentDownloadMaker, System::MulticastDelegate);
};

class WwwContentDownload final : public System::Object, public IContentDownload
{
    REDER_CLASS(WwwContentDownload, System::Object);
    static Ref<IContentDownload> Make(Ref<System::String> url, bool cached, RederEngine::Hash128 hash);
    bool get_isDone() override { return request->get_isDone(); }
    Ref<System::String> get_error() override { return request->get_error(); }
    float get_progress() override { return request->get_progress(); }
    Ref<System::Array<uint8_t>> get_bytes() override { return request->get_bytes(); }
    Ref<RederEngine::AssetBundle> get_assetBundle() override { return request->get_assetBundle(); }
    Ref<RederEngine::AudioClip> GetAudioClip() override;
    void Dispose() override { request->Dispose(); }
    Ref<RederEngine::WWW> request;
};
