#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game/framework/content/ContentResult.h"
#include "game/tests/GameTestSupport.h"

namespace
{
using TextResult = ContentResult<System::String>;

Ref<TextResult::Callback> Records(std::vector<std::string>& heard, const char* who)
{
    return TextResult::Callback::FromLambda([&heard, who](Ref<System::String> value) { heard.push_back(std::string(who) + ":" + value->ToUtf8()); });
}

TEST(ContentResultTest, CallbacksRunOnceInOrderAroundCompletion)
{
    Ref<TextResult> result = New<TextResult>();
    std::vector<std::string> heard;
    result->OnComplete(Records(heard, "first"))->OnComplete(Records(heard, "second"))->OnComplete(nullptr);
    Ref<GameTests::SteppedOperation> inner = New<GameTests::SteppedOperation>();
    EXPECT_EQ(result->get_Progress(), 0.0f);
    result->inner = inner;
    inner->progress = 0.5f;
    EXPECT_FLOAT_EQ(result->get_Progress(), 0.45f);
    result->SetPriority(3.0f);
    EXPECT_EQ(inner->priority, 3.0f);
    EXPECT_TRUE(heard.empty());

    result->Complete(Str("asset"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first:asset", "second:asset"}));
    EXPECT_EQ(result->get_Progress(), 1.0f);
    EXPECT_EQ(result->inner.Get(), nullptr);
    result->OnComplete(Records(heard, "late"));
    EXPECT_EQ(heard.back(), "late:asset");
    EXPECT_EQ(heard.size(), 3u);

    try
    {
        result->Complete(Str("other"));
        ADD_FAILURE() << "a result completed twice";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("ContentResult"), std::string::npos);
    }
    EXPECT_EQ(result->get_Value()->ToUtf8(), "asset");
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ContentResultTest, ABundleRequestWithoutASourceFinishesEmpty)
{
    Ref<BundleAssetRequest<RederEngine::Object>> request = New<BundleAssetRequest<RederEngine::Object>>(Ref<BundleSource>(), Str("hero"));
    EXPECT_FALSE(request->Update());
    EXPECT_EQ(request->get_Progress(), 0.0f);
    std::vector<std::string> heard;
    request->Completed = System::Action::FromLambda([&heard] { heard.push_back("completed"); });
    request->Start();
    request->Finish();
    EXPECT_TRUE(request->Update());
    EXPECT_EQ(request->get_Progress(), 1.0f);
    EXPECT_EQ(request->get_Asset().Get(), nullptr);
    EXPECT_EQ(request->ToString()->ToUtf8(), "Bundle asset hero");
    EXPECT_EQ(heard, std::vector<std::string>{"completed"});
}
} // namespace
