#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/framework/localisation/Localisation.h"
#include "game/presentation/panels/AnimatedPanel.h"
#include "game/services/messaging/MessageRelay.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/tests/AnimatorDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/session/interfaces/MapSession.h"
#include "game/presentation/screens/LoadingIndicator.h"

namespace DirectorTests
{
namespace
{
using RederEngine::GameObject;
using Strings = std::vector<std::string>;

class ServicesTest : public DirectorTest
{
};

// A relay fed from a queue that the test fills.
struct RelayFeed
{
    std::vector<Rooted<RelayMessage>> queue;
    void Attach(const Ref<MessageRelay>& relay)
    {
        relay->HasMessage = RelayHasMessage::FromLambda([this] { return !queue.empty(); });
        relay->NextMessage = RelayNextMessage::FromLambda([this] {
            Ref<RelayMessage> next = queue.front().Get();
            queue.erase(queue.begin());
            return next;
        });
    }
    void Post(const char* target, const char* method) { queue.emplace_back(RelayMessage::Make(Str(target), Str(method), nullptr)); }
};

TEST_F(ServicesTest, RelayMessagesReachObjectsByNameAndUnknownNamesAreDropped)
{
    Ref<MessageRelay> relay = New<GameObject>(Str("relay"))->AddComponent<MessageRelay>();
    EXPECT_EQ(MessageRelay::get_Instance().Get(), relay.Get()) << "found in the scene";
    relay->Update();
    EXPECT_TRUE(Calls({"GameObject."}).empty()) << "idle without sources";

    RelayFeed feed;
    feed.Attach(relay);
    New<GameObject>(Str("door"));
    feed.Post("nobody", "Open");
    feed.Post("door", "Open");
    GameTests::TakeLogEntries();
    relay->Update();
    EXPECT_EQ(Calls({"GameObject."}), (Strings{"GameObject.BroadcastMessage door Open"}));
    const Strings log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no object named nobody"), std::string::npos);
    EXPECT_EQ(relay->pending->get_Count(), 0) << "the unknown name's message is dropped too";

    // The door is destroyed and a new one takes its name: found again on the next delivery.
    RederEngine::Object::Destroy(GameObject::Find(Str("door")));
    New<GameObject>(Str("door"))->SetActive(true);
    feed.Post("door", "Close");
    relay->Update();
    EXPECT_EQ(Calls({"GameObject."}), (Strings{"GameObject.BroadcastMessage door Close"}));
}

TEST_F(ServicesTest, TheReviewPromptStopsAfterAcceptOrDeclineAndReturnsAfterLater)
{
    for (auto [answer, asksAgain] : {std::pair{0, false}, {2, false}, {1, true}})
    {
        SCOPED_TRACE(answer);
        SetUp();
        StaticsOf<Localisation>().instance = nullptr;
        GameTests::SetResource(Localisation::kAssetName, RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
        StartQuietly();
        Ref<Notice> notices = StaticsOf<Notice>().instance;
        int32_t accepted = 0;
        Ref<System::Action> onAccept = System::Action::FromLambda([&accepted] { ++accepted; });
        ReviewPrompt::Show(onAccept);
        ASSERT_EQ(notices->shownCount, 1);
        notices->lastHandler->Invoke(answer);
        EXPECT_EQ(accepted, answer == 0 ? 1 : 0);
        ReviewPrompt::Show(onAccept);
        EXPECT_EQ(notices->shownCount, asksAgain ? 2 : 1);
        TearDown();
    }
}

TEST_F(ServicesTest, ShowOnlySwitchesOnOneItemOrNone)
{
    Ref<GroupSwitch> group = New<GameObject>(Str("group"))->AddComponent<GroupSwitch>();
    group->items = New<System::Collections::Generic::List<GameObject>>();
    for (const char* name : {"a", "b", "c"})
        group->items->Add(New<GameObject>(Str(name)));
    AnimatedPanel::ShowOnly(group, 1);
    EXPECT_FALSE((*group->items)[0]->get_activeSelf());
    EXPECT_TRUE((*group->items)[1]->get_activeSelf());
    AnimatedPanel::ShowOnly(group, -1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE((*group->items)[i]->get_activeSelf());
}

TEST_F(ServicesTest, APanelClosesThroughSoundAndAnimationBeforeTheNextStep)
{
    Ref<AnimatedPanel> panel = New<GameObject>(Str("panel"))->AddComponent<AnimatedPanel>();
    // An inactive map: its sounds without its start-up.
    Ref<GameObject> mapObject = New<GameObject>(Str("session"));
    mapObject->SetActive(false);
    Ref<MapSession> owner = mapObject->AddComponent<MapSession>();
    owner->openSound = 11;
    owner->closeSound = 12;
    int32_t closed = 0;
    Ref<System::Action> next = System::Action::FromLambda([&closed] { ++closed; });
    panel->SetShown(true, false, 0, false, false);
    panel->Close(next, owner);
    EXPECT_EQ(closed, 1) << "with both switches off the next step runs at once";

    GameTests::InstallAnimatorDouble();
    GameTests::Animators() = {};
    GameTests::Animators().speed = 3.0f;
    panel->animator = panel->get_gameObject()->AddComponent<RederEngine::Animator>();
    panel->SetShown(true, false, 0, true, true);
    EXPECT_EQ(GameTests::Animators().heard, Strings{"state 4 layer -1 at 0.000000"}) << "the state from its start on every layer";
    EXPECT_EQ(GameTests::Animators().speed, 0.0f) << "shown held on the state's first frame";
    const auto posted = [] { return StaticsOf<AkSoundEngine>().postedEvents ? StaticsOf<AkSoundEngine>().postedEvents->get_Count() : 0; };
    const int32_t before = posted();
    panel->Close(next, owner);
    EXPECT_EQ(closed, 1) << "waits for the animation's event";
    EXPECT_EQ(GameTests::Animators().heard.size(), 2u);
    EXPECT_EQ(GameTests::Animators().speed, 1.0f) << "the closing runs the state";
    panel->OnAnimationEvent();
    EXPECT_EQ(closed, 2);
    ASSERT_EQ(posted() - before, 2);
    EXPECT_EQ((*StaticsOf<AkSoundEngine>().postedEvents)[before], 11u) << "the map's opening sound first";
    EXPECT_EQ((*StaticsOf<AkSoundEngine>().postedEvents)[before + 1], 12u) << "then its closing one";
}
} // namespace
} // namespace DirectorTests
