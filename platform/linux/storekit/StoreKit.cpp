#include "platform/linux/storekit/StoreKit.h"

#include <atomic>
#include "engine/core/logging/LogAssert.h"

namespace
{
std::atomic<int32_t> s_Requests{0};
}

void SKStoreReviewController::requestReview()
{
    s_Requests.fetch_add(1);
    LogString("StoreKit: review requested (no store on this host)");
}

int32_t SKStoreReviewController::requestCount()
{
    return s_Requests.load();
}
