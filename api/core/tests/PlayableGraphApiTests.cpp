// Graphs, playables, outputs, bindings and the asset entry points over a small double of the
// native graph: one graph record whose outputs are script outputs unless told otherwise.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/PlayableAsset.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

using namespace RederEngine::Playables;

namespace
{
using ApiTests::AnsweredInternalCall;

icall::PlayableNodeHeaderABI s_GraphTestRecord;
bool s_GraphTestOutputsAreScripts = true;
bool s_GraphTestRefusesOutputs = false;
int32_t s_GraphTestInputCount = -1;

class PlayableGraphApi : public testing::Test
{
protected:
    void SetUp() override
    {
        s_GraphTestOutputsAreScripts = true;
        s_GraphTestRefusesOutputs = false;
        s_GraphTestInputCount = -1;
        ApiTests::EngineSide::Install();
        AnsweredInternalCall<icall::PlayableOutputHandle_IsValid_Injected>::Enter(
            [](const icall::PlayableHandleABI* output) { return output->node != nullptr; });
        AnsweredInternalCall<icall::PlayableOutputHandle_GetPlayableOutputType_Injected>::Enter([](const icall::PlayableHandleABI*) {
            ManagedClass* klass = s_GraphTestOutputsAreScripts ? ScriptPlayableOutput::ClassOf() : PlayableOutput::ClassOf();
            return ManagedClassTypeObject(klass);
        });
        AnsweredInternalCall<icall::PlayableGraph_CreateScriptOutputInternal_Injected>::Enter(
            [](const icall::PlayableHandleABI*, ManagedStringRef, icall::PlayableHandleABI* result) {
                if (s_GraphTestRefusesOutputs)
                    return false;
                *result = {&s_GraphTestRecord, 4};
                return true;
            });
        AnsweredInternalCall<icall::PlayableGraph_CreatePlayableHandle_Injected>::Enter(
            [](const icall::PlayableHandleABI*, icall::PlayableHandleABI* result) { *result = {&s_GraphTestRecord, 8}; });
        AnsweredInternalCall<icall::PlayableHandle_SetInputCount_Injected>::Enter([](const icall::PlayableHandleABI* handle, int32_t count) {
            if (handle->version == 8)
                s_GraphTestInputCount = count;
        });
    }

    static PlayableGraph Graph() { return PlayableGraph{&s_GraphTestRecord, 2}; }
};

TEST_F(PlayableGraphApi, ScriptOutputsCheckTheOutputType)
{
    EXPECT_TRUE(PlayableOutputHandle::CompareVersion(ScriptPlayableOutput(PlayableOutputHandle::get_Null()).GetHandle(), PlayableOutputHandle{}))
        << "the null handle needs no type";

    const ScriptPlayableOutput made = ScriptPlayableOutput::Create(Graph(), Str("track"));
    EXPECT_EQ(4u, made.GetHandle().m_Version);

    s_GraphTestOutputsAreScripts = false;
    EXPECT_TRUE(ApiTests::RaisesExactly<System::InvalidCastException>([] { ScriptPlayableOutput::Create(Graph(), Str("track")); }));

    s_GraphTestRefusesOutputs = true;
    EXPECT_TRUE(PlayableOutputHandle::CompareVersion(ScriptPlayableOutput::Create(Graph(), Str("track")).GetHandle(), PlayableOutputHandle{}))
        << "a refused output is the null one, without raising";
}

TEST_F(PlayableGraphApi, PlayablesAreMadeWithTheirInputCount)
{
    const Playable playable = Playable::Create(Graph(), 3);
    EXPECT_EQ(8u, playable.GetHandle().m_Version);
    EXPECT_EQ(3, s_GraphTestInputCount) << "the count is set on the new handle";
    EXPECT_TRUE(Playable::get_Null().Equals(Playable(PlayableHandle{})));
    EXPECT_FALSE(playable.Equals(Playable::get_Null()));
}

TEST_F(PlayableGraphApi, BindingsMakeTheirOutputsThroughOneSharedFactory)
{
    const auto& statics = StaticsOf<PlayableBinding>();
    EXPECT_TRUE(std::isinf(statics.DefaultDuration) && statics.DefaultDuration > 0);
    EXPECT_EQ(0, statics.None->get_Length());

    const PlayableBinding bare = PlayableBinding::CreateInternal(Str("bare"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(bare.CreateOutput(Graph()).Equals(PlayableOutput::get_Null()));

    const PlayableBinding first = ScriptPlayableBinding::Create(Str("a"), nullptr, nullptr);
    const PlayableBinding second = ScriptPlayableBinding::Create(Str("b"), nullptr, nullptr);
    ASSERT_NE(nullptr, first.m_OutputFactory.Get());
    EXPECT_EQ(first.m_OutputFactory.Get(), second.m_OutputFactory.Get());
    EXPECT_EQ(4u, second.CreateOutput(Graph()).GetHandle().m_Version) << "the factory makes a script output";
}

TEST_F(PlayableGraphApi, AssetEntryPointsWriteTheirResults)
{
    Ref<ApiTests::StepAsset> asset = New<ApiTests::StepAsset>();
    static int nativeAsset = 0;
    asset->m_CachedPtr = &nativeAsset;

    Playable written(PlayableHandle{&s_GraphTestRecord, 99});
    PlayableAsset::Internal_CreatePlayable(asset, Graph(), nullptr, &written);
    EXPECT_EQ(6u, written.GetHandle().m_Version);

    asset->m_CachedPtr = nullptr;
    PlayableAsset::Internal_CreatePlayable(asset, Graph(), nullptr, &written);
    EXPECT_TRUE(written.Equals(Playable::get_Null())) << "a destroyed asset gives the null playable";

    double duration = 0;
    PlayableAsset::Internal_GetPlayableAssetDuration(asset, &duration);
    EXPECT_TRUE(std::isinf(duration));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, &duration); }));
    EXPECT_EQ(0, asset->get_outputs()->get_Length());
}

TEST(PlayableBehaviourApi, CloneCopiesEveryFieldIntoANewObjectOfItsClass)
{
    Ref<ApiTests::StepBehaviour> behaviour = New<ApiTests::StepBehaviour>();
    behaviour->steps = 7;
    behaviour->label = Str("walk");
    Ref<System::Object> copy = behaviour->Clone();
    ASSERT_NE(behaviour.Get(), copy.Get());
    ASSERT_EQ(ApiTests::StepBehaviour::ClassOf(), copy->GetManagedClass());
    auto* clone = static_cast<ApiTests::StepBehaviour*>(copy.Get());
    EXPECT_EQ(7, clone->steps);
    EXPECT_EQ(behaviour->label.Get(), clone->label.Get()) << "shallow";
}
} // namespace
