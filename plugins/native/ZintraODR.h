// The on-demand resources plug-in: tracked requests by id (polled for progress, completion and
// error, released by the game) and one fire-and-forget urgent request that only logs. Entries and
// completions run on the main thread; progress arrives on the loader's thread and is kept as one
// record under a lock.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "plugins/native/PluginEntries.h"

class ZintraODRRequest
{
public:
    explicit ZintraODRRequest(std::shared_ptr<NSBundleResourceRequest> request) : request(std::move(request)) {}

    void observeProgress();
    void endObservation();
    ZintraODRProgress progress();

    bool done = false;
    int32_t errorCode = -1;
    std::shared_ptr<NSBundleResourceRequest> request;
    int64_t nativeErrorCode = 0;
    std::optional<std::string> error;

private:
    std::mutex m_ProgressLock;
    ZintraODRProgress m_Progress{0, 0, 0.0f};
};

class ZintraODR
{
public:
    static constexpr int64_t kUnknownId = -2;

    static ZintraODR& Instance();
    // Splits at every ';' (an empty piece is a tag too) into a set.
    static std::set<std::string> TagSet(const char* tags);
    static double LoadingPriority(float priority);

    int32_t newRequest(const std::set<std::string>& tags, float priority);
    bool releaseRequest(int32_t id);
    std::shared_ptr<ZintraODRRequest> request(int32_t id);
    void singleRequest(const std::set<std::string>& tags);
    // Back to the state at creation (tests).
    void reset();

private:
    void handleCompletion(const std::optional<NSResourceRequestError>& error, int32_t id);

    int32_t nextId = 0;
    std::shared_ptr<NSBundleResourceRequest> lastRequest;
    std::map<int32_t, std::shared_ptr<ZintraODRRequest>> m_Requests;
};
