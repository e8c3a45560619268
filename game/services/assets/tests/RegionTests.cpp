// The region index's overlap reports (adding, moving, jumping, touching, ignored layers), and the
// region tint's colour over a region space on the real 2D settings, and the zone fader that blends
// the space's weights on its owner's variant switches.
#include <cmath>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/RegionSpace.h"
#include "game/characters/core/RegionTint.h"
#include "game/director/social/RegionTracker.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/world/pieces/ZoneWeightFader.h"
#include "game/services/assets/tests/RegionLog.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
using RederEngine::Color;
using RederEngine::GameObject;

class RegionIndexTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        notes = New<System::Collections::Generic::List<System::String>>();
        index = New<RegionIndex>(0.1f);
    }
    Ref<RegionLog> Listener(const char* name)
    {
        Ref<RegionLog> log = New<RegionLog>();
        log->name = Str(name);
        log->notes = notes;
        return log;
    }
    std::string Take()
    {
        std::string text;
        for (int32_t i = 0; i < notes->get_Count(); ++i)
            text += (text.empty() ? "" : " ") + (*notes)[i]->ToUtf8();
        notes->Clear();
        return text;
    }

    Ref<System::Collections::Generic::List<System::String>> notes;
    Ref<RegionIndex> index;
};

TEST_F(RegionIndexTest, AProbeAddedInsideBeginsOnceOnEachSideAndEndsWhenMovedOut)
{
    index->AddItem(Listener("region"), 0, 0.0f, 0.0f, 4.0f, 4.0f);
    Ref<RegionItem> probe = index->AddItem(Listener("probe"), 0, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "probe+region region+probe");
    index->MoveProbe(probe, 1.5f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "");
    index->MoveProbe(probe, 10.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "region-probe probe-region");
    index->MoveProbe(probe, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "region+probe probe+region");
    index->MoveProbe(probe, 1.0f, -10.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "region-probe probe-region") << "out along y";
}

TEST_F(RegionIndexTest, SharedEdgesDoNotOverlapAndAnyMoveIntoTheOtherBegins)
{
    struct Case
    {
        const char* name;
        float x, y;
    };
    // Region (0, 0) 2 x 2; the probe 2 x 2 starts touching one side, then moves a little inward.
    for (const Case& c : {Case{"right", 2.0f, 0.0f}, Case{"left", -2.0f, 0.0f}, Case{"above", 0.0f, 2.0f}, Case{"below", 0.0f, -2.0f}})
    {
        Ref<RegionIndex> own = New<RegionIndex>(0.1f);
        own->AddItem(Listener("region"), 0, 0.0f, 0.0f, 2.0f, 2.0f);
        Ref<RegionItem> probe = own->AddItem(Listener("probe"), 0, c.x, c.y, 2.0f, 2.0f);
        EXPECT_EQ(Take(), "") << c.name;
        own->MoveProbe(probe, c.x, c.y, 2.0f, 2.0f);
        EXPECT_EQ(Take(), "") << c.name << " staying";
        own->MoveProbe(probe, c.x * 0.999f, c.y * 0.999f, 2.0f, 2.0f);
        EXPECT_EQ(Take(), "region+probe probe+region") << c.name;
    }
}

TEST_F(RegionIndexTest, AJumpAcrossAWholeRegionBeginsThenEndsOnlyWhenTheOtherAxisOverlaps)
{
    index->AddItem(Listener("region"), 0, 0.0f, 0.0f, 2.0f, 2.0f);
    Ref<RegionItem> probe = index->AddItem(Listener("probe"), 0, -5.0f, 0.0f, 1.0f, 1.0f);
    index->MoveProbe(probe, 5.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "region+probe probe+region region-probe probe-region");
    index->MoveProbe(probe, -5.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "region+probe probe+region region-probe probe-region") << "back the other way";
    Ref<RegionItem> high = index->AddItem(Listener("high"), 0, -5.0f, 3.0f, 1.0f, 1.0f);
    index->MoveProbe(high, 5.0f, 3.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "") << "no overlap on y";
}

TEST_F(RegionIndexTest, LayersThatIgnoreEachOtherNeverReport)
{
    RederEngine::Physics2D::IgnoreLayerCollision(3, 5, true);
    index->AddItem(Listener("region"), 3, 0.0f, 0.0f, 4.0f, 4.0f);
    Ref<RegionItem> probe = index->AddItem(Listener("probe"), 5, 0.0f, 0.0f, 1.0f, 1.0f);
    index->MoveProbe(probe, 10.0f, 0.0f, 1.0f, 1.0f);
    index->MoveProbe(probe, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Take(), "");
    index->AddItem(Listener("other"), 4, 0.0f, 0.0f, 1.0f, 1.0f);
    const std::string met = Take();
    for (const char* note : {"other+region", "region+other", "other+probe", "probe+other"})
        EXPECT_NE(met.find(note), std::string::npos) << "layer 4 meets both: " << met;
    RederEngine::Physics2D::IgnoreLayerCollision(3, 5, false);
}

class RegionTintTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        walker = MakeWalker("walker", 0.0f, 0.0f);
        Ref<RegionSet> set = New<RegionSet>();
        set->regions = System::Array<Region>::New(2);
        const float corners[2][4] = {{2.0f, 2.0f, -2.0f, -2.0f}, {12.0f, 2.0f, 8.0f, -2.0f}};
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<Region> region = New<Region>();
            region->cornerA = {corners[i][0], corners[i][1]};
            region->cornerB = {corners[i][2], corners[i][3]};
            region->number = i;
            (*set->regions)[i] = region;
        }
        Ref<GameObject> owner = New<GameObject>(Str("space"));
        owner->SetActive(false);
        space = AddSpace(owner);
        space->regionSet = set;
        space->root = walker.character->get_Model()->get_root();
        space->colours = System::Array<RegionColour>::New(2);
        (*space->colours)[0] = {{1.0f, 0.0f, 0.0f, 1.0f}, 0};
        (*space->colours)[1] = {{0.0f, 0.0f, 1.0f, 1.0f}, 1};
        space->weights = System::Array<RegionWeight>::New(3);
        (*space->weights)[0].weight = StartWeight();
        owner->SetActive(true);
        tint = walker.character->get_gameObject()->AddComponent<RegionTint>();
        tint->character = walker.character;
    }
    virtual Ref<RegionSpace> AddSpace(Ref<GameObject> owner) { return owner->AddComponent<RegionSpace>(); }
    virtual float StartWeight() { return 0.0f; }
    Color Shown() { return walker.player->colour; }

    Walker walker;
    Ref<RegionSpace> space;
    Ref<RegionTint> tint;
};

void ExpectColour(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST_F(RegionTintTest, WithoutARegionTheTintIsHalfTheBaseColour)
{
    tint->set_BaseColour({1.0f, 0.5f, 0.2f, 1.0f});
    ExpectColour(Shown(), {0.5f, 0.25f, 0.1f, 0.5f}, "no space yet: set at once");
    walker.character->get_Model()->set_position({30.0f, 0.0f, 0.0f});
    tint->Start();
    ASSERT_TRUE(tint->space);
    ExpectColour(tint->ComputeColour(), {0.5f, 0.5f, 0.5f, 0.5f}, "outside every region");
    tint->ApplyColour({1.0f, 1.0f, 1.0f, 0.0f});
    ExpectColour(Shown(), {0.5f, 0.5f, 0.5f, 0.0f}, "applied over white with alpha 0");
}

TEST_F(RegionTintTest, OneRegionGivesItsColourAndActiveSlotsBlendWithGrey)
{
    tint->Start();
    ExpectColour(tint->ComputeColour(), {1.0f, 0.0f, 0.0f, 1.0f}, "red region, no weights");
    // As if the walker stood in both regions.
    tint->activeRegions->Clear();
    tint->activeRegions->Add(0);
    tint->activeRegions->Add(1);
    space->SetWeight(0, 0.25f);
    space->SetWeight(1, 0.5f);
    ExpectColour(tint->ComputeColour(), {0.25f + 0.125f, 0.125f, 0.5f + 0.125f, 0.25f + 0.5f + 0.125f}, "0.25 red + 0.5 blue + 0.25 grey");
    space->SetWeight(0, 0.00005f);
    EXPECT_EQ(space->activeSlots->get_Count(), 1);
    EXPECT_EQ((*space->activeSlots)[0], 1);
}

TEST_F(RegionTintTest, ColoursReachTheirTargetAfterHalfASecondAtAnyFrameRate)
{
    tint->Start();
    ASSERT_EQ(tint->activeRegions->get_Count(), 1);
    for (int32_t fps : {30, 60})
    {
        walker.player->colour = {0.0f, 0.0f, 0.0f, 1.0f}; // 1.0 from red
        int32_t frames = 0;
        while (frames < 100 && std::fabs(Shown().r - 1.0f) > 1e-5f)
        {
            Tick(1.0f / float(fps));
            tint->Update();
            ++frames;
        }
        EXPECT_EQ(frames, fps / 2) << fps << " frames a second";
    }
}

TEST_F(RegionTintTest, WalkingBetweenRegionsFollowsThemAndADestroyedSpaceDisablesTheTint)
{
    tint->Start();
    walker.character->get_Model()->set_position({10.0f, 0.0f, 0.0f});
    tint->Update();
    ASSERT_EQ(tint->activeRegions->get_Count(), 1);
    EXPECT_EQ((*tint->activeRegions)[0], 1);
    RederEngine::Object::DestroyImmediate(space->get_gameObject());
    tint->Update();
    EXPECT_FALSE(tint->get_enabled());
    Ref<RegionSpace> none;
    EXPECT_FALSE(RegionSpace::TryGet(walker.character->get_Model(), none)) << "the space left its root";
}
// The fader is the space: its owner's variant switch fades the weight slots that the tints blend.
class ZoneFaderTest : public RegionTintTest
{
protected:
    Ref<RegionSpace> AddSpace(Ref<GameObject> owner) override
    {
        variants = New<PlacedSet>();
        owner->AddComponent<DecorationPieceBuilder>()->placedSet = variants;
        fader = owner->AddComponent<ZoneWeightFader>();
        return fader;
    }
    float StartWeight() override { return 1.0f; }
    void Advance(float seconds)
    {
        Tick(seconds);
        fader->Update();
    }
    std::vector<int32_t> Active()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < fader->activeSlots->get_Count(); ++i)
            out.push_back((*fader->activeSlots)[i]);
        return out;
    }
    // The owner's palette set switching to another palette over the duration.
    void Switch(int32_t index, float duration)
    {
        variants->paletteIndex = index;
        variants->RaisePaletteChanged(index, duration);
    }
    Ref<PlacedSet> variants;
    Ref<ZoneWeightFader> fader;
};

TEST_F(ZoneFaderTest, ASwitchCrossFadesToTheVariantsSlotAndTheTintBlendsAlong)
{
    EXPECT_EQ(Active(), (std::vector<int32_t>{0})) << "a stored weight of 1 is active from the start";
    Advance(0.0f);
    EXPECT_FALSE(fader->fading) << "the start-up fade to the current variant arrives at once";
    tint->Start();
    ASSERT_EQ(tint->activeRegions->get_Count(), 1);
    ExpectColour(tint->ComputeColour(), {1.0f, 0.0f, 0.0f, 1.0f}, "the red region on the full slot 0");

    Switch(1, 2.0f);
    Advance(1.0f);
    EXPECT_NEAR(fader->GetWeight(0), 0.5f, 1e-4f);
    EXPECT_NEAR(fader->GetWeight(1), 0.5f, 1e-4f);
    EXPECT_EQ(Active(), (std::vector<int32_t>{0, 1}));
    ExpectColour(tint->ComputeColour(), {0.75f, 0.25f, 0.25f, 0.75f}, "half red, half grey: no region of slot 1 is entered");
    EXPECT_TRUE(tint->dirty) << "the fade marks the members to blend again";
    Advance(1.0f);
    EXPECT_FLOAT_EQ(fader->GetWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(fader->GetWeight(1), 1.0f);
    EXPECT_EQ(Active(), (std::vector<int32_t>{1}));
    EXPECT_FALSE(fader->fading);
    ExpectColour(tint->ComputeColour(), {0.5f, 0.5f, 0.5f, 0.5f}, "only slot 1 is active, and no entered region has it: grey");

    Switch(1, 2.0f);
    EXPECT_FALSE(fader->fading) << "the only active slot already is the variant's";
}

TEST_F(ZoneFaderTest, ASwitchMidFadeStartsFromTheWeightsReached)
{
    Switch(1, 2.0f);
    Advance(1.0f);
    Switch(2, 1.0f);
    Advance(0.5f);
    EXPECT_NEAR(fader->GetWeight(0), 0.25f, 1e-4f);
    EXPECT_NEAR(fader->GetWeight(1), 0.25f, 1e-4f);
    EXPECT_NEAR(fader->GetWeight(2), 0.5f, 1e-4f);
    Advance(0.5f);
    EXPECT_EQ(Active(), (std::vector<int32_t>{2}));
}

// The builder makes a new palette set on each build: the fader moves to it and leaves the old one.
TEST_F(ZoneFaderTest, ASetBuiltAfterWakeIsFollowedAndTheDroppedOneNoLonger)
{
    Ref<PlacedSet> rebuilt = New<PlacedSet>();
    rebuilt->paletteIndex = 1;
    fader->get_gameObject()->GetComponent<DecorationPieceBuilder>()->placedSet = rebuilt;
    Advance(0.0f);
    EXPECT_EQ(Active(), (std::vector<int32_t>{1})) << "the new set's palette at once";
    Switch(0, 1.0f);
    EXPECT_FALSE(fader->fading) << "the dropped set no longer reaches the fader";
    rebuilt->paletteIndex = 2;
    rebuilt->RaisePaletteChanged(2, 1.0f);
    Advance(1.0f);
    EXPECT_EQ(Active(), (std::vector<int32_t>{2}));
}

TEST_F(ZoneFaderTest, ASecondSpaceUnderTheSameRootIsRefused)
{
    Ref<GameObject> other = New<GameObject>(Str("second"));
    other->SetActive(false);
    Ref<ZoneWeightFader> second = other->AddComponent<ZoneWeightFader>();
    second->regionSet = fader->regionSet;
    second->root = fader->root;
    EXPECT_THROW(second->Init(other), ThrownException);
    Ref<RegionSpace> found;
    ASSERT_TRUE(RegionSpace::TryGet(walker.character->get_Model(), found));
    EXPECT_EQ(found.Get(), fader.Get()) << "the first stays registered";
}
} // namespace CharacterTests

namespace CharacterTests
{
// The region tracker over a region set's index: membership, the current region and its event.
class RegionTrackerTest : public CharacterWorldTest
{
};

namespace
{
Ref<Region> MakeRegion(float left, float bottom, float width, float height, int32_t number)
{
    Ref<Region> region = New<Region>();
    region->cornerB = {left, bottom};
    region->cornerA = {left + width, bottom + height};
    region->number = number;
    return region;
}
} // namespace

TEST_F(RegionTrackerTest, ATrackerFollowsTheRegionsItEntersAndLeaves)
{
    Ref<RegionSet> definition = Cast<RegionSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<RegionSet>()));
    EXPECT_EQ(definition->unusedSetting, 1);
    definition->regions = System::Array<Region>::New(2);
    (*definition->regions)[0] = MakeRegion(0.0f, 0.0f, 10.0f, 10.0f, 5);
    (*definition->regions)[1] = MakeRegion(6.0f, 0.0f, 10.0f, 10.0f, 7);
    EXPECT_EQ((*definition->regions)[0]->ToString()->ToUtf8().find("Region 5"), 0u);
    Ref<RegionGridHost> host = New<RederEngine::GameObject>(Str("grid"))->AddComponent<RegionGridHost>();
    EXPECT_TRUE(host->active);
    host->definition = definition;
    host->Start();

    Ref<RederEngine::GameObject> walker = New<RederEngine::GameObject>(Str("walker"));
    walker->get_transform()->set_position({2.0f, 5.0f, 0.0f});
    Ref<RegionTracker> tracker = walker->AddComponent<RegionTracker>();
    tracker->size = {1.0f, 1.0f};
    tracker->host = host;
    std::vector<int32_t> raised;
    tracker->onCurrentRegionChanged = IntEvent::FromLambda([&raised](int32_t id) { raised.push_back(id); });
    const int32_t membersBefore = RegionTracker::get_MembershipCount();

    tracker->Start();
    EXPECT_EQ(raised, std::vector<int32_t>{5}) << "the regions it starts in are reported by the index";
    const struct
    {
        float x;
        int32_t current;
        std::vector<int32_t> raised;
    } kSteps[] = {{2.0f, 5, {5}}, {8.0f, 5, {5}}, {14.0f, 7, {5, 7}}, {30.0f, -1, {5, 7, -1}}};
    for (const auto& step : kSteps)
    {
        walker->get_transform()->set_position({step.x, 5.0f, 0.0f});
        tracker->Update();
        EXPECT_EQ(tracker->get_CurrentRegion(), step.current) << step.x;
        EXPECT_EQ(raised, step.raised) << step.x;
    }
    EXPECT_EQ(RegionTracker::get_MembershipCount(), membersBefore);

    // An exit for a region never entered changes nothing but the count.
    Ref<RegionItem> stray = New<RegionItem>();
    stray->owner = (*definition->regions)[0];
    tracker->OnRegionOverlap({stray, false});
    EXPECT_EQ(raised.size(), 3u);
    EXPECT_EQ(RegionTracker::get_MembershipCount(), membersBefore - 1);
}
} // namespace CharacterTests
