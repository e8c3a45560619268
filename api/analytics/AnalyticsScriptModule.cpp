#include "api/analytics/AnalyticsScriptModule.h"

#include "api/analytics/Analytics.h"
#include "api/analytics/RemoteSettings.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineAnalyticsModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Analytics::Analytics);
    REDER_ASSEMBLY_CLASS(RederEngine::Analytics::AnalyticsSessionInfo);
    REDER_ASSEMBLY_CLASS(RederEngine::Analytics::AnalyticsSessionInfo::SessionStateChangedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Analytics::CustomEventData);
    REDER_ASSEMBLY_CLASS(RederEngine::Analytics::ManagedContinuousEvent);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Analytics::AnalyticsResult);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Analytics::AnalyticsSessionState);
    REDER_ASSEMBLY_CLASS(RederEngine::RemoteSettings);
    REDER_ASSEMBLY_CLASS(RederEngine::RemoteSettings::SettingsUpdatedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::RemoteSettings::UpdateCompletedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::RemoteConfigSettings);
REDER_ASSEMBLY_END()
