// The rope attachment elements and the winch they add.
#include <cmath>
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/contraptions/RopeAttachmentElement.h"
#include "api/particles/ParticleSystem.h"
#include "game/world/contraptions/RopeEffectElement.h"
#include "game/world/contraptions/RopeWinch.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/context/GameContext.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;

class RopeElementTest : public RopeWorldTest
{
protected:
    // A body element with its own body at (x, y).
    Ref<ObjectOperationsElement> MakeOwner(Ref<RederEngine::Rigidbody2D> body)
    {
        Ref<ObjectOperationsElement> owner = body->get_gameObject()->AddComponent<ObjectOperationsElement>();
        owner->body = body;
        owner->targetTransform = body->get_transform();
        return owner;
    }

    template<class Element = RopeAttachmentElement>
    Ref<Element> MakeElement(Ref<Rope> rope)
    {
        Ref<Element> element = rope->get_gameObject()->template AddComponent<Element>();
        element->rope = rope;
        element->EnsureAnchors();
        return element;
    }

    // Wires outputs 0 to 2 of the element to a probe noting what arrives.
    void WireOutputs(Ref<LevelElement> element)
    {
        log = New<System::Collections::Generic::List<System::String>>();
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("out");
        probe->log = log;
        Ref<LevelElement::OutputTable> table = New<LevelElement::OutputTable>();
        table->outputs = System::Array<LevelElement::ConnectionList>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
            wire->target = probe;
            wire->inputId = i;
            (*table->outputs)[i] = New<LevelElement::ConnectionList>();
            (*table->outputs)[i]->connections = System::Array<LevelElement::Connection>::New(1);
            (*(*table->outputs)[i]->connections)[0] = wire;
        }
        element->outputs = table;
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            taken.push_back(log->get_Item(i)->ToUtf8());
        log->Clear();
        return taken;
    }

    Ref<System::Collections::Generic::List<System::String>> log;
};

TEST_F(RopeElementTest, TheFirstGrabAndEveryReleaseWhileHeldFireOutputs)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<RopeAttachmentElement> element = MakeElement(rope);
    WireOutputs(element);
    element->Build();
    Ref<RederEngine::Rigidbody2D> hero = MakeBox(3, 0);
    rope->Grab(hero);
    rope->Grab(hero);
    rope->Release(hero);
    rope->Release(hero);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out:1", "out:2", "out:2"}));
    rope->Release(hero);
    EXPECT_TRUE(TakeLog().empty()) << "a third release fires nothing";
}

TEST_F(RopeElementTest, BuildHangsBothEndsOnTheOwnersBodiesAndFlattensTheLinks)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1.1f}}, 2);
    Ref<RopeAttachmentElement> element = MakeElement(rope);
    element->startAnchor->owner = MakeOwner(MakeAnchor(0, 0));
    element->endAnchor->owner = MakeOwner(MakeBox(0, -2));
    element->endAnchor->localPoint = {0.0f, 0.5f};
    element->Build();
    EXPECT_FLOAT_EQ(rope->GetLink(1)->transform->get_localPosition().z, -0.14f);
    ASSERT_NE(rope->endJoints.Get(), nullptr);
    EXPECT_TRUE(Object::OperatorEquals(rope->endJoints->startJoint->get_connectedBody(), element->startAnchor->owner->body));
    EXPECT_TRUE(Object::OperatorEquals(rope->endJoints->endJoint->get_connectedBody(), element->endAnchor->owner->body));

    // Caps: 2.5 rounds to 2 and hides the end cap, 3.5 rounds to 4 and does nothing.
    ASSERT_TRUE(Object::OperatorBool(rope->endCap));
    element->OnInput(4, Box(3.5f));
    EXPECT_TRUE(rope->endCap->get_gameObject()->get_activeSelf());
    element->OnInput(4, Box(2.5f));
    EXPECT_FALSE(rope->endCap->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(rope->startCap->get_gameObject()->get_activeSelf());
    element->OnInput(4, Box(0.0f));
    EXPECT_FALSE(rope->startCap->get_gameObject()->get_activeSelf());

    element->OnInput(3, nullptr);
    EXPECT_FALSE(rope->GetLink(0)->body->get_simulated());
    element->OnInput(2, nullptr);
    EXPECT_TRUE(rope->GetLink(0)->body->get_simulated());
    element->OnInput(1, Box(RederEngine::Color{1, 0, 0, 1}));
    EXPECT_EQ(rope->colour.g, 0.0f);
    EXPECT_THROW(element->OnInput(1, Box(1.0f)), ThrownException) << "a value of the wrong type";
    EXPECT_THROW(element->OnInput(0, Box(1.0f)), ThrownException) << "no winch";
}

TEST_F(RopeElementTest, ARopeWithBodiesReleasesWhatItsParentsHolderKeepsOnTheParent)
{
    const struct
    {
        int32_t mode;
        bool heldOnParent;
        bool destroyed;
    } cases[] = {{RopeMode::Dynamic, true, true}, {RopeMode::Kinematic, true, true}, {RopeMode::Static, true, false}, {RopeMode::Dynamic, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Ref<GameObject> parent = New<GameObject>(Str("holder"));
        Ref<GameObject> elsewhere = New<GameObject>(Str("elsewhere"));
        Ref<RopeBodyHolder> holder = parent->AddComponent<RopeBodyHolder>();
        holder->held = (c.heldOnParent ? parent : elsewhere)->AddComponent<RederEngine::BoxCollider2D>();
        Ref<Rope> rope = MakeRope(c.mode, {{0, 0}, {0, -1}});
        rope->get_transform()->SetParent(parent->get_transform(), false);
        MakeElement(rope)->Build();
        Frame(); // destruction runs at the frame's end
        EXPECT_EQ(!Object::OperatorBool(holder->held), c.destroyed);
    }
}

TEST_F(RopeElementTest, ReattachingARopeWithoutBodiesMovesOnlyTheAnchor)
{
    Ref<Rope> rope = MakeRope(RopeMode::Static, {{0, 0}, {0, -1}});
    Ref<RopeAttachmentElement> element = MakeElement(rope);
    element->Build();
    Ref<RederEngine::Rigidbody2D> target = MakeAnchor(2, 0);
    element->OnInput(100, target);
    EXPECT_FLOAT_EQ(element->startAnchor->localPoint.x, -2.0f);
    EXPECT_EQ(rope->endJoints.Get(), nullptr) << "no joint is made";
    element->OnInput(101, target);
    EXPECT_FLOAT_EQ(element->endAnchor->localPoint.y, -1.5f) << "the far end of the last link";

    Ref<Rope> hanging = MakeRope(RopeMode::Dynamic, {{5, 0}, {5, -1}});
    Ref<RopeAttachmentElement> other = MakeElement(hanging);
    other->Build();
    Ref<RederEngine::Rigidbody2D> hook = MakeAnchor(5, 1);
    other->OnInput(101, hook);
    EXPECT_FLOAT_EQ(other->endAnchor->localPoint.y, -2.5f) << "the end where it is, in the hook's space";
    EXPECT_TRUE(Object::OperatorEquals(hanging->endJoints->endJoint->get_connectedBody(), hook));
}

TEST_F(RopeElementTest, ASwitchableRopeOnlySwitchesTheRopeComponent)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<SwitchableRopeElement> element = MakeElement<SwitchableRopeElement>(rope);
    element->startEnabled = false;
    element->Start();
    EXPECT_FALSE(rope->get_enabled());
    element->OnInput(3, nullptr);
    element->OnInput(2, nullptr);
    EXPECT_TRUE(rope->GetLink(0)->body->get_simulated()) << "input 2 is not the base's";
    element->OnInput(0, nullptr);
    EXPECT_TRUE(rope->get_enabled());
    EXPECT_TRUE(element->startEnabled);
    element->OnInput(1, nullptr);
    EXPECT_FALSE(rope->get_enabled());
}

TEST_F(RopeElementTest, ShowAndHideSwitchTheRopeAndTakeTheirEffectsFromTheGamesPools)
{
    // The game context reads the registry's entry table when made.
    (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] =
        Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    StaticsOf<GameContext>().instance = nullptr;
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<RopeEffectElement> element = MakeElement<RopeEffectElement>(rope);
    Ref<GameObject> puff = New<GameObject>(Str("puff"));
    element->effects = New<RopeEffects>();
    element->effects->showEffect = puff;

    element->OnInput(201, nullptr);
    EXPECT_FALSE(rope->get_gameObject()->get_activeSelf());
    EXPECT_EQ(element->running->get_Count(), 0) << "no hide effect";
    element->OnInput(200, nullptr);
    EXPECT_TRUE(rope->get_gameObject()->get_activeSelf());
    ASSERT_EQ(element->running->get_Count(), 1);
    Ref<GameObject> first = element->running->get_Item(0)->instance;
    EXPECT_NE(first.Get(), puff.Get());
    EXPECT_TRUE(element->get_enabled());

    element->PruneEffects(); // without particle systems the effect is over at once
    EXPECT_EQ(element->running->get_Count(), 0);
    EXPECT_FALSE(first->get_activeSelf()) << "waiting in the pool";
    element->PruneEffects();
    EXPECT_FALSE(element->get_enabled()) << "nothing left to watch";
    element->OnInput(200, nullptr);
    ASSERT_EQ(element->running->get_Count(), 1);
    EXPECT_EQ(element->running->get_Item(0)->instance.Get(), first.Get()) << "the pooled copy again";
    EXPECT_TRUE(first->get_activeSelf());

    StaticsOf<GameContext>().instance = nullptr;
    (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = nullptr;
}

// The instance keeps its own timing record: made once, on its first take, from its particle
// systems (a looping one lasts for good); it says when the effect is over, by the clock.
TEST_F(RopeElementTest, AnEffectLastsAsItsOwnTimingRecordSays)
{
    (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] =
        Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    StaticsOf<GameContext>().instance = nullptr;
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<RopeEffectElement> element = MakeElement<RopeEffectElement>(rope);
    Ref<GameObject> sparks = New<GameObject>(Str("sparks"));
    sparks->AddComponent<RederEngine::ParticleSystem>();
    element->effects = New<RopeEffects>();
    element->effects->showEffect = sparks;

    element->OnInput(200, nullptr);
    ASSERT_EQ(element->running->get_Count(), 1);
    Ref<RopeEffectTiming> timing = element->running->get_Item(0)->timing;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(timing));
    EXPECT_EQ(timing->get_gameObject().Get(), element->running->get_Item(0)->instance.Get());
    EXPECT_TRUE(std::isinf(timing->lifetime)) << "a looping system";
    Frame(120);
    element->PruneEffects();
    EXPECT_EQ(element->running->get_Count(), 1) << "still playing";

    timing->lifetime = 0.5f;
    timing->Restart();
    Frame(20);
    element->PruneEffects();
    EXPECT_EQ(element->running->get_Count(), 1) << "a third of a second in";
    Frame(20);
    element->PruneEffects();
    EXPECT_EQ(element->running->get_Count(), 0) << "past its half second";

    element->OnInput(200, nullptr);
    ASSERT_EQ(element->running->get_Count(), 1);
    EXPECT_EQ(element->running->get_Item(0)->timing.Get(), timing.Get()) << "the pooled copy keeps its record";
    EXPECT_EQ(timing->lifetime, 0.5f) << "measured only on the first take";
    EXPECT_TRUE(timing->get_IsAlive()) << "restarted";

    StaticsOf<GameContext>().instance = nullptr;
    (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = nullptr;
}

class RopeWinchTest : public RopeElementTest
{
protected:
    void SetUp() override
    {
        RopeElementTest::SetUp();
        rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -2.6f}}); // six links of 0.5
        winch = RopeWinch::Create(rope->get_transform(), rope, nullptr, 3, nullptr, 2.5f, 0.0f);
        Frame(); // the engine starts the script
    }
    Ref<Rope> rope;
    Ref<RopeWinch> winch;
};

TEST_F(RopeWinchTest, WithoutAWantedForceTheGrabStateDecides)
{
    winch->ReelStep(0.1f);
    EXPECT_EQ(winch->control, 1.0f) << "nobody holds it: reel in";
    EXPECT_NEAR(winch->get_Position(), 0.5f, 1e-5f) << "2.5 units a second over links of 0.5";
    for (int32_t i = 0; i < 20; ++i)
        winch->ReelStep(0.1f);
    EXPECT_NEAR(winch->get_Position(), 2.999f, 1e-5f);

    Ref<RederEngine::Rigidbody2D> hero = MakeBox(3, 0);
    winch->set_TargetForce(-2.0f);
    winch->ReelStep(0.01f);
    EXPECT_EQ(winch->control, -1.0f) << "nobody to lift";
    rope->Grab(hero);
    winch->ReelStep(0.01f);
    EXPECT_EQ(winch->control, 1.0f) << "the holder is lifted";
}

TEST_F(RopeWinchTest, CrossingALinkHandsTheTopOverAndSwitchesTheReeledLinkOff)
{
    winch->position = 0.999f;
    winch->ReelStep(0.0022f);
    EXPECT_NEAR(winch->get_Position(), 1.01f, 1e-4f);
    EXPECT_EQ(winch->get_TopLinkIndex(), 1);
    EXPECT_EQ(rope->GetLink(0)->body->get_bodyType(), RederEngine::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(rope->GetLink(0)->body->get_simulated());
    EXPECT_EQ(rope->GetLink(1)->body->get_bodyType(), RederEngine::RigidbodyType2D::Kinematic);

    winch->maxLinks = 0;
    winch->set_TargetForce(40.0f);
    winch->ReelStep(0.01f);
    EXPECT_EQ(winch->get_Position(), 40.0f) << "the position follows the value";
    EXPECT_EQ(winch->get_TopLinkIndex(), 40);
    EXPECT_EQ(rope->GetLink(5)->body->get_bodyType(), RederEngine::RigidbodyType2D::Kinematic) << "kept on the last link";
}

TEST_F(RopeWinchTest, TheSpringRampsUpAndGoesWhenTheRampEnds)
{
    ASSERT_TRUE(Object::OperatorBool(winch->spring));
    for (int32_t i = 0; i < 60; ++i)
    {
        Frame();
        winch->Update();
    }
    EXPECT_TRUE(Object::OperatorBool(winch->spring)) << "it acts through its ramp";
    for (int32_t i = 0; i < 61; ++i)
    {
        Frame();
        winch->Update();
    }
    Frame(); // the destruction runs at the frame's end
    EXPECT_FALSE(Object::OperatorBool(winch->spring));
}

TEST_F(RopeElementTest, AnElementWithAWinchReportsWhatIsLeftToReel)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -2.6f}});
    Ref<RopeAttachmentElement> element = MakeElement(rope);
    element->withWinch = true;
    WireOutputs(element);
    element->Build();
    ASSERT_TRUE(Object::OperatorBool(element->winch));
    EXPECT_NEAR(element->winch->targetForce, 5.0f, 1e-4f) << "at standard gravity";
    element->OnInput(0, Box(0.0f));
    element->winch->Start();
    element->winch->ReelStep(0.1f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out:0"}));
    element->winch->ReelStep(0.1f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out:0"})) << "still reeling";
    element->winch->position = 5.0f - 0.001f;
    element->winch->ReelStep(0.1f);
    element->winch->ReelStep(0.1f);
    element->winch->ReelStep(0.1f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out:0"})) << "at the end it says so once";
}
} // namespace RopeTests
