// Notifications pushed on a director's outputs reach the receiver scripts of the bound object when
// the graph is evaluated by hand or stopped; disabled and inactive receivers sit them out.
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/animation/playables/Playable.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
using director_tests::NoteReceiver;
using Heard = NoteReceiver::Heard;

class DirectorNotifications : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        NoteReceiver::heard.clear();
        m_Target = CreateGameObject("Target", {"Transform"});
    }

    MonoBehaviour& AddReceiver(int32_t tag)
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(*m_Target, TypeOf<MonoBehaviour>()));
        behaviour.SetScriptClass(NoteReceiver::ClassOf());
        static_cast<NoteReceiver*>(behaviour.GetInstance())->tag = tag;
        return behaviour;
    }

    // A playing director whose asset's animation output is bound to the target.
    PlayableDirector& PlayBound()
    {
        PlayableDirector& director = NewDirector();
        Object& asset = NewAsset(2.0, false, true);
        director.SetGenericBinding(&asset, m_Target);
        director.SetPlayableAsset(&asset);
        director.Play();
        return director;
    }

    PlayableOutput& BoundOutput(PlayableDirector& director)
    {
        PlayableGraph* graph = PlayableGraph::FromHandle(director.GetGraphHandle());
        EXPECT_NE(graph, nullptr);
        return *graph->GetOutputs()[0];
    }

    System::Object* Push(PlayableDirector& director, const char* text, System::Object* context = nullptr)
    {
        System::Object* notification = NewManagedString(text);
        PlayableOutput& output = BoundOutput(director);
        output.PushNotification(output.GetSourcePlayable()->GetHandle(), notification, context);
        return notification;
    }

    GameObject* m_Target = nullptr;
};

TEST_F(DirectorNotifications, EveryListeningReceiverHearsEveryPendingNotificationInOrderOnce)
{
    AddReceiver(1);
    AddReceiver(2).SetEnabled(false);
    AddReceiver(3);
    PlayableDirector& director = PlayBound();
    System::Object* context = NewManagedString("context");
    System::Object* first = Push(director, "first", context);
    System::Object* second = Push(director, "second");
    director.Evaluate();
    EXPECT_EQ(NoteReceiver::heard,
              (std::vector<Heard>{{1, first, context}, {1, second, nullptr}, {3, first, context}, {3, second, nullptr}}))
        << "the disabled receiver is skipped";

    NoteReceiver::heard.clear();
    director.Evaluate();
    EXPECT_TRUE(NoteReceiver::heard.empty()) << "delivered notifications are gone";
}

TEST_F(DirectorNotifications, SkippedReceiversAreKeptAndDestroyedOnesDropped)
{
    AddReceiver(1);
    MonoBehaviour& sleeper = AddReceiver(2);
    sleeper.SetEnabled(false);
    PlayableDirector& director = PlayBound();
    Push(director, "missed");
    director.Evaluate();

    sleeper.SetEnabled(true);
    NoteReceiver::heard.clear();
    System::Object* woken = Push(director, "woken");
    director.Evaluate();
    EXPECT_EQ(NoteReceiver::heard, (std::vector<Heard>{{1, woken, nullptr}, {2, woken, nullptr}})) << "a disabled receiver stays registered";

    m_Target->SetSelfActive(false);
    NoteReceiver::heard.clear();
    Push(director, "asleep");
    director.Evaluate();
    EXPECT_TRUE(NoteReceiver::heard.empty()) << "receivers on an inactive GameObject hear nothing";

    m_Target->SetSelfActive(true);
    DestroyObjectHighLevel(&sleeper);
    NoteReceiver::heard.clear();
    System::Object* after = Push(director, "after");
    director.Evaluate();
    EXPECT_EQ(NoteReceiver::heard, (std::vector<Heard>{{1, after, nullptr}}));
}

TEST_F(DirectorNotifications, StoppingTheDirectorDeliversWhatIsPending)
{
    AddReceiver(7);
    PlayableDirector& director = PlayBound();
    System::Object* last = Push(director, "last");
    director.Stop();
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_EQ(NoteReceiver::heard, (std::vector<Heard>{{7, last, nullptr}}));
}
} // namespace
