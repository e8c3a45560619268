// The walking creature's clips on a real pose rig: which entry plays, and at what speed.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/characters/rig/PoseRig.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/creatures/WalkingCreature.h"

namespace CharacterTests
{
namespace
{
class WalkerClipTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<FrameAtlas> sheet = New<FrameAtlas>();
        sheet->inverseSize = {1.0f / 256.0f, -1.0f / 256.0f};
        rig = New<RederEngine::GameObject>(Str("rig"))->AddComponent<PoseRig>();
        rig->sheet = sheet;
        // Walk 0, idle 1, land 2, leave the ground 3.
        rig->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, {0, 0, 0, 0}, 0.0f, 0.0f}}, {{0, 1}, {2, 3}, {0, 3}, {1, 2}}));
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("walker"));
        walker = object->AddComponent<WalkingCreature>();
        walker->body = object->AddComponent<RederEngine::Rigidbody2D>();
        walker->poses = rig;
        walker->walkClips = Entries({{0, 0.5f}});
        walker->idleClips = Entries({{1, 1.0f}});
        walker->landClip = Entry(2, 1.0f);
        walker->fallClip = Entry(3, 1.0f);
        walker->mode = WalkingCreature::kHalted;
    }
    static Ref<PoseClipEntry> Entry(int32_t range, float speed)
    {
        Ref<PoseClipEntry> entry = New<PoseClipEntry>();
        entry->rangeIndex = range;
        entry->speed = speed;
        return entry;
    }
    static Ref<System::Collections::Generic::List<PoseClipEntry>> Entries(std::initializer_list<std::pair<int32_t, float>> entries)
    {
        Ref<System::Collections::Generic::List<PoseClipEntry>> list = New<System::Collections::Generic::List<PoseClipEntry>>();
        for (const auto& [range, speed] : entries)
            list->Add(Entry(range, speed));
        return list;
    }
    int32_t Playing() { return rig->get_CurrentEntry() ? rig->get_CurrentEntry()->rangeIndex : -1; }
    float Speed() { return rig->get_CurrentEntry()->range->speed; }

    Ref<PoseRig> rig;
    Ref<WalkingCreature> walker;
};

TEST_F(WalkerClipTest, TheWalkClipFollowsTheBodysSpeedAndTheLandingClipKeepsItsOwn)
{
    walker->UpdateIdle();
    EXPECT_EQ(Playing(), 1) << "idle: an idle entry";
    rig->Stop();
    walker->groundTimer = 1.0f;
    walker->AnimateWalk(false, 4.0f);
    EXPECT_EQ(Playing(), 0) << "grounded without a clip: a walk entry";
    EXPECT_FLOAT_EQ(Speed(), 2.0f) << "its speed times the body's";
    walker->AnimateWalk(false, -0.001f);
    EXPECT_FLOAT_EQ(Speed(), 0.01f) << "never below a hundredth";

    walker->AnimateWalk(true, 4.0f);
    EXPECT_EQ(Playing(), 2) << "just landed";
    walker->AnimateWalk(false, 6.0f);
    EXPECT_EQ(Playing(), 2);
    EXPECT_FLOAT_EQ(Speed(), 1.0f) << "the landing clip keeps its speed";

    walker->groundTimer = -1.0f;
    walker->UpdateWalking(true);
    EXPECT_EQ(Playing(), 3) << "leaving the ground";

    rig->Stop();
    walker->landClip->rangeIndex = -1;
    walker->AnimateWalk(true, 4.0f);
    EXPECT_EQ(Playing(), -1) << "a landing without a landing clip starts no walk clip in that frame";
    walker->AnimateWalk(false, 4.0f);
    EXPECT_EQ(Playing(), 0);
    EXPECT_FLOAT_EQ(Speed(), 2.0f) << "a negative landing entry is none, so the walk clip follows the body";
}
} // namespace
} // namespace CharacterTests
