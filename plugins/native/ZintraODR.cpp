#include "plugins/native/ZintraODR.h"

#include <cstdio>
#include "plugins/native/PluginAnswers.h"

void ZintraODRRequest::observeProgress()
{
    request->progress().setFractionObserver([this] {
        NSProgress& progress = request->progress();
        std::lock_guard<std::mutex> guard(m_ProgressLock);
        m_Progress.totalUnitCount = static_cast<int32_t>(progress.totalUnitCount());
        m_Progress.completedUnitCount = static_cast<int32_t>(progress.completedUnitCount());
        m_Progress.fraction = static_cast<float>(progress.fractionCompleted());
    });
}

void ZintraODRRequest::endObservation()
{
    if (request->progress().isObserved())
        request->progress().setFractionObserver(nullptr);
}

ZintraODRProgress ZintraODRRequest::progress()
{
    std::lock_guard<std::mutex> guard(m_ProgressLock);
    return m_Progress;
}

ZintraODR& ZintraODR::Instance()
{
    static ZintraODR* instance = new ZintraODR();
    return *instance;
}

std::set<std::string> ZintraODR::TagSet(const char* tags)
{
    std::set<std::string> set;
    const std::string text = PluginText(tags);
    size_t start = 0;
    for (size_t semicolon = text.find(';'); semicolon != std::string::npos; semicolon = text.find(';', start))
    {
        set.insert(text.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    set.insert(text.substr(start));
    return set;
}

double ZintraODR::LoadingPriority(float priority)
{
    return priority > 5.0f ? NSBundleResourceRequestLoadingPriorityUrgent : static_cast<double>(priority);
}

int32_t ZintraODR::newRequest(const std::set<std::string>& tags, float priority)
{
    const int32_t id = ++nextId;
    auto wrapper = std::make_shared<ZintraODRRequest>(NSBundleResourceRequest::initWithTags(tags));
    wrapper->observeProgress();
    wrapper->request->setLoadingPriority(LoadingPriority(priority));
    m_Requests[id] = wrapper;
    PluginLog("begin accessing resource for tag: " + *tags.begin());
    wrapper->request->beginAccessingResourcesWithCompletionHandler([this, id](const std::optional<NSResourceRequestError>& error) { handleCompletion(error, id); });
    return id;
}

void ZintraODR::handleCompletion(const std::optional<NSResourceRequestError>& error, int32_t id)
{
    std::shared_ptr<ZintraODRRequest> wrapper = request(id);
    if (!wrapper)
        return;
    wrapper->endObservation();
    if (error)
    {
        wrapper->error = error->localizedDescription;
        wrapper->errorCode = error->code == NSBundleOnDemandResourceOutOfSpaceError ? 1 : 2;
        wrapper->nativeErrorCode = static_cast<int32_t>(error->code);
    }
    else
        NSBundle::mainBundle().setPreservationPriority(1.0, wrapper->request->tags());
    wrapper->done = true;
}

std::shared_ptr<ZintraODRRequest> ZintraODR::request(int32_t id)
{
    auto found = m_Requests.find(id);
    return found == m_Requests.end() ? nullptr : found->second;
}

bool ZintraODR::releaseRequest(int32_t id)
{
    std::shared_ptr<ZintraODRRequest> wrapper = request(id);
    if (!wrapper)
        return false;
    m_Requests.erase(id);
    wrapper->request->endAccessingResources();
    wrapper->endObservation();
    return true;
}

void ZintraODR::singleRequest(const std::set<std::string>& tags)
{
    if (lastRequest)
    {
        lastRequest->progress().setFractionObserver(nullptr);
        lastRequest->progress().cancel();
    }
    std::shared_ptr<NSBundleResourceRequest> request = NSBundleResourceRequest::initWithTags(tags);
    lastRequest = request;
    request->setLoadingPriority(NSBundleResourceRequestLoadingPriorityUrgent);
    bool available = false;
    request->conditionallyBeginAccessingResourcesWithCompletionHandler([&available](bool present) { available = present; });
    if (available)
    {
        PluginLog("resources available from the start");
        return;
    }
    std::weak_ptr<NSBundleResourceRequest> weak = request;
    request->progress().setFractionObserver([this] {
        if (lastRequest)
        {
            char line[64];
            std::snprintf(line, sizeof line, "fraction: %f", lastRequest->progress().fractionCompleted());
            PluginLog(line);
        }
    });
    request->beginAccessingResourcesWithCompletionHandler([this, weak](const std::optional<NSResourceRequestError>& error) {
        if (std::shared_ptr<NSBundleResourceRequest> finished = weak.lock())
            finished->progress().setFractionObserver(nullptr);
        if (!error)
        {
            PluginLog("resources available now");
            return;
        }
        PluginLogError((error->code == NSBundleOnDemandResourceOutOfSpaceError ? "space error: " : "other errors: ") + error->localizedDescription);
        if (lastRequest == weak.lock())
            lastRequest.reset();
    });
}

void ZintraODR::reset()
{
    nextId = 0;
    lastRequest.reset();
    m_Requests.clear();
}

// The entries.

void OdrRequestResources(const char* tags)
{
    ZintraODR::Instance().singleRequest(ZintraODR::TagSet(tags));
}

int32_t OdrNewRequest(const char* tags, float priority)
{
    return ZintraODR::Instance().newRequest(ZintraODR::TagSet(tags), priority);
}

void OdrSetPriority(int32_t id, float priority)
{
    if (auto wrapper = ZintraODR::Instance().request(id))
        wrapper->request->setLoadingPriority(ZintraODR::LoadingPriority(priority));
}

float OdrGetPriority(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper ? static_cast<float>(wrapper->request->loadingPriority()) : 0.0f;
}

int32_t OdrIsDone(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper && wrapper->done ? 1 : 0;
}

ZintraODRProgress OdrProgress(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper ? wrapper->progress() : ZintraODRProgress{0, 0, 0.0f};
}

int64_t OdrErrorCode(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper ? wrapper->errorCode : ZintraODR::kUnknownId;
}

int64_t OdrNativeErrorCode(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper ? wrapper->nativeErrorCode : ZintraODR::kUnknownId;
}

char* OdrErrorText(int32_t id)
{
    auto wrapper = ZintraODR::Instance().request(id);
    return wrapper && wrapper->error ? PluginCopyString(*wrapper->error) : nullptr;
}

char* OdrResourcePath(int32_t, const char* name)
{
    const std::string resource = PluginText(name);
    if (!PluginIsPlainName(resource))
    {
        PluginLogError("resource name is not one plain file name: " + resource);
        return nullptr;
    }
    std::optional<std::string> path = NSBundle::mainBundle().pathForResource(resource);
    PluginLog("file path for resource " + resource + " is: " + path.value_or("(null)"));
    return path ? PluginCopyString(*path) : nullptr;
}

int32_t OdrReleaseRequest(int32_t id)
{
    return ZintraODR::Instance().releaseRequest(id) ? 1 : 0;
}
