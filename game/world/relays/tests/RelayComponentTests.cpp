// Relays on the engine's objects: a trigger relay reporting one body from its first entry to its
// last exit through a registered method only, and a condition relay's delays, inversion and
// listener choice.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/characters/body/tests/RelayProbes.h"
#include "game/world/relays/ConditionRelay.h"

namespace CharacterTests
{
using RederEngine::GameObject;

namespace
{
std::string s_Events;

void HearBool(bool value)
{
    s_Events += value ? "T" : "F";
}

void HearColor(RederEngine::Color value)
{
    s_Events += std::to_string(int(value.r * 10.0f));
}
} // namespace

class RelayComponentTest : public CharacterWorldTest
{
protected:
    static Ref<RederEngine::BoxCollider2D> MakeBox(const char* name, float x, bool withBody)
    {
        Ref<GameObject> object = New<GameObject>(Str(name));
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        if (withBody)
            object->AddComponent<RederEngine::Rigidbody2D>()->set_gravityScale(0.0f);
        return object->AddComponent<RederEngine::BoxCollider2D>();
    }
};

TEST_F(RelayComponentTest, ATriggerRelayReportsOneBodyFromItsFirstEntryToItsLastExit)
{
    Ref<RederEngine::BoxCollider2D> plate = MakeBox("plate", 0.0f, false);
    plate->set_isTrigger(true);
    Ref<TriggerMethodRelay> relay = plate->get_gameObject()->AddComponent<TriggerMethodRelay>();
    Ref<TouchProbe> probe = New<TouchProbe>();
    relay->Init(probe, Str("OnTouch"));

    // The engine's start-up and trigger messages drive it as the bodies move.
    Ref<RederEngine::BoxCollider2D> a = MakeBox("a", 40.0f, true);
    Ref<RederEngine::BoxCollider2D> b = MakeBox("b", 30.0f, true);
    const auto moveTo = [this](const Ref<RederEngine::BoxCollider2D>& box, float x) {
        box->get_attachedRigidbody()->set_position({x, 0.0f});
        Frame();
    };
    Frame();
    EXPECT_FALSE(relay->get_enabled());
    EXPECT_EQ(relay->ownCollider.Get(), plate.Get());
    moveTo(a, 0.2f);
    EXPECT_EQ(probe->TakeCalls(), "a in");
    moveTo(b, -0.2f);
    moveTo(b, 30.0f);
    EXPECT_EQ(probe->TakeCalls(), "") << "a second body is neither reported coming nor going";
    relay->OnTriggerExit2D(a);
    EXPECT_EQ(probe->TakeCalls(), "") << "still touching the relay";
    moveTo(a, 20.0f);
    EXPECT_EQ(probe->TakeCalls(), "a out");
    EXPECT_FALSE(relay->get_enabled());

    moveTo(b, 0.0f);
    RederEngine::Object::DestroyImmediate(b->get_gameObject());
    relay->Update();
    EXPECT_EQ(probe->TakeCalls(), "b in, null out") << "a body that is gone leaves";
    EXPECT_FALSE(relay->get_enabled());
}

TEST_F(RelayComponentTest, ATriggerRelayCallsOnlyARegisteredMethodWithTheExactParameters)
{
    Ref<RederEngine::BoxCollider2D> plate = MakeBox("plate", 0.0f, false);
    Ref<TriggerMethodRelay> relay = plate->get_gameObject()->AddComponent<TriggerMethodRelay>();
    Ref<TouchProbe> probe = New<TouchProbe>();
    for (const char* name : {"TakeCalls", "Finalize", "NoSuchMethod"})
    {
        relay->Init(probe, Str(name));
        EXPECT_FALSE(relay->get_HasMethod()) << name;
    }
    relay->Start();
    relay->OnTriggerEnter2D(MakeBox("a", 0.0f, true));
    EXPECT_TRUE(relay->get_enabled()) << "tracking goes on without a method";
    EXPECT_EQ(probe->TakeCalls(), "");
}

TEST_F(RelayComponentTest, AConditionRelayTellsItsChosenListenersOnceTheConditionHasHeld)
{
    Ref<BodyContactSensor> source = New<GameObject>(Str("sensor"))->AddComponent<BodyContactSensor>();
    const Ref<RederEngine::Collider2D> contact = New<GameObject>(Str("wall"))->AddComponent<RederEngine::BoxCollider2D>();
    const auto turn = [&](bool value, float now) {
        source->contactCollider = value ? contact : nullptr;
        (value ? source->timeBecameTrue : source->timeBecameFalse) = now;
    };
    Ref<ConditionRelay> relay = source->get_gameObject()->AddComponent<ConditionRelay>();
    relay->source = source;
    relay->delayOn = 0.5f;
    Ref<FloatElement> listeners[3];
    for (Ref<FloatElement>& listener : listeners)
    {
        listener = New<GameObject>(Str("listener"))->AddComponent<FloatElement>();
        Ref<RederEngine::Events::PersistentCall> call = New<RederEngine::Events::PersistentCall>();
        call->m_Target = listener;
        call->m_MethodName = Str("set_enabled");
        call->m_Mode = RederEngine::Events::PersistentListenerMode::Bool;
        relay->stateEvent->m_PersistentCalls->m_Calls->Add(call);
    }
    relay->stateEvent->OnAfterDeserialize();
    const auto heard = [&] {
        std::string text;
        for (const Ref<FloatElement>& listener : listeners)
            text += listener->get_enabled() ? "1" : "0";
        return text;
    };
    const auto run = [&](float seconds) {
        for (; seconds > 0.0f; seconds -= 0.1f)
        {
            Tick(0.1f);
            relay->Update();
        }
    };
    relay->Start();
    EXPECT_EQ(heard(), "000") << "every listener hears false at start";

    turn(true, Now());
    run(0.4f);
    turn(false, Now());
    run(1.0f);
    EXPECT_EQ(heard(), "000") << "true for 0.4 s never reaches the listeners";
    turn(true, Now());
    run(0.7f);
    EXPECT_EQ(heard(), "111");

    relay->Select(Box(-1.0f));
    EXPECT_EQ(heard(), "111") << "the mask it has";
    relay->Select(Box(2.0f));
    EXPECT_EQ(heard(), "001") << "all hear false, then listener 2 the condition";
    relay->Select(Box(34.0f));
    EXPECT_EQ(heard(), "001") << "34 is listener 2 again";
    relay->Select(Box(-2.0f));
    EXPECT_EQ(heard(), "000");
    EXPECT_FALSE(relay->get_enabled());

    relay->Select(Box(-1.0f));
    relay->invert = true;
    turn(false, Now());
    run(0.2f);
    EXPECT_EQ(heard(), "111") << "inverted: a failed condition tells true";
    turn(true, Now());
    run(0.7f);
    EXPECT_EQ(heard(), "000") << "and false while it holds";
}
TEST_F(RelayComponentTest, BoolAndColourEventsRaiseWhatTheyAreGiven)
{
    s_Events.clear();
    Ref<GameObject> object = New<GameObject>(Str("events"));
    object->SetActive(false);
    Ref<BoolEventComponent> flag = object->AddComponent<BoolEventComponent>();
    flag->boolEvent->AddCallback(RederEngine::Events::RederAction1<bool>::Bind(&HearBool));
    object->SetActive(true);
    flag->set_enabled(false);
    EXPECT_EQ(s_Events, "TF") << "true on enable, false on disable";

    s_Events.clear();
    Ref<ColorEventComponent> colours = object->AddComponent<ColorEventComponent>();
    colours->colors = System::Array<RederEngine::Color>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*colours->colors)[i] = {0.1f * float(i) + 0.01f, 0.0f, 0.0f, 1.0f};
    colours->colorEvent->AddCallback(RederEngine::Events::RederAction1<RederEngine::Color>::Bind(&HearColor));
    colours->OnValue(0, Box(2.5f));
    colours->OnValue(0, Box(0.6f));
    EXPECT_EQ(s_Events, "21") << "2.5 rounds to 2";
    EXPECT_THROW(colours->OnValue(0, Box(3.0f)), ThrownException);
}
} // namespace CharacterTests
