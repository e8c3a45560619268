#include <gtest/gtest.h>
#include <string>
#include "engine/core/appinfo/AdsIdHandler.h"

namespace
{
struct RecordingListener : IAdsIdListener
{
    void OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& errorText) override
    {
        ++calls;
        lastIdentifier.assign(identifier.c_str());
        lastTracking = trackingEnabled;
        lastError.assign(errorText.c_str());
    }
    int calls = 0;
    std::string lastIdentifier = "unset";
    bool lastTracking = true;
    std::string lastError = "unset";
};
}

TEST(AdsIdHandler, EachRequestAnswersOnlyItsOwnListenerAtOnce)
{
    AdsIdHandler handler;
    RecordingListener first, second;
    EXPECT_TRUE(handler.Request(&first));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.lastIdentifier, "");
    EXPECT_FALSE(first.lastTracking);
    EXPECT_EQ(first.lastError, "");
    EXPECT_EQ(handler.GetListenerCount(), 0u);

    handler.Request(&second);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(handler.GetListenerCount(), 0u);
}
