#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/sound/SoundEventElement.h"
#include "game/services/input/TrailTimeEffect.h"
#include "game/world/level/LevelRuntime.h"
#include "game/services/input/MotionTracker.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class PlacedComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<AkSoundEngine>() = AkSoundEngine::Statics{};
    }

    // Numbers 5, 1, 3 post events 50, 10 and 30.
    Ref<SoundEventElement> MakeSoundElement()
    {
        Ref<SoundEventElement> element = New<GameObject>(Str("sounds"))->AddComponent<SoundEventElement>();
        element->table = System::Array<SoundEventEntry>::New(3);
        int32_t at = 0;
        for (int32_t number : {5, 1, 3})
            (*element->table)[at++] = SoundEventEntry{number, static_cast<uint32_t>(number * 10)};
        return element;
    }

    static std::vector<uint32_t> TakePosts()
    {
        std::vector<uint32_t> posts;
        AkSoundEngine::Statics& kit = StaticsOf<AkSoundEngine>();
        for (int32_t i = 0; kit.postedEvents.Get() && i < kit.postedEvents->get_Count(); ++i)
            posts.push_back((*kit.postedEvents)[i]);
        if (kit.postedEvents.Get())
        {
            kit.postedEvents->Clear();
            kit.postedOn->Clear();
        }
        return posts;
    }
};

TEST_F(PlacedComponentTest, TheTableIsSortedAndNumbersRoundHalfToEven)
{
    Ref<SoundEventElement> element = MakeSoundElement();
    element->Start();
    std::vector<int32_t> numbers;
    for (const SoundEventEntry& entry : *element->table)
        numbers.push_back(entry.number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 3, 5}));

    struct Case
    {
        float value;
        std::vector<uint32_t> posted;
    };
    for (const Case& c : {Case{3.0f, {30}}, Case{2.0f, {}}, Case{2.5f, {}}, Case{0.5f, {}}, Case{4.5f, {}}, Case{5.49f, {50}}, Case{0.51f, {10}}})
    {
        element->OnInput(0, Box(c.value));
        EXPECT_EQ(TakePosts(), c.posted) << "value " << c.value;
    }
    // 2.5 -> 2, 3.5 -> 4, -0.5 -> 0: give the table those numbers to see them.
    (*element->table)[0] = {0, 1};
    (*element->table)[1] = {2, 2};
    (*element->table)[2] = {4, 4};
    for (float value : {2.5f, 3.5f, -0.5f})
        element->OnInput(0, Box(value));
    EXPECT_EQ(TakePosts(), (std::vector<uint32_t>{2, 4, 1}));
    EXPECT_THROW(element->OnInput(0, Box(3)), ThrownException);
    EXPECT_TRUE(TakePosts().empty());
}

TEST_F(PlacedComponentTest, PostingForASourcePostsTheEntryOfItsNumber)
{
    Ref<SoundEventElement> element = MakeSoundElement();
    element->Start();
    Ref<SoundEventElement> source = MakeSoundElement(); // an element answers the base's number 0
    element->PostFor(nullptr, source);
    EXPECT_TRUE(TakePosts().empty()) << "no entry has number 0";
    (*element->table)[0] = {0, 7};
    element->PostFor(New<GameObject>(Str("context")), source);
    EXPECT_EQ(TakePosts(), (std::vector<uint32_t>{7}));
    EXPECT_THROW(element->PostFor(nullptr, nullptr), ThrownException);
}

TEST_F(PlacedComponentTest, EveryInputIdActsAlikeAndPostsLandOnTheOwnObject)
{
    Ref<SoundEventElement> element = MakeSoundElement();
    EXPECT_FALSE(element->get_gameObject()->GetComponent<SoundKitObject>());
    element->Start();
    EXPECT_EQ(element->target.Get(), element->get_gameObject().Get());
    EXPECT_TRUE(element->get_gameObject()->GetComponent<SoundKitObject>()) << "the kit is made to know the target";
    EXPECT_EQ(element->GetReferenceTransform(nullptr).Get(), element->get_transform().Get());

    for (int32_t input : {0, 1, 7})
        element->OnInput(input, Box(1.0f));
    EXPECT_EQ((*StaticsOf<AkSoundEngine>().postedOn)[2].Get(), element->get_gameObject().Get());
    EXPECT_EQ(TakePosts(), (std::vector<uint32_t>{10, 10, 10}));

    // A target the kit already knows gets no kit component.
    Ref<GameObject> speaker = New<GameObject>(Str("speaker"));
    AkSoundEngine::RegisterObject(speaker);
    Ref<SoundEventElement> aimed = MakeSoundElement();
    aimed->target = speaker;
    aimed->Start();
    EXPECT_FALSE(speaker->GetComponent<SoundKitObject>());

    Ref<GameObject> gone = New<GameObject>(Str("gone"));
    Ref<SoundKitObject> goneComponent = gone->AddComponent<SoundKitObject>();
    RederEngine::Object::DestroyImmediate(gone);
    aimed->AssignTarget(nullptr, goneComponent);
    EXPECT_FALSE(aimed->target);
    Ref<LevelRuntime> space = New<GameObject>(Str("space"))->AddComponent<LevelRuntime>();
    EXPECT_EQ(aimed->GetReferenceTransform(space).Get(), space->get_transform().Get());
}

TEST_F(PlacedComponentTest, TrailTimeFollowsSpeedUpToMaxTimeAndIgnoresTimelessFrames)
{
    Ref<GameObject> carrier = New<GameObject>(Str("comet"));
    Ref<TrailTimeEffect> effect = New<TrailTimeEffect>(carrier);
    EXPECT_EQ(effect->maxTime, 100.0f);
    Ref<MotionTracker> tracker = carrier->GetComponent<MotionTracker>();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(New<TrailTimeEffect>(tracker)->maxTime, 100.0f);
    EXPECT_EQ(tracker->effects->get_Count(), 2);

    effect->trail = carrier->AddComponent<RederEngine::TrailRenderer>();
    effect->length = 2.0f;
    GameTests::Scene().deltaTime = 0.02f;
    struct Case
    {
        float distance;
        float time;
    };
    for (const Case& c : {Case{0.1f, 0.4f}, Case{0.0001f, 100.0f}, Case{0.0f, 100.0f}})
    {
        tracker->distanceThisFrame = c.distance;
        effect->Step();
        EXPECT_NEAR(effect->trail->get_time(), c.time, 1e-4f) << "distance " << c.distance;
    }
    tracker->distanceThisFrame = 0.1f;
    effect->Step();
    GameTests::Scene().deltaTime = 0.0f;
    effect->Step();
    EXPECT_NEAR(effect->trail->get_time(), 0.4f, 1e-4f) << "a paused frame keeps the time";
    EXPECT_FALSE(std::isnan(effect->trail->get_time()));
}
} // namespace
