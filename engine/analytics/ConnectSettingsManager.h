// The project's connect settings as the bundle stores them: the global manager of slot 17
// ("RederConnectSettings"). After the global managers load, the analytics module copies it into
// the settings record that the service, its dispatcher and the crash-report uploader read.
#pragma once
#include <cstdint>
#include "engine/analytics/RederConnectSettings.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

class ConnectSettingsManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(ConnectSettingsManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit ConnectSettingsManager(MemLabelId label);

    void ResetToDefaults() override;
    RederConnectSettings ToRecord() const;

    bool enabled = false;
    bool testMode = false;
    int32_t testInitMode = 0;
    core::string configUrl;
    core::string eventUrl;
    core::string secondaryEventUrl;
    bool analyticsEnabled = false;
    bool analyticsInitializeOnStartup = true;
    bool adsIdEnabled = false;
    bool crashReportingEnabled = false;
    core::string crashReportingUrl;
    int32_t crashReportingLogBufferSize = LogMessageBuffer::kDefaultSize;
};

// The slot-17 manager's settings become the connect settings; without the manager they stay as
// they are.
void ApplyConnectSettingsManager();
