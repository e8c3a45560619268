// The off-screen tracker against the camera bounds (-10, -5) to (10, 5): its check rhythm, the
// room above the top edge, and entries that callbacks add or remove during a pass.
#include <string>
#include "api/core/GameObject.h"
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/camera/OffscreenTracker.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;
using Names = System::Collections::Generic::List<System::String>;

class OffscreenTrackerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        Ref<LevelRuntime> runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        tracker = OffscreenTracker::Create(runtime, 10.0f);
        CameraService::get_Instance()->SetBounds(RederEngine::Rect::FromMinMax(-10.0f, -5.0f, 10.0f, 5.0f));
        left = New<Names>();
    }
    Ref<Transform> Place(const char* name, float x, float y)
    {
        Ref<Transform> transform = New<GameObject>(Str(name))->get_transform();
        transform->set_position({x, y, 0.0f});
        return transform;
    }
    // Notes the leaving object's name.
    Ref<OffscreenCallback> Note()
    {
        Ref<Names> names = left;
        return OffscreenCallback::FromLambda([names](OffscreenEntry entry) { names->Add(entry.target->get_gameObject()->get_name()); });
    }
    std::string TakeLeft()
    {
        std::string text;
        for (int32_t i = 0; i < left->get_Count(); ++i)
            text += (text.empty() ? "" : " ") + (*left)[i]->ToUtf8();
        left->Clear();
        return text;
    }
    void Check() { tracker->Check(-10.0f, -5.0f, 10.0f, 5.0f); }

    Ref<OffscreenTracker> tracker;
    Ref<Names> left;
};

TEST_F(OffscreenTrackerTest, ChecksOnTheFirstUpdateThenOnceInSevenFrames)
{
    Ref<Transform> target = Place("a", 0.0f, 0.0f);
    tracker->Add(target, Note(), 1.0f, 1.0f);
    tracker->Update();
    target->set_position({30.0f, 0.0f, 0.0f});
    std::string when;
    for (int32_t frame = 1; frame <= 14; ++frame)
    {
        tracker->Update();
        if (!TakeLeft().empty())
            when += std::to_string(frame);
    }
    EXPECT_EQ(when, "7") << "the first update checks, the next check is seven frames on";
    EXPECT_EQ(tracker->entries->get_Count(), 0);
}

TEST_F(OffscreenTrackerTest, ObjectsLeavingUpwardGetTheMarginAndOtherSidesAreNoticedAtOnce)
{
    struct Case
    {
        const char* name;
        float x, y;
        bool leaves;
    };
    // Half sizes 1 x 1; the top edge is 5, the margin 10.
    for (const Case& c : {Case{"up inside margin", 0.0f, 15.9f, false}, Case{"up beyond margin", 0.0f, 16.1f, true},
                          Case{"left", -11.1f, 0.0f, true}, Case{"left touching", -10.9f, 0.0f, false},
                          Case{"right", 11.1f, 0.0f, true}, Case{"down", 0.0f, -6.1f, true}})
        tracker->Add(Place(c.name, c.x, c.y), Note(), 2.0f, 2.0f);
    Check();
    EXPECT_EQ(TakeLeft(), "up beyond margin down right left") << "each removal moves the last entry into its place";
    EXPECT_EQ(tracker->entries->get_Count(), 2);
}

TEST_F(OffscreenTrackerTest, DestroyedUnknownAndDefaultTargetsAreHandledQuietly)
{
    Ref<Transform> gone = Place("gone", 0.0f, 0.0f);
    tracker->Add(gone, Note(), 1.0f, 1.0f);
    RederEngine::Object::DestroyImmediate(gone->get_gameObject());
    tracker->Remove(Place("never added", 0.0f, 0.0f));
    EXPECT_EQ(tracker->entries->get_Count(), 1);
    Ref<Transform> away = Place("away", 50.0f, 0.0f);
    tracker->Add(away, 1.0f, 1.0f);
    Check();
    EXPECT_EQ(TakeLeft(), "") << "a destroyed target is dropped without its callback";
    EXPECT_EQ(tracker->entries->get_Count(), 0);
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(away)) << "the default callback destroys the object";
}

TEST_F(OffscreenTrackerTest, CallbacksThatAddOrRemoveEntriesNeitherSkipNorRemoveTheWrongOne)
{
    Ref<OffscreenTracker> self = tracker;
    Ref<Names> names = left;
    Ref<Transform> added = Place("added", 40.0f, 0.0f);
    Ref<OffscreenCallback> note = Note();
    Ref<OffscreenCallback> adder = OffscreenCallback::FromLambda([self, names, added, note](OffscreenEntry entry) {
        names->Add(entry.target->get_gameObject()->get_name());
        self->Add(added, note, 1.0f, 1.0f);
    });
    Ref<Transform> remover = Place("remover", 40.0f, 0.0f);
    Ref<Transform> victim = Place("victim", 40.0f, 0.0f);
    Ref<Transform> stays = Place("stays", 0.0f, 0.0f);
    Ref<Transform> last = Place("last", 40.0f, 0.0f);
    // The remover goes first so that its callback runs before the victim is examined; the selfish
    // entry removes itself from its own callback.
    tracker->Add(remover, OffscreenCallback::FromLambda([self, names, victim](OffscreenEntry entry) {
                     names->Add(entry.target->get_gameObject()->get_name());
                     self->Remove(victim);
                 }),
                 1.0f, 1.0f);
    tracker->Add(Place("selfish", 40.0f, 0.0f), OffscreenCallback::FromLambda([self, names](OffscreenEntry entry) {
                     names->Add(entry.target->get_gameObject()->get_name());
                     self->Remove(entry.target);
                 }),
                 1.0f, 1.0f);
    tracker->Add(stays, Note(), 1.0f, 1.0f);
    tracker->Add(victim, Note(), 1.0f, 1.0f);
    tracker->Add(last, Note(), 1.0f, 1.0f);
    tracker->Add(Place("first", 40.0f, 0.0f), Note(), 1.0f, 1.0f);
    tracker->Add(Place("adder", 40.0f, 0.0f), adder, 1.0f, 1.0f);
    Check();
    const std::string order = TakeLeft();
    for (const char* name : {"first", "remover", "selfish", "last", "adder", "added"})
        EXPECT_NE(order.find(name), std::string::npos) << name << " in " << order;
    EXPECT_EQ(order.find("victim"), std::string::npos) << order;
    ASSERT_EQ(tracker->entries->get_Count(), 1);
    EXPECT_EQ((*tracker->entries)[0].target.Get(), stays.Get());
}
} // namespace CharacterTests
