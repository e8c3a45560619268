// Pressure plates and pickup spots on the real 2D world: the plate's sensor driven step by step
// (fixed step 0.02 s), the pickup touched by the hero and by others.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/physics2d/Collider2D.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/world/elements/PressurePlateElement.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::Color;
using RederEngine::GameObject;

class PlateAndPickupTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        log = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
        style = New<PlateStyle>();
        style->colorA = {1.0f, 0.0f, 0.0f, 1.0f};
        style->colorB = {0.0f, 0.0f, 1.0f, 1.0f};
        style->pulsePeriod = 2.0f;
        style->animate = true;
        style->sprites = System::Array<RederEngine::Sprite>::New(2);
        Ref<StyleSettings> settings =
            Cast<StyleSettings>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StyleSettings>()));
        settings->plateStyles = System::Array<PlateStyle>::New(1);
        (*settings->plateStyles)[0] = style;
        StyleSettings::set_Instance(settings);
    }
    void TearDown() override
    {
        StyleSettings::set_Instance(nullptr);
        AssetRegistry::ClearCache();
        HeroWorldTest::TearDown();
    }

    Ref<GameTests::WireProbe> Probe(const char* label)
    {
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str(label))->AddComponent<GameTests::WireProbe>();
        probe->label = Str(label);
        probe->log = log;
        probe->values = values;
        return probe;
    }
    std::string TakeWires()
    {
        std::string text;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            text += (*log)[i]->ToUtf8() + " ";
        log->Clear();
        return text;
    }
    // A plate wired: position 0 to "down", 1 to "up". This world has no sprite renderers: the
    // visual is its sensor and trigger box.
    Ref<PressurePlateElement> MakePlate(bool oneShot = false)
    {
        Ref<PressurePlateElement> plate = New<GameObject>(Str("plate"))->AddComponent<PressurePlateElement>();
        plate->oneShot = oneShot;
        plate->set_Outputs(GameTests::OutputTableTo({{Probe("down"), 0}, {Probe("up"), 0}}));
        plate->AddSensor(New<GameObject>(Str("visual")), plate->GetStyle());
        return plate;
    }
    // A 1 x 1 box on a layer, with a body of the type unless bodyless.
    Ref<RederEngine::BoxCollider2D> MakeBox(const char* name, int32_t layer = 0, RederEngine::RigidbodyType2D type = RederEngine::RigidbodyType2D::Dynamic,
                                           bool bodyless = false)
    {
        Ref<GameObject> box = New<GameObject>(Str(name));
        box->set_layer(layer);
        Ref<RederEngine::BoxCollider2D> collider = box->AddComponent<RederEngine::BoxCollider2D>();
        if (!bodyless)
            box->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(type);
        return collider;
    }
    // One physics step: the state update, then the step's contact when given.
    void Step(const Ref<PressurePlateElement>& plate, const Ref<RederEngine::Collider2D>& contact = nullptr)
    {
        plate->sensor->FixedUpdate();
        if (contact)
            plate->sensor->OnTriggerStay2D(contact);
    }

    Ref<LevelRuntime> runtime;
    Ref<PlateStyle> style;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
};

TEST_F(PlateAndPickupTest, ARestingBodyPressesOnceAndThePlateRisesInTheThirdUpdateAfterItsLastContact)
{
    Ref<PressurePlateElement> plate = MakePlate();
    EXPECT_EQ(plate->sensor->ignoredLayers, (1 << 6) | (1 << 11));
    EXPECT_TRUE(plate->triggerBox->get_isTrigger());
    Ref<RederEngine::BoxCollider2D> crate = MakeBox("crate");
    for (int i = 0; i < 5; ++i)
        Step(plate, crate);
    EXPECT_EQ(TakeWires(), "down:0 ");
    EXPECT_TRUE(plate->sensor->get_IsPressed());
    Step(plate);
    Step(plate);
    EXPECT_EQ(TakeWires(), "");
    Step(plate);
    EXPECT_EQ(TakeWires(), "up:0 ");
    ASSERT_EQ(values->get_Count(), 2);
    EXPECT_EQ((*values)[0].Get(), plate.Get());
    EXPECT_EQ((*values)[1].Get(), plate.Get());
}

TEST_F(PlateAndPickupTest, KinematicBodiesIgnoredLayersTriggersAndBodylessContactsNeverPress)
{
    Ref<PressurePlateElement> plate = MakePlate();
    Ref<RederEngine::BoxCollider2D> trigger = MakeBox("trigger");
    trigger->set_isTrigger(true);
    const Ref<RederEngine::BoxCollider2D> contacts[] = {MakeBox("platform", 0, RederEngine::RigidbodyType2D::Kinematic), MakeBox("piece", 6),
                                                         MakeBox("companion", 11), trigger, MakeBox("wall", 0, RederEngine::RigidbodyType2D::Static, true)};
    for (const Ref<RederEngine::BoxCollider2D>& contact : contacts)
    {
        for (int i = 0; i < 4; ++i)
            Step(plate, contact);
        EXPECT_FALSE(plate->sensor->get_IsPressed()) << contact->get_gameObject()->get_name()->ToUtf8();
    }
    EXPECT_EQ(TakeWires(), "");
    // With kinematic bodies allowed, the platform presses.
    plate->sensor->ignoreKinematic = false;
    Step(plate, contacts[0]);
    Step(plate);
    EXPECT_EQ(TakeWires(), "down:0 ");
}

TEST_F(PlateAndPickupTest, AOneShotPlateStaysDownWithItsSensorAndTriggerOff)
{
    Ref<PressurePlateElement> plate = MakePlate(true);
    Step(plate, MakeBox("crate"));
    Step(plate);
    EXPECT_EQ(TakeWires(), "down:0 ");
    EXPECT_FALSE(plate->sensor->get_enabled());
    EXPECT_FALSE(plate->triggerBox->get_enabled());
}

TEST_F(PlateAndPickupTest, AnUpPlatePulsesWithItsPeriodAndAPressedOneShowsTheMidColour)
{
    // At a quarter of the 2 s period the sine peaks at colorB; a period later it is there again.
    const Color quarter = PressurePlateElement::PulseColor(style, 0.5f, false);
    EXPECT_NEAR(quarter.b, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.r, 0.0f, 1e-6f);
    const Color again = PressurePlateElement::PulseColor(style, 2.5f, false);
    EXPECT_NEAR(again.b, 1.0f, 1e-5f);
    const Color trough = PressurePlateElement::PulseColor(style, 1.5f, false);
    EXPECT_NEAR(trough.r, 1.0f, 1e-5f);
    for (float t : {0.0f, 0.7f, 1.5f})
    {
        const Color pressed = PressurePlateElement::PulseColor(style, t, true);
        EXPECT_EQ(pressed.r, 0.5f);
        EXPECT_EQ(pressed.b, 0.5f);
    }
}

class PickupSpotTest : public PlateAndPickupTest
{
protected:
    void SetUp() override
    {
        PlateAndPickupTest::SetUp();
        MakeGround(0.0f, -1.0f, 400.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        runtime->hero = rig.hero;
        Ref<GameObject> pickupAsset = New<GameObject>(Str("pickup asset"));
        pickupAsset->AddComponent<RederEngine::CircleCollider2D>()->set_isTrigger(true);
        Ref<HomingPickup> homing = pickupAsset->AddComponent<HomingPickup>();
        homing->body = pickupAsset->AddComponent<RederEngine::Rigidbody2D>();
        homing->body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        pickupAsset->get_transform()->set_position({-50.0f, 0.0f, 0.0f});
        GameTests::KeepRegistrySlot(AssetRegistry::kPickupSlot, pickupAsset);
        GameTests::KeepRegistrySlot(AssetRegistry::kMarkerSlot, New<GameObject>(Str("marker asset")));
        runtime->get_gameObject()->SetActive(true);
        runtime->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
    }
    Ref<PickupSpotElement> MakeSpot(int32_t number)
    {
        Ref<PickupSpotElement> spot = New<GameObject>(Str("spot"))->AddComponent<PickupSpotElement>();
        spot->pickupNumber = number;
        spot->pointX = 4.0f;
        spot->StartInSpace(runtime);
        return spot;
    }
    Ref<RederEngine::Collider2D> HeroCollider() { return rig.walker.rigidbody->GetComponent<RederEngine::Collider2D>(); }
    int32_t Collected() { return runtime->get_RunState()->collectedSlots->get_Count(); }

    HeroRig rig;
};

TEST_F(PickupSpotTest, AListedNumberMakesOnlyTheMarker)
{
    runtime->get_RunState()->collectedSlots->Add(3);
    Ref<PickupSpotElement> spot = MakeSpot(3);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(spot->get_Pickup()));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(GameObject::Find(Str("marker asset(Clone)"))));
}

TEST_F(PickupSpotTest, TheHerosTouchesCollectOnceAndOthersLeaveItArmed)
{
    Ref<PickupSpotElement> spot = MakeSpot(2);
    Ref<HomingPickup> pickup = spot->get_Pickup();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(pickup));
    EXPECT_EQ(pickup->get_gameObject()->get_layer(), 11);
    EXPECT_FLOAT_EQ(pickup->get_transform()->get_position().x, 4.0f);
    int32_t raised = 0;
    runtime->pickupCollected = System::ActionOf<int32_t>::FromLambda([&raised](int32_t n) { raised += n == 2 ? 1 : 100; });

    Walker other = MakeWalker("other", 8.0f, 0.0f);
    pickup->OnTriggerEnter2D(other.rigidbody->GetComponent<RederEngine::Collider2D>());
    pickup->OnTriggerEnter2D(MakeBox("loose", 0, RederEngine::RigidbodyType2D::Static, true));
    EXPECT_EQ(Collected(), 0);

    pickup->OnTriggerEnter2D(HeroCollider());
    pickup->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(Collected(), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(spot->taken);
    EXPECT_FALSE(pickup->get_gameObject()->GetComponent<RederEngine::Rigidbody2D>()->get_simulated());
}

TEST_F(PickupSpotTest, ARefusedCollectLeavesItUntakenAndInputsRemakeOnlyAMissingUntakenPickup)
{
    Ref<PickupSpotElement> spot = MakeSpot(1);
    runtime->Fail(1);
    spot->get_Pickup()->OnTriggerEnter2D(HeroCollider());
    EXPECT_FALSE(spot->taken);
    EXPECT_EQ(Collected(), 0);

    Ref<HomingPickup> first = spot->get_Pickup();
    spot->OnInput(7, nullptr);
    EXPECT_EQ(spot->get_Pickup().Get(), first.Get());
    RederEngine::Object::DestroyImmediate(first->get_gameObject());
    spot->OnInput(0, nullptr);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(spot->get_Pickup()));
    RederEngine::Object::DestroyImmediate(spot->get_Pickup()->get_gameObject());
    spot->taken = true;
    spot->OnInput(0, nullptr);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(spot->get_Pickup()));
}

TEST_F(PickupSpotTest, AHomingPickupThatArrivesEarlyFollowsUntilItsFlightTimeIsOver)
{
    Ref<HomingPickup> pickup = MakeSpot(0)->get_Pickup();
    pickup->StartHoming(rig.hero->get_Character());
    const RederEngine::Vector3 front = rig.hero->get_Character()->GetFrontPoint();
    const float start = Now();
    // Put on the target's front at once: it stays, carried by the spring, until 5 s have passed.
    pickup->body->set_position({front.x, front.y});
    for (; Now() - start < 4.9f;)
    {
        Tick(0.1f);
        pickup->Update();
        ASSERT_TRUE(RederEngine::Object::OperatorBool(pickup)) << Now() - start;
    }
    Tick(0.2f);
    pickup->Update();
    // The destruction runs with the next frame's due calls.
    Tick(0.05f);
    m_Calls->RunDueCalls(~0u);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(pickup));
}
} // namespace CharacterTests
