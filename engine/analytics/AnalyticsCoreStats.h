// The analytics core with its engine ties: the set of enabled core services, the session
// service's notifications and the frame hook, the "prefs" remote settings, device statistics,
// the advertising identifier, and the entry points other engine modules use.
#pragma once
#include <set>
#include <string>
#include "engine/analytics/BaseRederAnalytics.h"
#include "engine/analytics/RemoteSettings.h"
#include "engine/core/appinfo/AdsIdHandler.h"

// What other engine modules may ask of the analytics service.
class IAnalytics
{
public:
    virtual ~IAnalytics() = default;
    virtual void SendApiUsage(const std::string& apiName) = 0;
    virtual int32_t SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator, uint32_t version,
                                        const std::string& prefix) = 0;
    virtual int32_t SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator) = 0;
    virtual bool RegisterEvent(const std::string& name, uint32_t maxEventPerHour, uint32_t maxItems, const std::string& vendorKey, uint32_t version,
                               const std::string& prefix, const std::string& extra) = 0;
};

IAnalytics* GetIAnalytics();
void SetIAnalytics(IAnalytics* analytics);

class AnalyticsCoreStats : public BaseRederAnalytics, private IAdsIdListener, public IAnalytics
{
public:
    AnalyticsCoreStats();
    ~AnalyticsCoreStats() override;

    bool TracksAppVersion() const override { return true; }
    int32_t SendEvent(Event& event, bool urgent) override;
    uint64_t GetPreviousSessionId() const override;
    bool HasEnabledServices() const override { return !enabledServices.empty(); }

    virtual void RegisterCallbacks();
    virtual void UnregisterCallbacks();

    int32_t SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator, uint32_t version,
                                const std::string& prefix) override;
    int32_t SendEventWithParams(const std::string& name, rapidjson::Value& params, rapidjson::MemoryPoolAllocator<>& allocator) override;
    void SendApiUsage(const std::string& apiName) override;
    bool RegisterEvent(const std::string& name, uint32_t maxEventPerHour, uint32_t maxItems, const std::string& vendorKey, uint32_t version,
                       const std::string& prefix, const std::string& extra) override;

    void SetServiceEnabled(const std::string& service, bool enabled);
    bool IsServiceEnabled(const std::string& service) const { return enabledServices.count(service) != 0; }
    RemoteSettings& GetRemoteSettings() { return m_PrefsWatcher; }
    bool IsLimitingUserTracking() const { return limitUserTracking; }

    // The frame hook of the player loop's analytics step: the registered service's update.
    static void FrameHook();

protected:
    void SelectServiceType() override;
    void OnInitialize() override;
    void OnStart() override;
    void SendReport(Event& event) override;
    void ApplyConfig(const char* key, const ConfigDocument& document) override;
    uint64_t GetSessionElapsedMs() const override;
    const std::string& GetUserId() override;

private:
    void OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& errorText) override;
    void EvaluateDeviceStats();
    // "limit_user_tracking" of a new configuration: the header's device id follows.
    void ApplyUserTrackingRule();
    std::string DeviceIdText() const;
    static void OnSessionState(void* service, int32_t state, uint64_t sessionId, uint64_t elapsed, uint64_t count, int32_t reason);

    RemoteSettings m_PrefsWatcher;
    bool callbacksRegistered = false;
    bool limitUserTracking = false;
    bool m_AdsIdRequested = false;
    std::set<std::string> enabledServices;
};
