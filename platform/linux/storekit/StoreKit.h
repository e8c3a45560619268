// The Linux stand-in for the store kit's review prompt (the kit's names): there is no store, so
// the request is one log line, counted for tests.
#pragma once
#include <cstdint>

class SKStoreReviewController
{
public:
    static void requestReview();
    static int32_t requestCount();
};
