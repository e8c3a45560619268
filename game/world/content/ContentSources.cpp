#include "game/world/content/ContentSources.h"

#include "api/audio/AudioClip.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/plugins/OnDemandResources.h"

Ref<OnDemandResourceRequest> OnDemandResourceRequest::Create(const Ref<System::Array<System::String>>& tags, float priority)
{
    Ref<OnDemandResourceRequest> request = New<OnDemandResourceRequest>();
    request->tags = tags;
    request->id = OnDemandResources::NewRequest(tags, priority);
    return request;
}

void OnDemandResourceRequest::RequestResources(const Ref<System::String>& tagText)
{
    Ref<System::Array<System::String>> tags = System::Array<System::String>::New(1);
    (*tags)[0] = tagText;
    OnDemandResources::RequestResources(tags);
}

bool OnDemandResourceRequest::get_IsDone()
{
    return OnDemandResources::IsDone(id);
}

Ref<System::String> OnDemandResourceRequest::get_ErrorText()
{
    return released ? errorAtRelease : OnDemandResources::ErrorText(id);
}

int32_t OnDemandResourceRequest::get_ErrorCode()
{
    return OnDemandResources::ErrorCode(id);
}

int32_t OnDemandResourceRequest::get_NativeErrorCode()
{
    return OnDemandResources::NativeErrorCode(id);
}

ZintraODRProgress OnDemandResourceRequest::get_Progress()
{
    return OnDemandResources::Progress(id);
}

Ref<System::String> OnDemandResourceRequest::GetResourcePath(const Ref<System::String>& assetName)
{
    return OnDemandResources::ResourcePath(id, ContentLoader::VersionedName(assetName));
}

float OnDemandResourceRequest::get_Priority()
{
    return OnDemandResources::GetPriority(id);
}

void OnDemandResourceRequest::set_Priority(float value)
{
    OnDemandResources::SetPriority(id, value);
}

bool OnDemandResourceRequest::Release()
{
    if (!released)
        errorAtRelease = OnDemandResources::ErrorText(id);
    released = true;
    return OnDemandResources::Release(id);
}

void OnDemandResourceRequest::Finalize()
{
    if (!released)
        OnDemandResources::ReleaseLater(id);
}

Ref<IContentDownload> WwwContentDownload::Make(Ref<System::String> url, bool cached, RederEngine::Hash128 hash)
{
    Ref<WwwContentDownload> download = New<WwwContentDownload>();
    download->request = cached ? RederEngine::WWW::LoadCached(url, hash) : New<RederEngine::WWW>(url);
    return download;
}

Ref<RederEngine::AudioClip> WwwContentDownload::GetAudioClip()
{
    return As<RederEngine::AudioClip>(request->CreateAudioClip());
}

REDER_CLASS_BEGIN(OnDemandResourceRequest, "", "OnDemandResourceRequest")
    REDER_FIELD(tags);
    REDER_FIELD(id);
    REDER_FIELD(released);
    REDER_FIELD(errorAtRelease);
    REDER_METHOD(Create);
    REDER_METHOD(RequestResources);
    REDER_METHOD(get_Tags);
    REDER_METHOD(get_IsDone);
    REDER_METHOD(get_ErrorText);
    REDER_METHOD(get_ErrorCode);
    REDER_METHOD(get_NativeErrorCode);
    REDER_METHOD(get_Progress);
    REDER_METHOD(GetResourcePath);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(Release);
    REDER_METHOD(Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IContentDownload, "", "IContentDownload")
    REDER_METHOD(get_isDone);
    REDER_METHOD(get_error);
    REDER_METHOD(get_progress);
    REDER_METHOD(get_bytes);
    REDER_METHOD(get_assetBundle);
    REDER_METHOD(GetAudioClip);
    REDER_METHOD(Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContentDownloadMaker, "", "ContentDownloadMaker")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WwwContentDownload, "", "WwwContentDownload")
    REDER_IMPLEMENTS(IContentDownload);
    REDER_FIELD(request);
    REDER_METHOD(Make);
REDER_CLASS_END()
