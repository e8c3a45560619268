// The Linux stand-in for the on-demand resources of the foundation kit (the kit's names). Packs are
// folders of the application bundle, Data/ODR/<tag>/. A request loads its tags' packs one unit a
// step: the host steps the loader once a frame (its clock), tests step it themselves, so progress
// and completions never arrive inside a call. A pack once loaded stays installed for the process.
// Tests inject the out-of-space failure (error 4992).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The kit's error as the request reports it (the engine's graphics layer has its own NSError).
struct NSResourceRequestError
{
    int64_t code = 0;
    std::string localizedDescription;
};

// The kit's codes: too little storage, and a tag the bundle does not know.
constexpr int64_t NSBundleOnDemandResourceOutOfSpaceError = 4992;
constexpr int64_t NSBundleOnDemandResourceInvalidTagError = 4994;
constexpr double NSBundleResourceRequestLoadingPriorityUrgent = 1.0e6;

class NSProgress
{
public:
    int64_t totalUnitCount() const { return m_Total; }
    int64_t completedUnitCount() const { return m_Completed; }
    double fractionCompleted() const { return m_Total <= 0 ? 0.0 : static_cast<double>(m_Completed) / static_cast<double>(m_Total); }
    void cancel() { m_Cancelled = true; }
    bool isCancelled() const { return m_Cancelled; }
    // One observer of "fractionCompleted" at a time; null ends the observation.
    void setFractionObserver(std::function<void()> observer) { m_Observer = std::move(observer); }
    bool isObserved() const { return static_cast<bool>(m_Observer); }

    // The loader's side.
    void setTotal(int64_t total) { m_Total = total; }
    void advance();

private:
    int64_t m_Total = 0;
    int64_t m_Completed = 0;
    bool m_Cancelled = false;
    std::function<void()> m_Observer;
};

class NSBundleResourceRequest : public std::enable_shared_from_this<NSBundleResourceRequest>
{
public:
    static std::shared_ptr<NSBundleResourceRequest> initWithTags(std::set<std::string> tags);

    const std::set<std::string>& tags() const { return m_Tags; }
    NSProgress& progress() { return m_Progress; }
    double loadingPriority() const { return m_Priority; }
    void setLoadingPriority(double priority) { m_Priority = priority; }

    // The completion runs at a later step: without error once every pack is installed.
    void beginAccessingResourcesWithCompletionHandler(std::function<void(const std::optional<NSResourceRequestError>&)> completion);
    // Answers at once whether every pack is installed already.
    void conditionallyBeginAccessingResourcesWithCompletionHandler(const std::function<void(bool available)>& completion);
    void endAccessingResources();
    bool isAccessing() const { return m_Accessing; }

private:
    explicit NSBundleResourceRequest(std::set<std::string> tags) : m_Tags(std::move(tags)) {}
    friend bool OnDemandResourcesStepRequest(const std::shared_ptr<NSBundleResourceRequest>& request);

    std::set<std::string> m_Tags;
    NSProgress m_Progress;
    double m_Priority = 0.5;
    bool m_Accessing = false;
    std::function<void(const std::optional<NSResourceRequestError>&)> m_Completion;
};

// The application's bundle, as far as its on-demand resource packs go.
class NSBundle
{
public:
    static NSBundle& mainBundle();
    // The path of a resource: the first installed pack holding a file of that name. Null when
    // none has it. Names must be one plain path component.
    std::optional<std::string> pathForResource(const std::string& name) const;
    // The preservation priority last given to a tag (0 when never given).
    void setPreservationPriority(double priority, const std::set<std::string>& tags);
    double preservationPriority(const std::string& tag) const;
};

// One loading step of every request that is loading: one unit each; completions of finished
// requests run here. The number of requests still loading.
size_t OnDemandResourcesStep();
// The next requests fail with too little storage while set.
void OnDemandResourcesSetOutOfSpace(bool outOfSpace);
// The folder holding the packs; empty goes back to the bundle's Data/ODR.
void OnDemandResourcesSetPackFolder(const std::string& folder);
// Forgets installed packs, loading requests and the settings.
void OnDemandResourcesReset();
