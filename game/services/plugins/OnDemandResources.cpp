#include "game/services/plugins/OnDemandResources.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
struct QueuedReleases
{
    std::mutex lock;
    std::vector<int32_t> ids;
};

QueuedReleases& Releases()
{
    static QueuedReleases* releases = new QueuedReleases();
    return *releases;
}

std::string Utf8(const Ref<System::String>& text)
{
    return text ? text->ToUtf8() : std::string();
}

Ref<System::String> TakeText(char* text)
{
    Ref<System::String> managed = text ? Str(text) : Ref<System::String>();
    std::free(text);
    return managed;
}
} // namespace

Ref<System::String> OnDemandResources::JoinTags(const Ref<System::Array<System::String>>& tags)
{
    Statics& statics = StaticsOf<OnDemandResources>();
    if (!statics.builder)
        statics.builder = New<System::Text::StringBuilder>();
    statics.builder->set_Length(0);
    for (int32_t i = 0; i < tags->get_Length(); ++i)
        statics.builder->Append((*tags)[i])->Append(u';');
    statics.builder->set_Length(statics.builder->get_Length() - 1);
    return statics.builder->ToString();
}

void OnDemandResources::RequestResources(const Ref<System::Array<System::String>>& tags)
{
    RunQueuedReleases();
    OdrRequestResources(Utf8(JoinTags(tags)).c_str());
}

int32_t OnDemandResources::NewRequest(const Ref<System::Array<System::String>>& tags, float priority)
{
    RunQueuedReleases();
    const std::string joined = Utf8(JoinTags(tags));
    return OdrNewRequest(joined.c_str(), priority);
}

bool OnDemandResources::Release(int32_t id)
{
    RunQueuedReleases();
    return OdrReleaseRequest(id) != 0;
}

int32_t OnDemandResources::ErrorCode(int32_t id)
{
    RunQueuedReleases();
    return static_cast<int32_t>(OdrErrorCode(id));
}

int32_t OnDemandResources::NativeErrorCode(int32_t id)
{
    RunQueuedReleases();
    return static_cast<int32_t>(OdrNativeErrorCode(id));
}

Ref<System::String> OnDemandResources::ErrorText(int32_t id)
{
    RunQueuedReleases();
    return TakeText(OdrErrorText(id));
}

Ref<System::String> OnDemandResources::ResourcePath(int32_t id, const Ref<System::String>& name)
{
    RunQueuedReleases();
    return TakeText(OdrResourcePath(id, Utf8(name).c_str()));
}

void OnDemandResources::SetPriority(int32_t id, float priority)
{
    RunQueuedReleases();
    OdrSetPriority(id, priority);
}

float OnDemandResources::GetPriority(int32_t id)
{
    RunQueuedReleases();
    return OdrGetPriority(id);
}

bool OnDemandResources::IsDone(int32_t id)
{
    RunQueuedReleases();
    return OdrIsDone(id) != 0;
}

ZintraODRProgress OnDemandResources::Progress(int32_t id)
{
    RunQueuedReleases();
    return OdrProgress(id);
}

void OnDemandResources::ReleaseLater(int32_t id)
{
    QueuedReleases& releases = Releases();
    std::lock_guard<std::mutex> guard(releases.lock);
    releases.ids.push_back(id);
}

void OnDemandResources::RunQueuedReleases()
{
    std::vector<int32_t> due;
    {
        QueuedReleases& releases = Releases();
        std::lock_guard<std::mutex> guard(releases.lock);
        due.swap(releases.ids);
    }
    for (int32_t id : due)
        OdrReleaseRequest(id);
}

REDER_CLASS_BEGIN(OnDemandResources, "", "OnDemandResources")
    REDER_STATICS();
    REDER_STATIC_FIELD(builder);
    REDER_METHOD(JoinTags);
    REDER_METHOD(RequestResources);
    REDER_METHOD(NewRequest);
    REDER_METHOD(Release);
    REDER_METHOD(ErrorCode);
    REDER_METHOD(NativeErrorCode);
    REDER_METHOD(ErrorText);
    REDER_METHOD(ResourcePath);
    REDER_METHOD(SetPriority);
    REDER_METHOD(GetPriority);
    REDER_METHOD(IsDone);
    REDER_METHOD(ReleaseLater);
    REDER_METHOD(RunQueuedReleases);
REDER_CLASS_END()
