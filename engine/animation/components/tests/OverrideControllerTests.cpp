// Override controllers: which clips they play instead of their base's, what they link to, and how
// changes of the base or of a replacement reach their users.
#include <gtest/gtest.h>
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"

using components_fixture::FixtureController;

namespace
{
class OverrideControllers : public AnimationComponentsTest
{
protected:
    AnimationClip& Clip(const char* name) { return PositionClip(name, "", {{0.0f, 0.0f}, {1.0f, 1.0f}}); }
    static PPtr<AnimationClip> Ref(AnimationClip& clip) { return PPtr<AnimationClip>(&clip); }
    static void AddPair(AnimatorOverrideController& controller, AnimationClip& original, AnimationClip& replacement)
    {
        controller.GetClips().push_back({Ref(original), Ref(replacement)});
    }
};

TEST_F(OverrideControllers, TheFirstPairOfAClipCountsAndRepeatsAreReplacedEverywhere)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& run = Clip("run");
    AnimationClip& unused = Clip("unused");
    AnimationClip& sneak = Clip("sneak");
    AnimationClip& sprint = Clip("sprint");
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    base.clips = {Ref(walk), Ref(run), Ref(walk)};
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AddPair(controller, walk, sneak);
    AddPair(controller, walk, sprint);
    AddPair(controller, unused, sprint);
    controller.SetBase(&base);

    const AnimationClipList& played = controller.GetAnimationClips();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], Ref(sneak));
    EXPECT_EQ(played[1], Ref(run));
    EXPECT_EQ(played[2], Ref(sneak));
    EXPECT_EQ(controller.GetSortedBaseClips().size(), 2u) << "walk once";

    const AnimationClipList linked = controller.GetAnimationClipsCopy();
    ASSERT_EQ(linked.size(), 2u);
    const bool walkFirst = walk.GetInstanceID() < run.GetInstanceID();
    EXPECT_EQ(linked[walkFirst ? 0 : 1], Ref(sneak));
    EXPECT_TRUE(linked[walkFirst ? 1 : 0].IsNull()) << "no pair for run";
}

TEST_F(OverrideControllers, AnOverrideOfAnOverrideSeesItsBasesReplacements)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    AnimationClip& crawl = Clip("crawl");
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    base.clips = {Ref(walk)};
    AnimatorOverrideController& middle = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AddPair(middle, walk, sneak);
    middle.SetBase(&base);
    AnimatorOverrideController& top = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AddPair(top, sneak, crawl);
    top.SetBase(&middle);
    ASSERT_EQ(top.GetAnimationClips().size(), 1u);
    EXPECT_EQ(top.GetAnimationClips()[0], Ref(crawl));
    EXPECT_NE(top.GetControllerConstant(), nullptr) << "the constant is the base's";
}

TEST_F(OverrideControllers, AChangedReplacementClearsTheCachesAndTellsTheUsers)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    base.clips = {Ref(walk)};
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AddPair(controller, walk, sneak);
    controller.SetBase(&base);
    controller.AddUser(NewUserLink());
    controller.Rebuild();
    EXPECT_EQ(controller.GetAnimationClips()[0], Ref(sneak));
    const int before = ControllerChangeCount();

    controller.GetClips()[0].m_OverrideClip = PPtr<AnimationClip>();
    sneak.ClipWasModified(false);
    EXPECT_EQ(ControllerChangeCount(), before + 1) << "the replacement's change reaches the users";
    EXPECT_EQ(controller.GetAnimationClips()[0], Ref(walk)) << "rebuilt on next use";
}

TEST_F(OverrideControllers, WithoutABaseNothingIsBuiltAndThePairsGo)
{
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AnimationClip& walk = Clip("walk");
    AddPair(controller, walk, walk);
    controller.Rebuild();
    EXPECT_TRUE(controller.GetClips().empty());
    EXPECT_TRUE(controller.GetAnimationClips().empty());
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_FALSE(controller.GetMultiThreadedStateMachine());
}
} // namespace
