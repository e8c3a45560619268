#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "game/services/plugins/OnDemandResources.h"
#include "game/world/content/ContentSources.h"
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "plugins/native/ZintraODR.h"

namespace
{
Ref<System::Array<System::String>> Tags(std::initializer_list<const char*> tags)
{
    Ref<System::Array<System::String>> array = System::Array<System::String>::New(static_cast<int32_t>(tags.size()));
    int32_t i = 0;
    for (const char* tag : tags)
        (*array)[i++] = Str(tag);
    return array;
}

class OnDemandResourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OnDemandResourcesReset();
        ZintraODR::Instance().reset();
    }
    // The loader's observation ends before the plug-in drops its requests.
    void TearDown() override
    {
        OnDemandResourcesReset();
        ZintraODR::Instance().reset();
    }
};

TEST_F(OnDemandResourcesTest, TagsJoinWithSemicolonsAndAnEmptyListIsOutOfRange)
{
    EXPECT_EQ(OnDemandResources::JoinTags(Tags({"a"}))->ToUtf8(), "a");
    EXPECT_EQ(OnDemandResources::JoinTags(Tags({"a", "b"}))->ToUtf8(), "a;b");
    EXPECT_EQ(OnDemandResources::JoinTags(Tags({"a", "b", "c"}))->ToUtf8(), "a;b;c") << "the shared builder starts empty each time";
    try
    {
        OnDemandResources::NewRequest(Tags({}), 1.0f);
        ADD_FAILURE() << "an empty tag list must throw";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::ArgumentOutOfRangeException>());
    }
    EXPECT_EQ(OnDemandResources::NewRequest(Tags({"a"}), 1.0f), 1) << "no request was made for the empty list";
}

TEST_F(OnDemandResourcesTest, ReleasingTwiceAnswersTrueThenFalse)
{
    const int32_t id = OnDemandResources::NewRequest(Tags({"a", "b"}), 10.0f);
    EXPECT_FALSE(OnDemandResources::IsDone(id));
    EXPECT_EQ(OnDemandResources::ErrorCode(id), -1);
    EXPECT_TRUE(OnDemandResources::Release(id));
    EXPECT_FALSE(OnDemandResources::Release(id));
    EXPECT_EQ(OnDemandResources::ErrorCode(id), -2);
    EXPECT_EQ(OnDemandResources::ErrorText(id).Get(), nullptr);
}

TEST_F(OnDemandResourcesTest, ARequestObjectForwardsToThePlugInUntilAndAfterItsRelease)
{
    Ref<System::Array<System::String>> tags = Tags({"a", "b"});
    Ref<OnDemandResourceRequest> request = OnDemandResourceRequest::Create(tags, 2.0f);
    EXPECT_EQ(request->get_Tags().Get(), tags.Get());
    EXPECT_FLOAT_EQ(request->get_Priority(), 2.0f);
    request->set_Priority(0.5f);
    EXPECT_FLOAT_EQ(request->get_Priority(), 0.5f);
    EXPECT_FALSE(request->get_IsDone());
    EXPECT_TRUE(request->Release());
    EXPECT_FALSE(request->Release()) << "the second release reaches the plug-in, which answers false";
    request->Dispose();

    Ref<OnDemandResourceRequest> disposed = OnDemandResourceRequest::Create(Tags({"c"}), 1.0f);
    disposed->Dispose();
    EXPECT_FALSE(disposed->Release()) << "disposing released it";
}

TEST_F(OnDemandResourcesTest, AFinalisersReleaseWaitsForTheNextCallOnTheMainThread)
{
    const int32_t id = OnDemandResources::NewRequest(Tags({"a"}), 0.5f);
    OnDemandResources::ReleaseLater(id);
    EXPECT_EQ(OdrErrorCode(id), -1) << "not released inside the finaliser";
    EXPECT_EQ(OnDemandResources::ErrorCode(id), -2);
}
} // namespace
