// Sections of scenery side by side: the active range follows x one section at a time, and the
// sections in it fade by their distance from x.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/effects/tests/ColourDouble.h"
#include "game/tests/SceneDouble.h"
#include "game/world/effects/ColorFadeGroup.h"
#include "game/world/decoration/SectionStreamer.h"

namespace
{
using RederEngine::GameObject;

class SectionStreamerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetColourDouble();
    }
    void TearDown() override { GameTests::ResetScene(); }
    // Sections of the given width and fade centred at 5, 15, 25 ...; each has a sprite of alpha 0.8.
    // The scene double wakes components only as they are added, so the fields go in first.
    void Build(int32_t count, float width, float fade)
    {
        Ref<SectionSet> set = New<SectionSet>();
        set->sections = System::Array<ColorFadeGroup>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<GameObject> owner = New<GameObject>(Str("section"));
            owner->SetActive(false);
            Ref<SpriteColorTarget> target = New<SpriteColorTarget>();
            target->renderer = owner->AddComponent<RederEngine::SpriteRenderer>();
            target->renderer->set_color({1.0f, 1.0f, 1.0f, 0.8f});
            Ref<ColorFadeGroup> section = owner->AddComponent<ColorFadeGroup>();
            section->sprites = System::Array<SpriteColorTarget>::New(1);
            (*section->sprites)[0] = target;
            section->get_transform()->set_localPosition({width / 2.0f + width * float(i), 0.0f, 0.0f});
            owner->SetActive(true);
            section->Awake();
            (*set->sections)[i] = section;
        }
        Ref<GameObject> owner = New<GameObject>(Str("streamer"));
        owner->SetActive(false);
        streamer = owner->AddComponent<SectionStreamer>();
        streamer->set = set;
        streamer->sizes = System::Array<SectionSize>::New(1);
        (*streamer->sizes)[0] = New<SectionSize>();
        (*streamer->sizes)[0]->width = width;
        (*streamer->sizes)[0]->fade = fade;
        owner->SetActive(true);
        streamer->Awake();
    }
    Ref<ColorFadeGroup> Section(int32_t i) { return (*streamer->set->sections)[i]; }
    bool Active(int32_t i) { return Section(i)->get_gameObject()->get_activeSelf(); }
    float Alpha(int32_t i) { return Cast<SpriteColorTarget>((*Section(i)->targets)[0])->renderer->get_color().a; }

    Ref<SectionStreamer> streamer;
};

TEST_F(SectionStreamerTest, NeighboursInsideTheFadeAreActiveAndFadedByDistance)
{
    Build(3, 10.0f, 2.0f);
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1)) << "only the first section wakes active";
    EXPECT_EQ((*streamer->tracker->edges)[3], 30.0f);

    streamer->tracker->Update(11.0f);
    EXPECT_TRUE(Active(0) && Active(1));
    EXPECT_FALSE(Active(2));
    EXPECT_FLOAT_EQ(Alpha(0), 0.4f) << "m = 1 - (11 - 10) / 2 on the captured alpha";
    EXPECT_FLOAT_EQ(Alpha(1), 0.8f);

    streamer->tracker->Update(15.0f);
    EXPECT_FALSE(Active(0));
    EXPECT_TRUE(Active(1));
    EXPECT_EQ(streamer->tracker->first, 1);
    EXPECT_EQ(streamer->tracker->last, 1);
}

TEST_F(SectionStreamerTest, AJumpPastTheTotalWidthLeavesOnlyTheLastSectionActiveAndClear)
{
    Build(3, 10.0f, 2.0f);
    streamer->tracker->Update(45.0f);
    EXPECT_EQ(streamer->tracker->first, 2);
    EXPECT_FALSE(Active(0) || Active(1));
    EXPECT_TRUE(Active(2));
    EXPECT_EQ(Alpha(2), 0.0f) << "faded out, never below 0";
    streamer->tracker->Update(-5.0f);
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(2));
}

TEST_F(SectionStreamerTest, ANegativeFadeStaysInsideTheSectionAndAZeroFadeIsAHardEdge)
{
    Build(2, 10.0f, -2.0f);
    // Fully visible from 2 to 8; fading to 0 at 0 and 10.
    streamer->tracker->Update(1.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.4f);
    streamer->tracker->Update(5.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.8f);

    Build(2, 10.0f, 0.0f);
    streamer->tracker->Update(9.5f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.8f);
    EXPECT_FALSE(Active(1)) << "no fade reaches the neighbour";
    streamer->tracker->Update(25.0f);
    EXPECT_EQ(Alpha(1), 0.0f) << "past a hard edge the section is clear";
}
} // namespace
