#include "engine/analytics/ConnectSettingsManager.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(ConnectSettingsManager, "RederConnectSettings", "", 310, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ConnectSettingsManager)

ConnectSettingsManager::ConnectSettingsManager(MemLabelId label)
    : GlobalGameManager(label), configUrl(label), eventUrl(label), secondaryEventUrl(label), crashReportingUrl(label)
{
}

void ConnectSettingsManager::ResetToDefaults()
{
    enabled = testMode = false;
    testInitMode = 0;
    configUrl.clear();
    eventUrl.clear();
    secondaryEventUrl.clear();
    analyticsEnabled = false;
    analyticsInitializeOnStartup = true;
    adsIdEnabled = false;
    crashReportingEnabled = false;
    crashReportingUrl.clear();
    crashReportingLogBufferSize = LogMessageBuffer::kDefaultSize;
}

template<class TransferFunction>
void ConnectSettingsManager::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsRemapping)
        return; // the record holds no object references
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Transfer(testMode, "m_TestMode", kMetaAlign);
    transfer.Transfer(testInitMode, "m_TestInitMode");
    TransferString(transfer, configUrl, "m_ConfigUrl");
    TransferString(transfer, eventUrl, "m_EventUrl");
    TransferString(transfer, secondaryEventUrl, "m_SecondaryEventUrl");
    transfer.Transfer(analyticsEnabled, "m_AnalyticsEnabled");
    transfer.Transfer(analyticsInitializeOnStartup, "m_AnalyticsInitializeOnStartup");
    transfer.Transfer(adsIdEnabled, "m_AdsIdEnabled");
    transfer.Transfer(crashReportingEnabled, "m_CrashReportingEnabled", kMetaAlign);
    TransferString(transfer, crashReportingUrl, "m_CrashReportingUrl");
    transfer.Transfer(crashReportingLogBufferSize, "m_CrashReportingLogBufferSize");
}

RederConnectSettings ConnectSettingsManager::ToRecord() const
{
    RederConnectSettings settings;
    settings.enabled = enabled;
    settings.testMode = testMode;
    settings.testInitMode = testInitMode;
    settings.configUrl = configUrl.c_str();
    settings.eventsUrl = eventUrl.c_str();
    settings.secondaryEventsUrl = secondaryEventUrl.c_str();
    settings.adsIdEnabled = adsIdEnabled;
    settings.analytics.enabled = analyticsEnabled;
    settings.analytics.initializeOnStartup = analyticsInitializeOnStartup;
    settings.crashReporting.enabled = crashReportingEnabled;
    settings.crashReporting.serviceUrl = crashReportingUrl.c_str();
    // Passed as stored: the crash reporting service refuses a size it cannot hold.
    settings.crashReporting.logBufferSize = crashReportingLogBufferSize;
    return settings;
}

void ApplyConnectSettingsManager()
{
    const auto* manager = dynamic_cast<const ConnectSettingsManager*>(FindGameManagerByIndex(kManagerRederConnectSettings));
    if (manager == nullptr)
        return;
    const RederConnectSettings settings = manager->ToRecord();
    SetRederConnectSettings(&settings);
}
