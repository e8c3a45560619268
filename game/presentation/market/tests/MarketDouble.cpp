#include "game/presentation/market/tests/MarketDouble.h"

#include "engine/analytics/bindings/AnalyticsABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace GameTests
{
MarketDoubleState& MarketState()
{
    static MarketDoubleState state;
    return state;
}

void ResetMarketDouble()
{
    MarketState() = {};
}

void InstallMarketDouble()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnterInternalCallOf<icall::Input_get_acceleration_Injected>([](icall::Vector3ABI* result) {
        const RederEngine::Vector3 a = MarketState().acceleration;
        *result = {a.x, a.y, a.z};
    });
    EnterInternalCallOf<icall::Screen_GetScreenOrientation>([] { return MarketState().orientation; });
    EnterInternalCallOf<icall::RemoteSettings_GetInt>([](ManagedStringRef key, int32_t fallback) {
        auto found = MarketState().remoteInts.find(key.ToCoreString().c_str());
        return found == MarketState().remoteInts.end() ? fallback : found->second;
    });
}
} // namespace GameTests
