// Trigger relays and named-method invokers on the real 2D world: bodies moved into and out of
// triggers and dropped on colliders drive them through the engine's messages.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/relays/DirectionalTriggerRelay.h"
#include "game/world/relays/MethodInvokers.h"
#include "game/world/relays/CollisionMethodTooltip.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/world/elements/tests/GameplayDoubles.h"

namespace CharacterTests
{
using GameplayTests::MethodProbe;
using RederEngine::GameObject;

class RelayAndInvokerTest : public CharacterWorldTest
{
protected:
    // A static trigger box at the origin.
    Ref<RederEngine::BoxCollider2D> MakePlate()
    {
        Ref<GameObject> object = New<GameObject>(Str("plate"));
        Ref<RederEngine::BoxCollider2D> box = object->AddComponent<RederEngine::BoxCollider2D>();
        box->set_isTrigger(true);
        return box;
    }
    // A floating unit box with a body, far to the right.
    Ref<RederEngine::BoxCollider2D> MakeMover(const char* name)
    {
        Ref<GameObject> object = New<GameObject>(Str(name));
        object->get_transform()->set_position({40.0f, 0.0f, 0.0f});
        object->AddComponent<RederEngine::Rigidbody2D>()->set_gravityScale(0.0f);
        return object->AddComponent<RederEngine::BoxCollider2D>();
    }
    void MoveTo(const Ref<RederEngine::BoxCollider2D>& box, float x)
    {
        box->get_attachedRigidbody()->set_position({x, 0.0f});
        Frame();
    }
    static Ref<MethodProbe> MakeProbe() { return New<GameObject>(Str("receiver"))->AddComponent<MethodProbe>(); }
};

TEST_F(RelayAndInvokerTest, TriggerInvokerPassesEntryAndExitToOneMethodAndLooksAgainForANewTarget)
{
    Ref<RederEngine::BoxCollider2D> plate = MakePlate();
    Ref<TriggerMethodInvoker> invoker = plate->get_gameObject()->AddComponent<TriggerMethodInvoker>();
    Ref<MethodProbe> probe = MakeProbe();
    invoker->target = probe;
    invoker->methodName = Str("OnContact");
    Ref<RederEngine::BoxCollider2D> mover = MakeMover("ball");
    Frame();
    MoveTo(mover, 0.2f);
    MoveTo(mover, 30.0f);
    EXPECT_EQ(probe->TakeCalls(), "OnContact ball true, OnContact ball false");

    RederEngine::Object::DestroyImmediate(probe->get_gameObject());
    MoveTo(mover, 0.2f);
    MoveTo(mover, 30.0f);
    EXPECT_FALSE(invoker->Resolve()) << "a destroyed target does nothing";

    Ref<MethodProbe> later = MakeProbe();
    invoker->target = later;
    MoveTo(mover, 0.2f);
    EXPECT_EQ(later->TakeCalls(), "OnContact ball true") << "a target set later is looked up at the next message";
}

TEST_F(RelayAndInvokerTest, AMethodOfTheRightNameWithOtherParameterTypesIsNeverInvoked)
{
    Ref<RederEngine::BoxCollider2D> plate = MakePlate();
    Ref<MethodProbe> probe = MakeProbe();
    Ref<TriggerMethodInvoker> pair = plate->get_gameObject()->AddComponent<TriggerMethodInvoker>();
    pair->target = probe;
    pair->methodName = Str("Typed"); // (Collider2D, int)
    Ref<TriggerMethodInvoker1> single = plate->get_gameObject()->AddComponent<TriggerMethodInvoker1>();
    single->target = probe;
    single->methodName = Str("OnContact"); // (Collider2D, bool), not (Collider2D)
    Ref<RederEngine::BoxCollider2D> mover = MakeMover("ball");
    Frame();
    MoveTo(mover, 0.2f);
    MoveTo(mover, 30.0f);
    EXPECT_EQ(probe->TakeCalls(), "");
    EXPECT_FALSE(pair->Resolve());

    single->methodName = Str("OnTouch");
    MoveTo(mover, 0.2f);
    EXPECT_EQ(probe->TakeCalls(), "OnTouch ball") << "the lookup is repeated at the next message";
}

TEST_F(RelayAndInvokerTest, CollisionInvokerHonoursOnlyColliderOnEntryAndExit)
{
    MakeGround(0.0f, -1.0f, 20.0f, 1.0f);
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    crate->get_transform()->set_position({0.0f, 0.2f, 0.0f});
    crate->AddComponent<RederEngine::Rigidbody2D>();
    Ref<RederEngine::BoxCollider2D> bottom = crate->AddComponent<RederEngine::BoxCollider2D>();
    Ref<RederEngine::BoxCollider2D> top = crate->AddComponent<RederEngine::BoxCollider2D>();
    top->set_offset({0.0f, 3.0f});
    Ref<CollisionMethodInvoker> invoker = crate->AddComponent<CollisionMethodInvoker>();
    Ref<MethodProbe> probe = MakeProbe();
    invoker->target = probe;
    invoker->methodName = Str("OnCollide");
    invoker->onlyCollider = top;
    Frame(30); // lands on the ground with its bottom box
    crate->get_transform()->set_position({0.0f, 10.0f, 0.0f});
    crate->GetComponent<RederEngine::Rigidbody2D>()->set_position({0.0f, 10.0f});
    Frame(2);
    EXPECT_EQ(probe->TakeCalls(), "") << "only the other collider touched, on entry and on exit";

    invoker->onlyCollider = bottom;
    Frame(120);
    EXPECT_EQ(probe->TakeCalls(), "OnCollide ground true");
    crate->GetComponent<RederEngine::Rigidbody2D>()->set_position({0.0f, 10.0f});
    Frame(2);
    EXPECT_EQ(probe->TakeCalls(), "OnCollide ground false");
}

TEST_F(RelayAndInvokerTest, RelaysHandTheColliderToTheirCallbacks)
{
    Ref<RederEngine::BoxCollider2D> plate = MakePlate();
    std::string* heard = new std::string;
    Ref<TriggerRelay> relay = plate->get_gameObject()->AddComponent<TriggerRelay>();
    relay->onTrigger = System::ActionOf<RederEngine::Collider2D>::FromLambda(
        [heard](Ref<RederEngine::Collider2D> c) { *heard += c->get_name()->ToUtf8() + " "; });
    Ref<RederEngine::BoxCollider2D> mover = MakeMover("ball");
    Frame();
    MoveTo(mover, 0.2f);
    MoveTo(mover, 30.0f);
    EXPECT_EQ(*heard, "ball ") << "entry only";
    delete heard;
}

TEST_F(RelayAndInvokerTest, DirectionalRelayPicksItsArgumentByFacingAndCallsOnceIn0_3Seconds)
{
    Ref<GameObject> gate = New<GameObject>(Str("gate"));
    Ref<DirectionalTriggerRelay> relay = gate->AddComponent<DirectionalTriggerRelay>();
    Ref<MethodProbe> probe = MakeProbe();
    relay->receiver = probe;
    relay->methodName = Str("OnFacing");
    relay->withFacingArgument = Str("with");
    relay->againstFacingArgument = Str("against");
    relay->Start();
    Ref<RederEngine::BoxCollider2D> mover = MakeMover("ball");
    Ref<RederEngine::Rigidbody2D> body = mover->get_attachedRigidbody();

    body->set_velocity({2.0f, 0.0f});
    relay->OnTriggerEnter2D(mover);
    Frame(12); // 0.2 s
    relay->OnTriggerEnter2D(mover);
    EXPECT_EQ(probe->TakeCalls(), "OnFacing with") << "the second contact came 0.2 s later";

    Frame(12);
    gate->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    relay->OnTriggerEnter2D(mover);
    body->set_velocity({0.0f, 0.0f});
    Frame(30);
    relay->OnTriggerEnter2D(mover);
    EXPECT_EQ(probe->TakeCalls(), "OnFacing against") << "facing left swaps; a body at rest calls nothing";
}

TEST_F(RelayAndInvokerTest, MethodNameFieldsCarryTheirTooltips)
{
    struct Case
    {
        ManagedClass* klass;
        const char* field;
        const char* text;
    };
    const Case cases[] = {
        {TriggerMethodInvoker::ClassOf(), "methodName", "Method must have two parameters; Collider2D and bool"},
        {TriggerMethodInvoker1::ClassOf(), "methodName", "Method must have a parameter with type Collider2D"},
        {CollisionMethodInvoker::ClassOf(), "methodName",
         "Method must have two parameters; Collision2D Second parameter is true for enter and false for exit action."},
        {CollisionMethodInvoker::ClassOf(), "onlyCollider", "If this property is set, class notifies collisions only touches to this collider."},
    };
    for (const Case& c : cases)
    {
        ManagedField* field = FindManagedField(c.klass, c.field);
        ASSERT_NE(field, nullptr) << c.field;
        const char* tooltip = FindFieldTooltip(field);
        EXPECT_STREQ(tooltip, c.text);
    }
    EXPECT_EQ(FindFieldTooltip(FindManagedField(TriggerMethodInvoker::ClassOf(), "target")), nullptr);
}
} // namespace CharacterTests
