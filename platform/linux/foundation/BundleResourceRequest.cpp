#include "platform/linux/foundation/BundleResourceRequest.h"

#include <sys/stat.h>
#include <map>
#include <mutex>
#include <vector>
#include "engine/files/HostFolders.h"

namespace
{
struct OnDemandState
{
    std::recursive_mutex lock;
    std::set<std::string> installed;
    std::vector<std::shared_ptr<NSBundleResourceRequest>> loading;
    std::map<std::string, double> preservation;
    bool outOfSpace = false;
    std::string packFolder;
};

OnDemandState& State()
{
    static OnDemandState state;
    return state;
}

bool IsPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

std::string PackFolder(OnDemandState& state)
{
    if (!state.packFolder.empty())
        return state.packFolder;
    const char* bundle = HostBundlePath();
    return std::string(bundle ? bundle : ".") + "/Data/ODR";
}

bool IsFolder(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

void NSProgress::advance()
{
    if (m_Completed >= m_Total)
        return;
    ++m_Completed;
    if (m_Observer)
        m_Observer();
}

std::shared_ptr<NSBundleResourceRequest> NSBundleResourceRequest::initWithTags(std::set<std::string> tags)
{
    std::shared_ptr<NSBundleResourceRequest> request(new NSBundleResourceRequest(std::move(tags)));
    request->m_Progress.setTotal(static_cast<int64_t>(request->m_Tags.size()));
    return request;
}

void NSBundleResourceRequest::beginAccessingResourcesWithCompletionHandler(std::function<void(const std::optional<NSResourceRequestError>&)> completion)
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    m_Accessing = true;
    m_Completion = std::move(completion);
    state.loading.push_back(shared_from_this());
}

void NSBundleResourceRequest::conditionallyBeginAccessingResourcesWithCompletionHandler(const std::function<void(bool available)>& completion)
{
    OnDemandState& state = State();
    bool available = true;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        for (const std::string& tag : m_Tags)
            available = available && state.installed.count(tag) != 0;
        m_Accessing = available;
    }
    completion(available);
}

void NSBundleResourceRequest::endAccessingResources()
{
    m_Accessing = false;
}

// One unit of the request; true while it is still loading. The completion runs outside the lock.
bool OnDemandResourcesStepRequest(const std::shared_ptr<NSBundleResourceRequest>& request)
{
    OnDemandState& state = State();
    std::optional<NSResourceRequestError> error;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        if (request->m_Progress.isCancelled())
            error = NSResourceRequestError{3072, "The operation was cancelled."};
        else if (state.outOfSpace)
            error = NSResourceRequestError{NSBundleOnDemandResourceOutOfSpaceError, "There is not enough space on the device to download the resources."};
        else
        {
            for (const std::string& tag : request->m_Tags)
                if (!IsPlainComponent(tag) || !IsFolder(PackFolder(state) + "/" + tag))
                    error = NSResourceRequestError{NSBundleOnDemandResourceInvalidTagError, "The requested application data does not exist."};
        }
        if (!error && request->m_Progress.completedUnitCount() < request->m_Progress.totalUnitCount())
        {
            request->m_Progress.advance();
            if (request->m_Progress.completedUnitCount() < request->m_Progress.totalUnitCount())
                return true;
        }
        if (!error)
            state.installed.insert(request->m_Tags.begin(), request->m_Tags.end());
    }
    auto completion = std::move(request->m_Completion);
    request->m_Completion = nullptr;
    if (completion)
        completion(error);
    return false;
}

size_t OnDemandResourcesStep()
{
    OnDemandState& state = State();
    std::vector<std::shared_ptr<NSBundleResourceRequest>> loading;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        loading.swap(state.loading);
    }
    std::vector<std::shared_ptr<NSBundleResourceRequest>> still;
    for (const auto& request : loading)
        if (OnDemandResourcesStepRequest(request))
            still.push_back(request);
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.loading.insert(state.loading.begin(), still.begin(), still.end());
    return state.loading.size();
}

NSBundle& NSBundle::mainBundle()
{
    static NSBundle s_Bundle;
    return s_Bundle;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name) const
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    if (!IsPlainComponent(name))
        return std::nullopt;
    for (const std::string& tag : state.installed)
    {
        const std::string path = PackFolder(state) + "/" + tag + "/" + name;
        if (IsFile(path))
            return path;
    }
    return std::nullopt;
}

void NSBundle::setPreservationPriority(double priority, const std::set<std::string>& tags)
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    for (const std::string& tag : tags)
        state.preservation[tag] = priority;
}

double NSBundle::preservationPriority(const std::string& tag) const
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto found = state.preservation.find(tag);
    return found == state.preservation.end() ? 0.0 : found->second;
}

void OnDemandResourcesSetOutOfSpace(bool outOfSpace)
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.outOfSpace = outOfSpace;
}

void OnDemandResourcesSetPackFolder(const std::string& folder)
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.packFolder = folder;
}

void OnDemandResourcesReset()
{
    OnDemandState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.installed.clear();
    state.loading.clear();
    state.preservation.clear();
    state.outOfSpace = false;
    state.packFolder.clear();
}
