// The project's connect settings as the analytics service, its dispatcher and the crash-report
// uploader read them, and the project facts the service reports. The player fills them from its
// bundle or options; without settings the analytics service does not start.
#pragma once
#include <cstdint>
#include <string>
#include "engine/web/crash/CrashReportingService.h"

struct RederAnalyticsSettings
{
    bool enabled = false;           // the scripts' analytics switch
    bool initializeOnStartup = true;   // a configuration request may be made
};

struct RederConnectSettings
{
    bool enabled = false;           // the core "deviceStats" service
    bool testMode = false;
    int32_t testInitMode = 0;
    std::string configUrl;
    std::string eventsUrl;
    std::string secondaryEventsUrl;
    bool adsIdEnabled = false;
    RederAnalyticsSettings analytics;
    CrashReportingSettings crashReporting;
};

// What the player settings and the player's run mode tell the service.
struct AnalyticsProjectFacts
{
    std::string cloudProjectId;
    uint32_t productGuid[4] = {0, 0, 0, 0};
    std::string buildGuid;   // 32 hexadecimal digits, empty without build settings
    bool developmentBuild = false;
    bool interactive = true;   // not batch, automated or without graphics
};

// Null while none are set.
const RederConnectSettings* GetRederConnectSettings();
bool HasRederConnectSettings();
// Copies the settings (null clears them).
void SetRederConnectSettings(const RederConnectSettings* settings);
const AnalyticsProjectFacts& GetAnalyticsProjectFacts();
void SetAnalyticsProjectFacts(const AnalyticsProjectFacts& facts);
// From the loaded player and build settings and the run mode; defaults without them.
AnalyticsProjectFacts ReadAnalyticsProjectFacts();

// The crash-report uploader takes its settings from the connect settings: without settings it
// stays as it is (disabled).
void ConfigureCrashReportingFromConnectSettings(CrashReportingService& service);
// The analytics device queries of a crash report: the user and session ids, the device facts and
// the project's ids.
void FillAnalyticsCrashReportFields(CrashReportDeviceFields& fields);
