// The animation playable base on a real graph: looking through other kinds of playables, weights
// multiplied down the event walk, topology flags, and the rebind walk.
#include <gtest/gtest.h>
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"

namespace
{
// Counts its allocations; as a leaf it reports itself to the event walk.
class CountingPlayable final : public AnimationPlayable
{
public:
    void AllocateMemory(const AnimationBindingContext& context) override
    {
        ++allocations;
        AnimationPlayable::AllocateMemory(context);
    }
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override
    {
        if (GetInputCount() == 0)
            list.push_back({nullptr, weight});
        AnimationPlayable::CollectEventClips(list, weight);
    }
    int allocations = 0;
};

class AnimationPlayables : public testing::Test
{
protected:
    void SetUp() override
    {
        handle = PlayableGraph::CreateGraph("animation");
        graph = PlayableGraph::FromHandle(handle);
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
    }
    CountingPlayable& New(int32_t inputs)
    {
        CountingPlayable* playable = graph->CreatePlayableOfType<CountingPlayable>();
        playable->SetInputCount(inputs);
        return *playable;
    }

    HPlayableGraph handle;
    PlayableGraph* graph = nullptr;
};

TEST_F(AnimationPlayables, OtherKindsAreLookedThroughByTheirConnectionPorts)
{
    CountingPlayable& mixer = New(1);
    Playable& script = *graph->CreatePlayable(kPlayableKindGeneric);
    script.SetInputCount(2);
    script.SetOutputCount(2);
    CountingPlayable& clip = New(0);
    ASSERT_TRUE(PlayableGraph::Connect(&clip, &script, 0, 1));
    ASSERT_TRUE(PlayableGraph::Connect(&script, &mixer, 1, 0));
    EXPECT_EQ(FindAnimationInput(&mixer, 0), &clip) << "through the script playable's input 1, the port its connection names";
    EXPECT_EQ(FindAnimationInput(&mixer, 1), nullptr);
    EXPECT_EQ(FindAnimationInput(nullptr, 0), nullptr);
}

TEST_F(AnimationPlayables, EventClipsCarryTheProductOfTheWeightsOnTheirPath)
{
    CountingPlayable& top = New(1);
    CountingPlayable& middle = New(1);
    CountingPlayable& clip = New(0);
    PlayableGraph::Connect(&middle, &top, 0, 0);
    PlayableGraph::Connect(&clip, &middle, 0, 0);
    top.SetInputWeight(0, 0.5f);
    middle.SetInputWeight(0, 0.4f);
    dynamic_array<AnimationEventClip> clips(kMemTempAlloc);
    top.CollectEventClips(clips, 0.5f);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips[0].weight, 0.1f);
}

TEST_F(AnimationPlayables, TopologyChangesAreSeenFromTheRootUntilEvaluated)
{
    CountingPlayable& root = New(2);
    CountingPlayable& mixer = New(1);
    CountingPlayable& clip = New(0);
    ConnectAnimationInput(&mixer, &root, 0, 0);
    EXPECT_FALSE(root.HasTopologyChanged()) << "internal wiring";
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    EXPECT_TRUE(mixer.GetTopologyChanged());
    EXPECT_FALSE(root.GetTopologyChanged());
    EXPECT_TRUE(root.HasTopologyChanged()) << "a playable below changed";
    root.AfterEvaluation(AnimationBindingContext(), nullptr);
    EXPECT_FALSE(root.HasTopologyChanged());
}

TEST_F(AnimationPlayables, ARebindRebuildsOnlyWhatNeedsItUnlessItIsFull)
{
    CountingPlayable& root = New(2);
    CountingPlayable& first = New(0);
    CountingPlayable& second = New(0);
    PlayableGraph::Connect(&first, &root, 0, 0);
    PlayableGraph::Connect(&second, &root, 0, 1);
    const AnimationBindingContext context;
    RebindPlayableTree(root, context, false);
    EXPECT_EQ(root.allocations + first.allocations + second.allocations, 3) << "nothing had memory";

    MarkNeedsRebind(second);
    EXPECT_TRUE(root.SubtreeNeedsRebind()) << "the topmost of the chain";
    RebindPlayableTree(root, context, false);
    EXPECT_EQ(second.allocations, 2);
    EXPECT_EQ(first.allocations, 1);
    EXPECT_FALSE(root.SubtreeNeedsRebind());
    RebindPlayableTree(root, context, true);
    EXPECT_EQ(first.allocations, 2);
    EXPECT_EQ(FindTopmostAnimationPlayable(&first, kPlayableKindAnimation), &root);
}
} // namespace
