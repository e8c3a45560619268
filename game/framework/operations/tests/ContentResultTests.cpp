#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game/framework/operations/ContentResult.h"
#include "engine/scripting/bindings/AssetBundleABI.h"
#include "engine/scripting/bindings/AsyncOperationABI.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
// The engine's side of one asynchronous asset load: the shared content doubles' loose loads
// (internal calls resolve once per process).
struct AsyncLoadDouble
{
    static inline bool& isDone = GameTests::ContentDouble::Loose().isDone;
    static inline float& progress = GameTests::ContentDouble::Loose().progress;
    static inline int32_t& priority = GameTests::ContentDouble::Loose().priority;
    static inline std::string& requestedName = GameTests::ContentDouble::Loose().requestedName;
    static inline Rooted<RederEngine::Object>& asset = GameTests::ContentDouble::Loose().asset;

    static void Install() { GameTests::ContentDouble::Install(); }
};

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
TEST(ContentResultTest, AnAsyncAssetRequestFollowsTheEngineLoad)
{
    AsyncLoadDouble::Install();
    using ScriptAssetRequest = AsyncAssetRequest<RederEngine::ScriptableObject>;
    Ref<ScriptAssetRequest> missing = New<ScriptAssetRequest>(Str("hero"));
    EXPECT_FALSE(missing->Update()) << "not started";
    missing->Start(Ref<RederEngine::AssetBundle>(New<RederEngine::AssetBundle>()));
    EXPECT_TRUE(missing->Update()) << "an unbound bundle counts as missing";
    EXPECT_EQ(missing->get_Asset().Get(), nullptr);

    Ref<RederEngine::AssetBundle> bundle = New<RederEngine::AssetBundle>();
    GameTests::BindToScene(bundle);
    Ref<ScriptAssetRequest> request = New<ScriptAssetRequest>(Str("hero"));
    request->Start(bundle);
    EXPECT_EQ(AsyncLoadDouble::requestedName, "hero");
    EXPECT_EQ(AsyncLoadDouble::priority, 0);
    AsyncLoadDouble::progress = 0.5f;
    EXPECT_FALSE(request->Update());
    EXPECT_EQ(request->get_Progress(), 0.5f);

    Ref<RederEngine::ScriptableObject> loaded = New<RederEngine::ScriptableObject>();
    AsyncLoadDouble::asset = Rooted<RederEngine::Object>(loaded);
    AsyncLoadDouble::isDone = true;
    EXPECT_TRUE(request->Update());
    AsyncLoadDouble::isDone = false;
    EXPECT_TRUE(request->Update()) << "finished stays";
    EXPECT_EQ(request->get_Asset().Get(), loaded.Get());

    AsyncLoadDouble::asset = Rooted<RederEngine::Object>(Ref<RederEngine::Object>(New<RederEngine::GameObject>()));
    EXPECT_THROW(request->get_Asset(), ThrownException) << "another type";
    AsyncLoadDouble::asset = Rooted<RederEngine::Object>();
}
} // namespace
